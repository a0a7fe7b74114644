#include "files/directory_listing.h"

namespace quillory {

Result<std::vector<FileInfo>> read_dir(const std::string&) { return Error{"not implemented"}; }

}  // namespace quillory
