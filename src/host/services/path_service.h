// The per-user path queries of the interface: the documents folder, the
// home folder, and joining path parts. Reads the environment and the XDG
// user-dirs file; changes nothing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/bridge/route_table.h"

namespace quillory {

// $XDG_DOCUMENTS_DIR when it is absolute, else XDG_DOCUMENTS_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs as GLib reads it (cached after the first
// call). Nothing when neither names a folder; the folder need not exist.
std::optional<std::filesystem::path> document_dir();

// Joins the parts as the file system would resolve them: an absolute part
// replaces what came before; "." and ".." are resolved lexically. No parts
// join to ".".
std::string join_paths(const std::vector<std::string>& parts);

// "plugin:path|document_dir", "plugin:path|home_dir", "plugin:path|join".
// A folder that cannot be determined is refused with "unknown path".
void register_path_service(RouteTable& services);

}  // namespace quillory
