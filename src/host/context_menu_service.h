// The native edit menu for the page's text fields: Cut, Copy and Paste,
// popped up at the pointer on "plugin:menu|popup_edit". The items act on
// whatever is focused in the view. The page decides when to ask for it (it
// also keeps the webview's own menu from showing).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

#include "glib_ptr.h"
#include "host/route_table.h"

namespace quillory {

class EditMenu {
 public:
  // `view` yields the main view, or null before it exists.
  explicit EditMenu(std::function<WebKitWebView*()> view) : view_(std::move(view)) {}
  ~EditMenu();
  EditMenu(const EditMenu&) = delete;
  EditMenu& operator=(const EditMenu&) = delete;

  // Builds the menu on first use. Returns an error text when there is no
  // view to act on.
  std::optional<std::string> popup_at_pointer();

 private:
  std::function<WebKitWebView*()> view_;
  GObjectPtr<GtkWidget> menu_;  // built for the view it was first shown on
};

// `menu` must outlive the registry.
void register_context_menu_service(RouteTable& services, EditMenu& menu);

}  // namespace quillory
