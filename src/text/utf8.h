// UTF-8 checks and the lossy conversion used for file names and paths,
// whose bytes need not be UTF-8. Invalid sequences become U+FFFD, one per
// maximal invalid subpart, as the Unicode standard recommends.
#pragma once

#include <string>
#include <string_view>

namespace quillory {

bool is_valid_utf8(std::string_view bytes);

bool is_ascii(std::string_view bytes);

// The bytes themselves when they are valid UTF-8.
std::string to_utf8_lossy(std::string_view bytes);

}  // namespace quillory
