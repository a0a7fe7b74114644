// The menu bar's File menu, as the interface lists it: its commands' ids
// and labels live in the interface's command registry alone.
// "plugin:menu|set_file_menu" {sections: [[{id, label}]]} replaces the
// menu's items with these, a separator between sections; a label marks its
// mnemonic with "_". Choosing an item sends its id to the page as the
// event host_event::kMenuCommand. The menu itself is GTK's (menu_bar.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/bridge/route_table.h"

namespace quillory {

struct MenuItem {
  std::string id;
  std::string label;
};

using MenuSections = std::vector<std::vector<MenuItem>>;

// `show` puts the sections in the File menu; GTK main thread.
void register_menu_service(RouteTable& services, std::function<void(MenuSections)> show);

}  // namespace quillory
