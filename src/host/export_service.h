// Getting a rendered document out of the window, for the page: the page makes
// the self-contained HTML and writes an HTML file itself; the host lays it
// out in pages. "plugin:export|pdf" {html, path} writes a PDF file without a
// dialog; "plugin:export|print" {html} shows the print dialog and answers
// whether the document was sent. GTK main thread.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "host/route_table.h"

namespace quillory {

// `window` gives the print dialog its parent (null while there is none).
void register_export_service(RouteTable& services, std::function<GtkWindow*()> window);

}  // namespace quillory
