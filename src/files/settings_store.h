// load_user_settings and save_user_settings: the settings file in the
// per-user data folder. A load answers the text as it is. A save replaces
// the file atomically (file_io.h), so a failed save leaves the previous
// settings; when both the file and the new text are JSON objects, keys of
// the file the new text lacks (written by a newer version, or by hand) are
// kept with their values in their place. Any other text is written as it
// came.
#pragma once

#include <optional>
#include <string>

#include "app_handle.h"
#include "result.h"

namespace quillory {

Result<std::string> load_user_settings(const AppHandle& app);
Result<std::string> save_user_settings(const AppHandle& app, const std::string& settings);

// The data folder joined with the application's identifier. The data folder
// is XDG_DATA_HOME when that is absolute, else the home folder (HOME when
// set and not empty, else the account entry's) joined with ".local/share".
// No value when no home folder can be found.
std::optional<std::string> settings_folder(const AppHandle& app);

}  // namespace quillory
