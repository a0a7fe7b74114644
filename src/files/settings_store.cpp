#include "files/settings_store.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "files/file_io.h"
#include "files/os_error.h"
#include "files/paths.h"
#include "files/user_dirs.h"

namespace quillory {
namespace {

constexpr std::string_view kSettingsFileName = "settings.json";

Error unknown_path() { return Error{std::string(kUnknownPathText)}; }

using ordered_json = nlohmann::ordered_json;
using Entries = std::vector<std::pair<std::string, ordered_json>>;

// `settings` with the keys of the `previous` file that it lacks put back,
// each with its value and after the key it followed there (those before
// every key of `settings` first). The interface sends the keys it knows, so
// this keeps what a newer version or a hand wrote. Text that is not a JSON
// object on either side has no keys to keep, and `settings` is written as it
// came, as it is when nothing is missing from it.
std::string with_keys_kept(const std::string& previous, const std::string& settings) {
  const ordered_json next = ordered_json::parse(settings, nullptr, false);
  const ordered_json kept = ordered_json::parse(previous, nullptr, false);
  if (!next.is_object() || !kept.is_object()) return settings;

  Entries leading;
  std::map<std::string, Entries> following;
  std::optional<std::string> anchor;
  for (const auto& [key, value] : kept.items()) {
    if (next.contains(key)) {
      anchor = key;
    } else {
      (anchor ? following[*anchor] : leading).emplace_back(key, value);
    }
  }
  if (leading.empty() && following.empty()) return settings;

  ordered_json merged = ordered_json::object();
  for (auto& [key, value] : leading) merged[key] = std::move(value);
  for (const auto& [key, value] : next.items()) {
    merged[key] = value;
    const auto after = following.find(key);
    if (after == following.end()) continue;
    for (auto& [kept_key, kept_value] : after->second) merged[kept_key] = std::move(kept_value);
  }
  // The layout the interface writes: two-space indent, text left in UTF-8.
  return merged.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace

std::optional<std::string> settings_folder(const AppHandle& app) {
  const std::optional<std::filesystem::path> data = user_data_dir();
  if (!data) return std::nullopt;
  return join_path(data->string(), app.identifier);
}

Result<std::string> load_user_settings(const AppHandle& app) {
  const std::optional<std::string> folder = settings_folder(app);
  if (!folder) return unknown_path();
  const std::string file = join_path(*folder, kSettingsFileName);
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return std::string("{}");
  return read_text_file(file);
}

Result<std::string> save_user_settings(const AppHandle& app, const std::string& settings) {
  const std::optional<std::string> folder = settings_folder(app);
  if (!folder) return unknown_path();
  std::error_code error;
  std::filesystem::create_directories(*folder, error);
  if (error) return os_error(error.value());
  const std::string file = join_path(*folder, kSettingsFileName);
  const Result<std::string> previous = read_text_file(file);
  const std::string text = previous ? with_keys_kept(previous.value(), settings) : settings;
  Result<std::monostate> written = write_file_atomically(file, text);
  if (!written) return written.failure();
  return std::string("ok");
}

}  // namespace quillory
