// The window operations the page may use: setting and reading the main
// window's title. Every other window operation (size, position, closing) is
// outside the window's capability and refused by the registry.
#pragma once

#include <functional>
#include <string>

#include "host/bridge/route_table.h"

namespace quillory {

// The main window's title, reached on the GTK main thread.
struct WindowTitle {
  std::function<void(const std::string&)> set;
  std::function<std::string()> get;
};

// "plugin:window|set_title" {title} and "plugin:window|title".
void register_window_service(RouteTable& services, WindowTitle title);

}  // namespace quillory
