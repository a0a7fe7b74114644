// Turning bytes from the system (paths, URLs) into text for the interface.
#pragma once

#include <string>
#include <string_view>

namespace quillory {

// Copies `bytes`, replacing each maximal invalid UTF-8 sequence with U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace quillory
