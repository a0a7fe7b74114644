// Whole-file reads and writes for the file and settings commands.
//
// A write never truncates the file it replaces: the new bytes go to a
// temporary file in the same folder, reach the disk, and are then renamed
// over the old file, so a failure or crash at any point leaves either the
// old contents or the new ones. Failures are the error texts of os_error.h.
#pragma once

#include <dirent.h>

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

// Whether opening may wait, as it does for a pipe that has no writer.
// kNever reads such a file as empty.
enum class FileWait { kMayBlock, kNever };

// Reads every byte of the file at `path` into `buffer`, replacing what it
// held and reusing its storage. Returns 0, or the errno of the failed call
// (a folder fails with EISDIR).
int read_whole_file(const std::string& path, std::string& buffer, FileWait wait = FileWait::kMayBlock);

// The file's whole text; fails when it cannot be read or is not UTF-8.
Result<std::string> read_text_file(const std::string& path);

// Replaces the contents of the file at `path`, creating it when absent
// (0666 before the file-creation mask). A symbolic link is followed and its
// target replaced; the target keeps its permission bits and, where the
// process may set them, its owner and group. The errors of opening the
// path for writing (a missing folder, no permission, a folder) are
// reported before anything changes. Other kinds of file, such as devices
// and pipes, are written directly, and so is a writable file that its
// folder does not let this process replace: a folder closed to new files,
// or one with the sticky bit when the file is another user's. There only a
// full disk is guarded against, by reserving the space first.
Result<std::monostate> write_file_atomically(const std::string& path, std::string_view content);

}  // namespace quillory
