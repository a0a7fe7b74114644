// The application's menu bar: the "Quillory" submenu, the "File" submenu of
// the interface's commands (set by the interface, menu_service.h), and the
// "Edit" submenu of standard items. Items carry no accelerators, so every
// key reaches the interface's own shortcuts. GTK main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "glib_ptr.h"
#include "host/services/menu_service.h"

namespace quillory {

// Runs the interface's command of that id (the File menu's items).
using RunCommand = std::function<void(const std::string& id)>;

class MenuBar {
 public:
  explicit MenuBar(RunCommand run_command) : run_command_(std::move(run_command)) {}
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  // Builds the menu bar and puts it at the top of `box`. Returns an error
  // description, or an empty string on success.
  std::string install(GtkWindow* window, GtkBox* box, WebKitWebView* view, const std::string& product_name);

  // Replaces the File menu's items; before install they wait for it.
  void set_file_menu(MenuSections sections);

 private:
  void fill_file_menu();

  RunCommand run_command_;
  MenuSections file_sections_;
  // Held so that a late call finds a menu even after the window went.
  GObjectPtr<GtkWidget> file_menu_;
};

}  // namespace quillory
