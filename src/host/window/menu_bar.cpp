/*
 * Builds the GTK menu bar and keeps its File menu in step with the sections it is given. install
 * creates the three submenus and wires their items to the window, the view or, under File, a
 * command id. Sections are stored in file_sections_ and fill_file_menu rebuilds the menu from
 * them, so set_file_menu may come before or after install. Choosing a File item passes its id to a
 * copy of run_command_.
 */
#include "host/window/menu_bar.h"

#include <string>

#include "host/callback_guard.h"
#include "identity.h"

namespace quillory {
namespace {

// A single underscore in the label marks the access key instead of being shown. The handler gets
// data as a bare pointer, so it must stay valid as long as the item can be activated.
GtkWidget* add_item(GtkWidget* menu, const char* label, GCallback on_activate, gpointer data) {
  GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
  g_signal_connect(item, "activate", on_activate, data);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  return item;
}

void add_separator(GtkWidget* menu) { gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new()); }

GtkWidget* add_submenu(GtkWidget* bar, const char* id, const std::string& label) {
  GtkWidget* top = gtk_menu_item_new_with_label(label.c_str());
  gtk_widget_set_name(top, id);
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
  gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  return menu;
}

// The handler's one data pointer already holds the view, so the command is fixed as a template
// argument. Such an argument cannot be a string literal, hence the named arrays below.
template <const char* Command>
void run_editing_command(GtkMenuItem*, gpointer view) noexcept {
  webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view), Command);
}

constexpr char kUndo[] = WEBKIT_EDITING_COMMAND_UNDO;
constexpr char kRedo[] = WEBKIT_EDITING_COMMAND_REDO;
constexpr char kCut[] = WEBKIT_EDITING_COMMAND_CUT;
constexpr char kCopy[] = WEBKIT_EDITING_COMMAND_COPY;
constexpr char kPaste[] = WEBKIT_EDITING_COMMAND_PASTE;
constexpr char kSelectAll[] = WEBKIT_EDITING_COMMAND_SELECT_ALL;

void show_about(GtkMenuItem*, gpointer window) noexcept {
  guarded("showing the about box", [&] {
    // These copies are null-terminated and live through the call; the nullptr at the end closes
    // the variable argument list.
    const std::string name(identity::kProductName);
    const std::string version(identity::kVersion);
    gtk_show_about_dialog(GTK_WINDOW(window), "program-name", name.c_str(), "version", version.c_str(), "comments",
                          "A Markdown editor with a live preview", nullptr);
  });
}

// What a File menu item runs: the interface's command of this id.
struct MenuCommand {
  RunCommand run;
  std::string id;
};

void add_command_item(GtkWidget* menu, const MenuItem& entry, const RunCommand& run) {
  // The plus turns the lambda into a plain function pointer, which the G_CALLBACK cast needs.
  GtkWidget* item = add_item(menu, entry.label.c_str(), G_CALLBACK(+[](GtkMenuItem* chosen, gpointer) noexcept {
                               guarded("running a menu command", [&] {
                                 const auto* command =
                                     static_cast<MenuCommand*>(g_object_get_data(G_OBJECT(chosen), "command"));
                                 if (command) command->run(command->id);
                               });
                             }),
                             nullptr);
  // The item owns its MenuCommand, and GLib calls the deleter when the item is finalized or the
  // data is replaced, so rebuilding the menu does not pile up old commands.
  g_object_set_data_full(G_OBJECT(item), "command", new MenuCommand{run, entry.id},
                         [](gpointer p) noexcept { delete static_cast<MenuCommand*>(p); });
}

}  // namespace

std::string MenuBar::install(GtkWindow* window, GtkBox* box, WebKitWebView* view, const std::string& product_name) {
  GtkWidget* bar = gtk_menu_bar_new();
  if (!bar) return "failed to create the menu bar";

  // Services, Hide Others and Show All have no counterpart on Linux and are
  // left out; Hide minimises the window.
  GtkWidget* app = add_submenu(bar, "app", product_name);
  add_item(app, product_name.c_str(), G_CALLBACK(show_about), window);
  add_separator(app);
  add_item(app, "_Hide", G_CALLBACK(+[](GtkMenuItem*, gpointer w) noexcept { gtk_window_iconify(GTK_WINDOW(w)); }),
           window);
  add_separator(app);
  add_item(app, "_Quit", G_CALLBACK(+[](GtkMenuItem*, gpointer w) noexcept { gtk_window_close(GTK_WINDOW(w)); }),
           window);

  // add_submenu returns a pointer owned by the widget tree, so a reference is taken to keep the
  // menu beyond it.
  file_menu_ = ref_object(add_submenu(bar, "file", "File"));
  fill_file_menu();

  GtkWidget* edit = add_submenu(bar, "edit", "Edit");
  add_item(edit, "_Undo", G_CALLBACK(run_editing_command<kUndo>), view);
  add_item(edit, "_Redo", G_CALLBACK(run_editing_command<kRedo>), view);
  add_separator(edit);
  add_item(edit, "Cu_t", G_CALLBACK(run_editing_command<kCut>), view);
  add_item(edit, "_Copy", G_CALLBACK(run_editing_command<kCopy>), view);
  add_item(edit, "_Paste", G_CALLBACK(run_editing_command<kPaste>), view);
  add_item(edit, "Select _All", G_CALLBACK(run_editing_command<kSelectAll>), view);

  gtk_box_pack_start(box, bar, FALSE, FALSE, 0);
  gtk_widget_show_all(bar);
  return {};
}

void MenuBar::set_file_menu(MenuSections sections) {
  file_sections_ = std::move(sections);
  if (file_menu_) fill_file_menu();
}

void MenuBar::fill_file_menu() {
  GtkWidget* menu = file_menu_.get();
  gtk_container_foreach(
      GTK_CONTAINER(menu), [](GtkWidget* item, gpointer) noexcept { gtk_widget_destroy(item); }, nullptr);
  // A separator goes before each non-empty section but the first. Sections {Open, Save}, {},
  // {Print} give Open, Save, separator, Print, with no doubled line for the empty one.
  bool first = true;
  for (const std::vector<MenuItem>& section : file_sections_) {
    if (section.empty()) continue;
    if (!first) add_separator(menu);
    first = false;
    for (const MenuItem& item : section) add_command_item(menu, item, run_command_);
  }
  // New widgets start hidden; on a GtkMenu this shows the items without popping the menu up.
  gtk_widget_show_all(menu);
}

}  // namespace quillory
