#include "files/settings_store.h"

#include <sys/stat.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "files/file_io.h"
#include "files/os_error.h"
#include "files/paths.h"
#include "files/user_dirs.h"

namespace quillory {
namespace {

constexpr std::string_view kSettingsFileName = "settings.json";

Error unknown_path() { return Error{std::string(kUnknownPathText)}; }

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
  Result<std::monostate> written = write_file_atomically(join_path(*folder, kSettingsFileName), settings);
  if (!written) return written.failure();
  return std::string("ok");
}

}  // namespace quillory
