// Files dropped on the window, as the page receives them: the drop's URI
// list turned into local paths and carried by the drag-drop event.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

// The local paths named by `uris` (file: URIs, percent-escapes decoded), in
// order; other URIs are skipped. Bytes that are not UTF-8 become U+FFFD.
std::vector<std::string> dropped_paths(const std::vector<std::string>& uris);

nlohmann::json drag_drop_payload(const std::vector<std::string>& paths);

}  // namespace quillory
