#include "files/draft_store.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "files/file_io.h"
#include "files/os_error.h"
#include "files/paths.h"
#include "files/user_dirs.h"

namespace quillory {
namespace {

using nlohmann::json;

// A draft's name (a path or an interface id) as a file name: FNV-1a, 64 bits.
std::string file_name_of(const std::string& name) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : name) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(text) + ".json";
}

}  // namespace

std::optional<std::string> drafts_folder(const AppHandle& app) {
  const std::optional<std::filesystem::path> state = user_state_dir();
  if (!state) return std::nullopt;
  return join_path(join_path(state->string(), app.identifier), "drafts");
}

Result<std::string> store_draft(const AppHandle& app, const std::string& name, const json& draft) {
  const std::optional<std::string> folder = drafts_folder(app);
  if (!folder) return Error{std::string(kUnknownPathText)};
  const std::string file = join_path(*folder, file_name_of(name));
  if (draft.is_null()) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) return os_error(errno);
    return std::string("ok");
  }
  std::error_code error;
  std::filesystem::create_directories(*folder, error);
  if (error) return os_error(error.value());
  const json entry = {{"name", name}, {"draft", draft}};
  Result<std::monostate> written = write_file_atomically(file, entry.dump());
  if (!written) return written.failure();
  return std::string("ok");
}

Result<json> load_drafts(const AppHandle& app) {
  const std::optional<std::string> folder = drafts_folder(app);
  if (!folder) return Error{std::string(kUnknownPathText)};
  json drafts = json::array();
  std::error_code error;
  std::filesystem::directory_iterator it(*folder, error);
  if (error) return drafts;
  for (const auto& entry : it) {
    if (entry.path().extension() != ".json") continue;
    Result<std::string> text = read_text_file(entry.path().string());
    if (!text) continue;
    json parsed = json::parse(text.value(), nullptr, false);
    if (parsed.is_object() && parsed.contains("name") && parsed["name"].is_string() && parsed.contains("draft"))
      drafts.push_back(std::move(parsed));
  }
  return drafts;
}

}  // namespace quillory
