// Path text helpers shared by the listing and the search. Paths are byte
// strings here; nothing touches the file system.
#pragma once

#include <string>
#include <string_view>

namespace quillory {

// folder + "/" + name, without doubling a "/" that ends the folder path.
std::string join_path(std::string_view folder, std::string_view name);

// The last component, ignoring trailing "/" and "." components; empty when
// that component is ".." or there is none (the root, "", ".").
std::string_view last_component(std::string_view path);

}  // namespace quillory
