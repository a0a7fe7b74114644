#include "files/draft_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/file_io.h"
#include "files/os_error.h"
#include "files/paths.h"
#include "files/user_dirs.h"

namespace quillory {
namespace {

using nlohmann::json;

// The suffix of a draft file set aside as damaged: never read as a draft
// again, and left for the user (or a bug report) to look at.
constexpr std::string_view kSetAsideSuffix = ".corrupt";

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

bool is_offset(const json& v) { return v.is_number_unsigned(); }

bool is_disk_version(const json& v) {
  if (v.is_null()) return true;
  if (!v.is_object()) return false;
  const auto size = v.find("size");
  const auto modified = v.find("modified");
  const auto hash = v.find("hash");
  return size != v.end() && size->is_number_unsigned() && modified != v.end() && modified->is_number() &&
         hash != v.end() && hash->is_string();
}

// What a field of a draft holds, and whether every draft has it.
struct DraftField {
  const char* name;
  bool required;
  bool (*valid)(const json&);
};

// The fields of a tab's record as the interface keeps it. A field not
// named here (one a later version added) is left be.
constexpr DraftField kDraftFields[] = {
    {"id", true, [](const json& v) { return v.is_string(); }},
    {"path", true, [](const json& v) { return v.is_string() || v.is_null(); }},
    {"content", true, [](const json& v) { return v.is_string(); }},
    {"lastSavedContent", false, [](const json& v) { return v.is_string(); }},
    {"hasUnsavedChanges", true, [](const json& v) { return v.is_boolean(); }},
    {"selection", true,
     [](const json& v) {
       return v.is_object() && v.contains("start") && is_offset(v.at("start")) && v.contains("end") &&
              is_offset(v.at("end"));
     }},
    {"activeLine", true, is_offset},
    {"diskVersion", false, is_disk_version},
    {"diskNotice", false, [](const json& v) { return v == "changed" || v == "deleted"; }},
    {"encoding", false, [](const json& v) { return v.is_string(); }},
    {"lineEnding", false, [](const json& v) { return v == "\r\n" || v == "\r"; }},
    {"bom", false, [](const json& v) { return v == true; }},
    {"isSettings", false, [](const json& v) { return v.is_boolean(); }},
    {"isWelcome", false, [](const json& v) { return v.is_boolean(); }},
    {"isGlobalSearch", false, [](const json& v) { return v.is_boolean(); }},
};

// Whether a draft file's parsed contents hold a document: {"name", "draft"}
// with every field of the draft of its type.
bool is_well_formed(const json& entry) {
  if (!entry.is_object()) return false;
  const auto name = entry.find("name");
  const auto draft = entry.find("draft");
  if (name == entry.end() || !name->is_string() || draft == entry.end() || !draft->is_object()) return false;
  for (const DraftField& field : kDraftFields) {
    const auto value = draft->find(field.name);
    if (value == draft->end() ? field.required : !field.valid(*value)) return false;
  }
  return true;
}

// Renames a damaged draft file out of the drafts' way, to the first free
// name of "{file}.corrupt", "{file}.1.corrupt", ..., so that one set aside
// earlier is never replaced. A file that cannot be renamed stays, unread.
void set_aside(const std::string& file) {
  for (int n = 0; n < 100; ++n) {
    const std::string target = file + (n == 0 ? "" : "." + std::to_string(n)) + std::string(kSetAsideSuffix);
    struct stat status {};
    if (::lstat(target.c_str(), &status) == 0) continue;
    if (errno == ENOENT) ::rename(file.c_str(), target.c_str());
    return;
  }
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
  std::vector<std::string> damaged;
  std::string text;
  for (const auto& entry : it) {
    if (entry.path().extension() != ".json") continue;
    // A draft that cannot be read now (no permission, an I/O error) may be
    // read at the next start; one that reads but holds no document never will.
    if (!read_regular_file(entry.path().string(), text)) continue;
    json parsed = json::parse(text, nullptr, false);
    if (is_well_formed(parsed))
      drafts.push_back(std::move(parsed));
    else
      damaged.push_back(entry.path().string());
  }
  for (const auto& file : damaged) set_aside(file);
  return drafts;
}

}  // namespace quillory
