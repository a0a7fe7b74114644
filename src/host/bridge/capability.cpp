#include "host/bridge/capability.h"

#include <algorithm>
#include <array>

namespace quillory {
namespace {

// Granted to the main window: the core default set (application info and
// listeners, events, images, menus, paths, resources, tray, webview and
// window queries), setting the window's title and the File menu's commands,
// and the default sets of the dialog, opener, process and updater services,
// the watch on the open documents' files, and spell checking. Reading the command line is
// deliberately absent: the host reads it itself.
constexpr auto kAllowed = std::to_array<std::string_view>({
    "plugin:app|name",
    "plugin:app|version",
    "plugin:app|identifier",
    "plugin:app|shell_version",
    "plugin:app|bundle_type",
    "plugin:app|register_listener",
    "plugin:app|remove_listener",
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:event|emit",
    "plugin:event|emit_to",
    "plugin:image|new",
    "plugin:clipboard|has_image",
    "plugin:clipboard|save_image",
    "plugin:image|from_bytes",
    "plugin:image|from_path",
    "plugin:image|rgba",
    "plugin:image|size",
    "plugin:menu|new",
    "plugin:menu|append",
    "plugin:menu|popup",
    "plugin:menu|popup_edit",
    "plugin:menu|set_as_app_menu",
    "plugin:menu|set_file_menu",
    "plugin:path|resolve_directory",
    "plugin:path|document_dir",
    "plugin:path|home_dir",
    "plugin:path|join",
    "plugin:path|resolve",
    "plugin:path|normalize",
    "plugin:path|dirname",
    "plugin:path|basename",
    "plugin:path|extname",
    "plugin:path|is_absolute",
    "plugin:resources|close",
    "plugin:tray|new",
    "plugin:webview|get_all_webviews",
    "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    "plugin:webview|internal_toggle_devtools",
    "plugin:window|get_all_windows",
    "plugin:window|inner_size",
    "plugin:window|outer_size",
    "plugin:window|inner_position",
    "plugin:window|outer_position",
    "plugin:window|current_monitor",
    "plugin:window|primary_monitor",
    "plugin:window|available_monitors",
    "plugin:window|cursor_position",
    "plugin:window|scale_factor",
    "plugin:window|is_maximized",
    "plugin:window|is_minimized",
    "plugin:window|is_fullscreen",
    "plugin:window|is_focused",
    "plugin:window|is_decorated",
    "plugin:window|is_resizable",
    "plugin:window|is_maximizable",
    "plugin:window|is_minimizable",
    "plugin:window|is_closable",
    "plugin:window|is_visible",
    "plugin:window|is_enabled",
    "plugin:window|is_always_on_top",
    "plugin:window|theme",
    "plugin:window|title",
    "plugin:window|internal_toggle_maximize",
    "plugin:window|set_title",
    "plugin:files|watch",
    "plugin:files|unwatch",
    "plugin:spelling|configure",
    "plugin:remote_content|set",
    "plugin:dialog|ask",
    "plugin:dialog|choose",
    "plugin:dialog|confirm",
    "plugin:dialog|message",
    "plugin:dialog|open",
    "plugin:dialog|save",
    "plugin:opener|open_url",
    "plugin:opener|reveal_item_in_dir",
    "plugin:export|pdf",
    "plugin:export|print",
    "plugin:export|job",
    "plugin:export|finish",
    "plugin:process|exit",
    "plugin:process|restart",
    "plugin:updater|check",
    "plugin:updater|download",
    "plugin:updater|install",
    "plugin:updater|download_and_install",
    "plugin:updater|contact_url",
});

}  // namespace

bool is_allowed_by_capability(std::string_view command) {
  return std::find(kAllowed.begin(), kAllowed.end(), command) != kAllowed.end();
}

}  // namespace quillory
