// load_user_settings and save_user_settings: the settings file in the
// per-user data folder, kept as opaque text.
#pragma once

#include <string>

#include "app_handle.h"
#include "result.h"

namespace quillory {

Result<std::string> load_user_settings(const AppHandle& app);
Result<std::string> save_user_settings(const AppHandle& app, const std::string& settings);

}  // namespace quillory
