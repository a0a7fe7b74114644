#include "files/os_error.h"

#include <string.h>

namespace quillory {

std::string os_error_text(int error_number) {
  char buffer[256];
  // GNU strerror_r: the result may point at a static table rather than at buffer.
  const char* description = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(description) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace quillory
