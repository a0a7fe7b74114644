// Per-user folders after the XDG Base Directory rules.
#pragma once

#include <filesystem>
#include <optional>

namespace quillory {

// $HOME when set and not empty, else the home folder of the account entry.
std::optional<std::filesystem::path> home_dir();
// $XDG_DATA_HOME when absolute, else ~/.local/share.
std::optional<std::filesystem::path> user_data_dir();
// $XDG_CACHE_HOME when absolute, else ~/.cache.
std::optional<std::filesystem::path> user_cache_dir();
// $XDG_STATE_HOME when absolute, else ~/.local/state.
std::optional<std::filesystem::path> user_state_dir();

}  // namespace quillory
