#include "files/file_commands.h"

namespace quillory {

Result<std::string> open_file(const std::string&) { return Error{"not implemented"}; }
Result<std::string> save_file(const std::string&, const std::string&) { return Error{"not implemented"}; }

}  // namespace quillory
