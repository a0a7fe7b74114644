#include "markdown/parse_markdown.h"

namespace quillory {

std::string parse_markdown(const std::string&) { return {}; }

}  // namespace quillory
