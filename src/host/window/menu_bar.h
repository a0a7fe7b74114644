// The application's menu bar: the "Quillory" submenu, the "File" submenu of
// the interface's export and print commands, and the "Edit" submenu of
// standard items. Items carry no accelerators, so every key reaches the
// interface's own shortcuts.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace quillory {

// Runs the interface's command of that id (the File menu's items).
using RunCommand = std::function<void(const std::string& id)>;

// Builds the menu bar and puts it at the top of `box`. Returns an error
// description, or an empty string on success.
std::string install_menu_bar(GtkWindow* window, GtkBox* box, WebKitWebView* view, const std::string& product_name,
                             RunCommand run_command);

}  // namespace quillory
