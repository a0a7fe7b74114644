// parse_markdown: Markdown text with the program's extended syntax to the
// preview's HTML fragment. Pure; never fails; safe to call from any thread.
#pragma once

#include <string>

namespace quillory {

std::string parse_markdown(const std::string& content);

}  // namespace quillory
