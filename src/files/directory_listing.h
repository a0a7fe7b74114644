// read_dir: the Markdown and text files and the subfolders of one folder,
// folders first, then by name.
#pragma once

#include <string>
#include <vector>

#include "result.h"

namespace quillory {

struct FileInfo {
  std::string name;
  std::string path;
  bool is_dir = false;
};

Result<std::vector<FileInfo>> read_dir(const std::string& path);

}  // namespace quillory
