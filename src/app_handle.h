// What a backend command may know of the running application: its
// identity. Commands that need a per-user folder derive it from here.
#pragma once

#include <string>

namespace quillory {

struct AppHandle {
  std::string identifier;  // names the per-user data folder, "app.quillory"
};

}  // namespace quillory
