/*
 * Filters a drop's URIs down to files on this machine and wraps the resulting paths as the event's
 * JSON.
 */
#include "host/window/file_drop.h"

#include <glib.h>

#include "glib_ptr.h"
#include "text/utf8.h"

namespace quillory {

std::vector<std::string> dropped_paths(const std::vector<std::string>& uris) {
  std::vector<std::string> paths;
  for (const std::string& uri : uris) {
    // A file: URI naming another machine is not a path here.
    gchar* raw_hostname = nullptr;
    const GMemPtr<char> path(g_filename_from_uri(uri.c_str(), &raw_hostname, nullptr));
    const GMemPtr<char> hostname(raw_hostname);
    const bool local =
        !hostname || g_strcmp0(hostname.get(), "localhost") == 0 || g_strcmp0(hostname.get(), g_get_host_name()) == 0;
    if (path && local) paths.push_back(to_utf8_lossy(path.get()));
  }
  return paths;
}

// The inner pair starts with a string, so the braces become an object, not an array.
nlohmann::json drag_drop_payload(const std::vector<std::string>& paths) { return {{"paths", paths}}; }

}  // namespace quillory
