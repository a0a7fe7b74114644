// YAML-style metadata blocks: a text whose first line is "---", whose
// second line is neither blank nor a closing line, and which has a later
// closing line "---" or "...", starts with metadata that is not shown.
#pragma once

#include <string_view>

namespace quillory::markdown {

// `text` without its leading metadata block, if it has one.
std::string_view skip_metadata_block(std::string_view text);

}  // namespace quillory::markdown
