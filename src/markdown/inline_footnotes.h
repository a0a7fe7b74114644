// Inline footnotes: "^[text]" becomes a reference "[^ifn-N]" and its
// definition "[^ifn-N]: text" is appended at the end of the text, numbered
// from 1 in order of appearance.
#pragma once

#include <string>

namespace quillory::markdown {

std::string move_inline_footnotes(std::string text);

}  // namespace quillory::markdown
