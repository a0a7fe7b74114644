#include "files/settings_store.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/file_io.h"
#include "files/os_error.h"
#include "files/paths.h"

namespace quillory {
namespace {

constexpr std::string_view kSettingsFileName = "settings.json";

std::optional<std::string> account_home() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry {};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
      found->pw_dir[0] == '\0')
    return std::nullopt;
  return std::string(found->pw_dir);
}

std::optional<std::string> data_home() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg);
  const char* home_env = std::getenv("HOME");
  std::optional<std::string> home =
      home_env && home_env[0] != '\0' ? std::optional<std::string>(home_env) : account_home();
  if (!home) return std::nullopt;
  return join_path(*home, ".local/share");
}

Error unknown_path() { return Error{std::string(kUnknownPathText)}; }

}  // namespace

std::optional<std::string> settings_folder(const AppHandle& app) {
  std::optional<std::string> data = data_home();
  if (!data) return std::nullopt;
  return join_path(*data, app.identifier);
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
  if (error) return Error{os_error_text(error.value())};
  Result<std::monostate> written = write_file_atomically(join_path(*folder, kSettingsFileName), settings);
  if (!written) return Error{written.error()};
  return std::string("ok");
}

}  // namespace quillory
