// The opener: hands web, mail and phone addresses to the system's default
// handler and shows a file in the file manager. Any other address (file:,
// javascript:, the app's own origin) is refused before anything runs.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/bridge/route_table.h"

namespace quillory {

// True for addresses matching "http://*", "https://*", "mailto:*" or "tel:*",
// compared case-sensitively as the page's URL parser writes them.
bool is_openable_url(std::string_view url);

// The refusal for an address outside those patterns.
std::string not_allowed_to_open(std::string_view url);

// The system side of the opener. Both operations answer `done` once, on the
// GTK main thread, with an error text or nothing on success.
class SystemOpener {
 public:
  using Done = std::function<void(std::optional<std::string> error)>;
  virtual ~SystemOpener() = default;
  virtual void open_url(const std::string& url, Done done) = 0;
  // `path` exists and is absolute.
  virtual void reveal(const std::filesystem::path& path, Done done) = 0;
};

// "plugin:opener|open_url" {url} and "plugin:opener|reveal_item_in_dir"
// {path}. A path that does not exist is refused with the system's error
// text. `opener` must outlive the registry.
void register_opener_service(RouteTable& services, SystemOpener& opener);

}  // namespace quillory
