// The application's menu bar: the "Quillory" and "Edit" submenus of
// standard items. Items carry no accelerators, so every key reaches the
// interface's own shortcuts.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace quillory {

// Builds the menu bar and puts it at the top of `box`. Returns an error
// description, or an empty string on success.
std::string install_menu_bar(GtkWindow* window, GtkBox* box, WebKitWebView* view, const std::string& product_name);

}  // namespace quillory
