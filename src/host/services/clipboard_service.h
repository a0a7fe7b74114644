// The picture on the system clipboard, for pasting into a document. The
// page's paste event does not carry a copied picture on this platform, so
// the interface asks here: "plugin:clipboard|read_image" answers the picture
// as base64 PNG, or null when the clipboard holds none. GTK main thread.
#pragma once

#include "host/bridge/route_table.h"

namespace quillory {

void register_clipboard_service(RouteTable& services);

}  // namespace quillory
