// search_workspace: the lines of files under the given paths that contain
// the query, case-insensitively, within fixed budgets. Never fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillory {

struct SearchResult {
  std::string path;
  std::string name;
  std::string snippet;
  std::uint64_t line = 0;  // 1-based
};

std::vector<SearchResult> search_workspace(const std::vector<std::string>& paths, const std::string& query);

}  // namespace quillory
