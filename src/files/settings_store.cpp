#include "files/settings_store.h"

namespace quillory {

Result<std::string> load_user_settings(const AppHandle&) { return Error{"not implemented"}; }
Result<std::string> save_user_settings(const AppHandle&, const std::string&) { return Error{"not implemented"}; }

}  // namespace quillory
