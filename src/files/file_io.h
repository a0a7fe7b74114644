// Whole-file reads and writes for the file and settings commands.
//
// A write never truncates the file it replaces: the new bytes go to a
// temporary file in the same folder, reach the disk, and are then renamed
// over the old file, so a failure or crash at any point leaves either the
// old contents or the new ones. Failures are the error texts of os_error.h.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "result.h"

namespace quillory {

struct CloseFolder {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
// An open folder listing (opendir), closed when it goes.
using FolderHandle = std::unique_ptr<DIR, CloseFolder>;

// The largest file read as a document. The interface receives a file's text
// as one JSON string inside one JavaScript string, which holds at most
// 2^31 - 1 UTF-16 units; JSON escapes can make the answer six times the
// file (a control byte becomes \u0001), so 256 MiB is the most that always
// fits. Larger files would be read whole only to fail in the page.
inline constexpr std::uint64_t kMaxDocumentSize = std::uint64_t{256} << 20;

// Reads every byte of the regular file at `path` (or a link to one) into
// `buffer`, replacing what it held and reusing its storage. Never waits:
// a device, pipe or socket fails with "Not a regular file: {path}",
// checked on the opened descriptor, and a folder with EISDIR's text. A
// file larger than kMaxDocumentSize fails with "File is too large to open".
// When a system call failed, its errno goes to `error_number` if given.
Result<std::monostate> read_regular_file(const std::string& path, std::string& buffer, int* error_number = nullptr);

// The file's whole text; fails when it cannot be read or is not UTF-8.
Result<std::string> read_text_file(const std::string& path);

// Writes every byte of `bytes` to `fd`, going on after an interrupted or
// partial write. Returns 0, or the errno of the write that failed.
int write_all(int fd, std::string_view bytes);

// Replaces the contents of the regular file at `path`, creating it when
// absent (0666 before the file-creation mask); either way the path shows
// the old contents or the new ones, never a mix or an empty file, to
// readers and after a crash alike. A symbolic link is followed
// and its target replaced; the target keeps its permission bits and, where
// the process may set them, its owner and group. The errors of opening the
// path for writing (a missing folder, no permission, a folder) are
// reported before anything changes; a device, pipe or socket is refused
// with "Not a regular file: {path}" without waiting for a reader. A
// writable file that its folder does not let this process replace (a
// folder closed to new files, or one with the sticky bit when the file is
// another user's) is written in place, guarded against a full disk by
// reserving the space first.
Result<std::monostate> write_file_atomically(const std::string& path, std::string_view content);

}  // namespace quillory
