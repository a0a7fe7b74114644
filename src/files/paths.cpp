/*
 * Joins path text, and finds a last component by cutting pieces off the right end.
 */
#include "files/paths.h"

namespace quillory {

std::string join_path(std::string_view folder, std::string_view name) {
  std::string out;
  out.reserve(folder.size() + 1 + name.size());
  out.append(folder);
  if (!folder.empty() && folder.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

// The view points into the caller's path, which must outlive it. "a/./." shrinks to "a/.", then to
// "a", which is returned.
std::string_view last_component(std::string_view path) {
  while (!path.empty()) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view part = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!part.empty() && part != ".") return part == ".." ? std::string_view() : part;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
  }
  return {};
}

}  // namespace quillory
