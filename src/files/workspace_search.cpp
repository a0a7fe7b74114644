#include "files/workspace_search.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "files/file_io.h"
#include "files/line_matcher.h"
#include "files/paths.h"
#include "text/lowercase.h"
#include "text/utf8.h"

namespace quillory {
namespace {

// The budgets that bound one call.
constexpr std::size_t kMaxResults = 100;
constexpr std::size_t kMaxHitsPerFile = 11;
// Tested only when a folder walk begins: a folder once entered is walked to
// its end.
constexpr std::size_t kMaxExaminedFiles = 1000;

constexpr std::array<std::string_view, 3> kSkippedFolders = {".git", "target", "node_modules"};
constexpr std::array<std::string_view, 3> kDocumentEndings = {".md", ".txt", ".markdown"};

constexpr std::size_t kSnippetChars = 100;

bool is_white_space(UChar32 c) { return u_isUWhiteSpace(c) != 0; }

// The line without white space at either end, cut to its first 100
// characters followed by "..." when longer.
std::string make_snippet(std::string_view line) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(line.data());
  std::size_t start = 0;
  std::size_t end = line.size();
  while (start < end) {
    std::size_t next = start;
    UChar32 c;
    U8_NEXT(s, next, end, c);
    if (!is_white_space(c)) break;
    start = next;
  }
  while (end > start) {
    std::size_t first = end - 1;
    while (first > start && (s[first] & 0xC0) == 0x80) --first;
    std::size_t next = first;
    UChar32 c;
    U8_NEXT(s, next, end, c);
    if (!is_white_space(c)) break;
    end = first;
  }
  std::size_t cut = start;
  for (std::size_t count = 0; cut < end && count < kSnippetChars; ++count) U8_FWD_1(s, cut, end);
  if (cut == end) return std::string(line.substr(start, end - start));
  std::string snippet(line.substr(start, cut - start));
  snippet += "...";
  return snippet;
}

struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

class Search {
 public:
  explicit Search(std::string_view query) : matcher_(query) {}

  void search_path(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      walk_folder(path);
    } else {
      search_file(path);
    }
  }

  std::vector<SearchResult> take_results() {
    if (results_.size() > kMaxResults) results_.resize(kMaxResults);
    return std::move(results_);
  }

 private:
  bool results_full() const { return results_.size() >= kMaxResults; }

  // Depth first, entries in the order the file system lists them. Symbolic
  // links to folders are followed; a folder that is already being walked
  // further up is not entered again, which ends link cycles at their first
  // turn and leaves every other folder reachable.
  void walk_folder(const std::string& path) {
    if (examined_files_ >= kMaxExaminedFiles || results_full()) return;
    FolderHandle dir(::opendir(path.c_str()));
    if (!dir) return;
    struct stat status {};
    if (::fstat(::dirfd(dir.get()), &status) != 0) return;
    const FolderId id{status.st_dev, status.st_ino};
    if (std::find(walking_.begin(), walking_.end(), id) != walking_.end()) return;
    walking_.push_back(id);
    while (const dirent* entry = ::readdir(dir.get())) {
      if (results_full()) break;
      const std::string_view name(entry->d_name);
      if (name == "." || name == "..") continue;
      const std::string entry_path = join_path(path, name);
      if (names_folder(*entry, entry_path)) {
        if (std::find(kSkippedFolders.begin(), kSkippedFolders.end(), name) == kSkippedFolders.end())
          walk_folder(entry_path);
      } else if (has_document_ending(name)) {
        ++examined_files_;
        search_file(entry_path);
      }
    }
    walking_.pop_back();
  }

  static bool names_folder(const dirent& entry, const std::string& path) {
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  }

  // The ending is tested on the lowered name, so "README.MD" is a document.
  bool has_document_ending(std::string_view raw_name) {
    const std::string name = to_utf8_lossy(raw_name);
    std::string_view lowered;
    std::string ascii_lowered;
    if (is_ascii(name)) {
      ascii_lowered = name;
      for (char& c : ascii_lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
      lowered = ascii_lowered;
    } else {
      lowered = name_lowercaser_.lower(name);
    }
    return std::any_of(kDocumentEndings.begin(), kDocumentEndings.end(),
                       [&](std::string_view ending) { return lowered.ends_with(ending); });
  }

  void search_file(const std::string& path) {
    if (results_full()) return;
    if (!read_regular_file(path, content_)) return;
    matcher_.find(content_, kMaxHitsPerFile, hits_);
    if (hits_.empty()) return;
    const std::string shown_path = to_utf8_lossy(path);
    const std::string name(last_component(shown_path));
    for (const LineHit& hit : hits_) results_.push_back({shown_path, name, make_snippet(hit.text), hit.number});
  }

  LineMatcher matcher_;
  Lowercaser name_lowercaser_;
  std::vector<SearchResult> results_;
  std::size_t examined_files_ = 0;
  std::vector<FolderId> walking_;
  // Reused from file to file, so a search allocates per file only for hits.
  std::string content_;
  std::vector<LineHit> hits_;
};

}  // namespace

std::vector<SearchResult> search_workspace(const std::vector<std::string>& paths, const std::string& query) {
  Search search(query);
  for (const std::string& path : paths) search.search_path(path);
  return search.take_results();
}

}  // namespace quillory
