// The application's root: starts the host, runs the event loop and returns
// the process's exit status.
#pragma once

namespace quillory {

int run(int argc, char** argv);

}  // namespace quillory
