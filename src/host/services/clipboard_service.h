// The picture on the system clipboard, for pasting into a document. The
// page's paste event does not carry a copied picture on this platform, so
// the interface asks here: "plugin:clipboard|has_image" answers whether the
// clipboard holds one, and "plugin:clipboard|save_image" {document_path,
// name} copies it into the document's assets folder (picture_assets.h) and
// answers the file name used, or null when the clipboard holds no picture.
// The picture goes from the clipboard to the file without passing through
// the page: its bytes arrive in pieces while the window goes on, and are
// checked and written by `workers`; one larger than kMaxImageBytes is
// refused. GTK main thread.
#pragma once

#include "host/bridge/off_main.h"
#include "host/bridge/route_table.h"

namespace quillory {

// `workers` must outlive the routes.
void register_clipboard_service(RouteTable& services, OffMain& workers);

}  // namespace quillory
