// The error texts of the file and settings commands, one definition each.
// A failed system call is described by the C library's text for its error
// number followed by " (os error N)".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"

namespace quillory {

inline constexpr std::string_view kInvalidUtf8Text = "stream did not contain valid UTF-8";
inline constexpr std::string_view kUnknownPathText = "unknown path";

// For example "No such file or directory (os error 2)".
std::string os_error_text(int error_number);

// A failed system call as an error: its text, and the kind not_found for a
// path that does not exist (ENOENT).
Error os_error(int error_number);

// A device, pipe or socket where a document was expected.
std::string not_regular_file_text(const std::string& path);

// A file beyond what the editor can hold; the size in MB or GB.
std::string file_too_large_text(std::uint64_t size);

}  // namespace quillory
