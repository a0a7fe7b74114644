/*
 * Walks one folder, keeps its subfolders and the files with a document suffix, and sorts them into
 * the result. The raw bytes of a name go into the path given to lstat, while the strings handed
 * back are converted to UTF-8 first. A failed opendir or lstat fails the whole call.
 */
#include "files/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "files/file_io.h"
#include "files/os_error.h"
#include "files/paths.h"
#include "text/utf8.h"

namespace quillory {
namespace {

bool is_document_name(std::string_view name) {
  return name.ends_with(".md") || name.ends_with(".markdown") || name.ends_with(".txt");
}

}  // namespace

Result<std::vector<FileInfo>> read_dir(const std::string& path) {
  FolderHandle dir(::opendir(path.c_str()));
  if (!dir) return os_error(errno);
  std::vector<FileInfo> entries;
  // A read error ends the listing: the entries it hides are skipped.
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view raw_name(entry->d_name);
    if (raw_name == "." || raw_name == "..") continue;
    const std::string raw_path = join_path(path, raw_name);
    bool is_dir = entry->d_type == DT_DIR;
    // Some file systems report no type here. lstat does not follow links, so a link to a folder
    // stays a non-folder, just as with DT_LNK.
    if (entry->d_type == DT_UNKNOWN) {
      struct stat status {};
      if (::lstat(raw_path.c_str(), &status) != 0) return os_error(errno);
      is_dir = S_ISDIR(status.st_mode);
    }
    std::string name = to_utf8_lossy(raw_name);
    if (!is_dir && !is_document_name(name)) continue;
    entries.push_back(FileInfo{std::move(name), to_utf8_lossy(raw_path), is_dir});
  }
  // Names compare byte by byte, so "Zeta" comes before "notes".
  std::stable_sort(entries.begin(), entries.end(), [](const FileInfo& a, const FileInfo& b) {
    if (a.is_dir != b.is_dir) return a.is_dir;
    return a.name < b.name;
  });
  return entries;
}

}  // namespace quillory
