// open_file and save_file: move a document's whole text between a file and
// the interface. Failures are the error texts of os_error.h.
#pragma once

#include <string>

#include "result.h"

namespace quillory {

Result<std::string> open_file(const std::string& path);
Result<std::string> save_file(const std::string& path, const std::string& content);

}  // namespace quillory
