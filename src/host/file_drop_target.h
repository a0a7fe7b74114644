// Takes file drops from other applications away from the webview, which
// would otherwise offer them to the page as opaque files or navigate to
// them, and hands their paths to the host instead. Drags that start inside
// the view (selected text, links) keep the webview's own handling.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

namespace quillory {

// Runs `on_drop` on the GTK main thread with the local paths of each drop
// that names at least one. The handlers live as long as the view.
void install_file_drop_target(WebKitWebView* view, std::function<void(std::vector<std::string>)> on_drop);

}  // namespace quillory
