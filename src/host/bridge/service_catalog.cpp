/*
 * Holds the fixed list of host operations and looks entries up by name. RouteTable::add_service
 * consults it at registration and copies the entry's keys into the filter around the handler. A
 * new operation therefore needs its entry here before it is registered, and a new argument needs
 * its key here, or the handler never sees it.
 */
#include "host/bridge/service_catalog.h"

namespace quillory {

const std::vector<ServiceSpec>& service_catalog() {
  // Built on the first call and never changed afterwards, so references and entry pointers stay
  // valid. The views refer to string literals, which live as long as the program. Keys belong to
  // one operation: "multiple" reaches plugin:dialog|open but is dropped for plugin:dialog|save. An
  // empty list means the handler gets an empty object, whatever keys the caller sent.
  static const std::vector<ServiceSpec> catalog = {
      // Events and the application's identity (core_services.h).
      {"plugin:event|listen", {"event"}},
      {"plugin:event|unlisten", {"event"}},
      {"plugin:event|emit", {"event", "payload"}},
      {"plugin:event|emit_to", {"event", "payload"}},
      {"plugin:app|name", {}},
      {"plugin:app|version", {}},
      {"plugin:app|identifier", {}},
      {"plugin:app|shell_version", {}},
      // Dialogs (dialog_service.h).
      {"plugin:dialog|open", {"title", "filters", "defaultPath", "multiple", "directory"}},
      {"plugin:dialog|save", {"title", "filters", "defaultPath"}},
      {"plugin:dialog|ask", {"message", "title", "kind"}},
      {"plugin:dialog|confirm", {"message", "title", "kind"}},
      {"plugin:dialog|choose", {"message", "title", "kind", "buttons"}},
      {"plugin:dialog|message", {"message", "title", "kind"}},
      // Export and print (export_service.h, command_line_export.h).
      {"plugin:export|pdf", {"html", "path", "links"}},
      {"plugin:export|print", {"html", "links"}},
      {"plugin:export|job", {}},
      {"plugin:export|finish", {"error"}},
      // The other services (services/).
      {"plugin:clipboard|has_image", {}},
      {"plugin:clipboard|save_image", {"document_path", "name"}},
      {"plugin:files|watch", {"path"}},
      {"plugin:files|unwatch", {"path"}},
      {"plugin:menu|set_file_menu", {"sections"}},
      {"plugin:opener|open_url", {"url"}},
      {"plugin:opener|reveal_item_in_dir", {"path"}},
      {"plugin:path|document_dir", {}},
      {"plugin:path|home_dir", {}},
      {"plugin:path|join", {"paths"}},
      {"plugin:process|exit", {"code"}},
      {"plugin:process|restart", {}},
      {"plugin:remote_content|set", {"allowed"}},
      {"plugin:spelling|configure", {"enabled", "languages"}},
      {"plugin:updater|check", {}},
      {"plugin:updater|download_and_install", {"rid"}},
      {"plugin:updater|contact_url", {}},
      {"plugin:window|set_title", {"title"}},
      {"plugin:window|title", {}},
  };
  return catalog;
}

const ServiceSpec* find_service(std::string_view name) {
  // Compares whole names, case included, and stops at the first match, which is why names must be
  // unique.
  for (const ServiceSpec& spec : service_catalog())
    if (spec.name == name) return &spec;
  return nullptr;
}

}  // namespace quillory
