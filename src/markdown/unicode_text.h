// Text helpers of the rewrite steps: trimming Unicode white space and
// splitting text into lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillory::markdown {

// `text` without leading and trailing characters of the Unicode White_Space
// property. `text` must be valid UTF-8.
std::string_view trim_white_space(std::string_view text);

// The lines of `text`: split at each LF, a CR right before the LF dropped
// with it; a last line without LF is a line, an empty text has no lines and
// a final LF does not start an empty last line.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace quillory::markdown
