#include "files/workspace_search.h"

namespace quillory {

std::vector<SearchResult> search_workspace(const std::vector<std::string>&, const std::string&) { return {}; }

}  // namespace quillory
