/*
 * Words the errors for failed system calls and for files that cannot be opened, and pairs a system
 * error with a code that sets a missing path apart from other failures.
 */
#include "files/os_error.h"

#include <string.h>

#include <cerrno>
#include <cstdio>

namespace quillory {

std::string os_error_text(int error_number) {
  char buffer[256];
  // GNU strerror_r: the result may point at a static table rather than at buffer.
  const char* description = strerror_r(error_number, buffer, sizeof buffer);
  // Copies the description while buffer is still alive.
  return std::string(description) + " (os error " + std::to_string(error_number) + ")";
}

Error os_error(int error_number) {
  return Error{os_error_text(error_number), error_number == ENOENT ? ErrorCode::kNotFound : ErrorCode::kFailed};
}

std::string not_regular_file_text(const std::string& path) { return "Not a regular file: " + path; }

std::string file_too_large_text(std::uint64_t size) {
  // Decimal units: 2,500,000 bytes read "2.5 MB", 1,500,000,000 read "1.5 GB".
  const double megabytes = static_cast<double>(size) / 1e6;
  char shown[64];
  if (megabytes < 1000)
    std::snprintf(shown, sizeof shown, "%.1f MB", megabytes);
  else
    std::snprintf(shown, sizeof shown, "%.1f GB", megabytes / 1000);
  return "File is too large to open (" + std::string(shown) + ")";
}

}  // namespace quillory
