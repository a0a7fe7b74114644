/*
 * Pops up an edit menu whose items run WebKit editing commands on the view. The route handler
 * calls popup_at_pointer, which builds the menu once and reuses it on later calls, and then
 * settles the reply from its result: an error text rejects, nothing resolves. The reply says that
 * the menu was put up, not which item was chosen.
 */
#include "host/context_menu_service.h"

namespace quillory {
namespace {

using nlohmann::json;

// Keeps the command as a bare pointer, so `command` must live as long as the item; the callers
// pass WebKit's string constants. The connection is tied to `view` and ends with it.
void add_editing_item(GtkWidget* menu, const char* label, const char* command, WebKitWebView* view) {
  GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
  g_object_set_data(G_OBJECT(item), "editing-command", const_cast<char*>(command));
  g_signal_connect_object(item, "activate", G_CALLBACK(+[](GtkMenuItem* self, gpointer v) noexcept {
                            webkit_web_view_execute_editing_command(
                                WEBKIT_WEB_VIEW(v),
                                static_cast<const char*>(g_object_get_data(G_OBJECT(self), "editing-command")));
                          }),
                          view, GConnectFlags{});
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
}

}  // namespace

EditMenu::~EditMenu() {
  if (menu_) gtk_widget_destroy(menu_.get());
}

std::optional<std::string> EditMenu::popup_at_pointer() {
  WebKitWebView* view = view_();
  GdkWindow* window = view ? gtk_widget_get_window(GTK_WIDGET(view)) : nullptr;
  if (!window) return "the window is not open";
  if (!menu_) {
    // A new menu has a floating reference; sinking it makes menu_ a real owner.
    menu_.reset(GTK_WIDGET(g_object_ref_sink(gtk_menu_new())));
    add_editing_item(menu_.get(), "Cu_t", WEBKIT_EDITING_COMMAND_CUT, view);
    add_editing_item(menu_.get(), "_Copy", WEBKIT_EDITING_COMMAND_COPY, view);
    add_editing_item(menu_.get(), "_Paste", WEBKIT_EDITING_COMMAND_PASTE, view);
    gtk_menu_attach_to_widget(GTK_MENU(menu_.get()), GTK_WIDGET(view), nullptr);
    gtk_widget_show_all(menu_.get());
  }
  // The call arrives after the right-click has been handled in the page, so
  // there is no current event to place the menu by: ask where the pointer is.
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  // One pixel at the pointer, in the coordinates of `window`; the menu's top-left corner is placed
  // on it.
  GdkRectangle at{0, 0, 1, 1};
  gdk_window_get_device_position(window, gdk_seat_get_pointer(seat), &at.x, &at.y, nullptr);
  gtk_menu_popup_at_rect(GTK_MENU(menu_.get()), window, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
  return std::nullopt;
}

void register_context_menu_service(RouteTable& services, EditMenu& menu) {
  services.add_service("plugin:menu|popup_edit", [&menu](const json&, const ReplyPtr& reply) {
    if (std::optional<std::string> error = menu.popup_at_pointer()) {
      reply->reject(*error);
    } else {
      reply->resolve();
    }
  });
}

}  // namespace quillory
