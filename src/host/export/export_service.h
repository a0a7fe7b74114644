// Getting a rendered document out of the window, for the page: the page makes
// the self-contained HTML and writes an HTML file itself; the host lays it
// out in pages. "plugin:export|pdf" {html, path, links?} writes a PDF file
// without a dialog, the page's web and mail links ([{printed, target}], see
// pdf_links.h) clickable in it; "plugin:export|print" {html, links?} shows
// the print dialog and answers whether the document was sent. GTK main thread.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "host/bridge/off_main.h"
#include "host/bridge/route_table.h"
#include "host/window/remote_content.h"

namespace quillory {

// `window` gives the print dialog its parent (null while there is none);
// `workers` finish the printed PDF files away from the window; while
// `remote` refuses the network, so does the layout. `workers` and `remote`
// must outlive the routes.
void register_export_service(RouteTable& services, OffMain& workers, std::function<GtkWindow*()> window,
                             const RemoteContent& remote);

}  // namespace quillory
