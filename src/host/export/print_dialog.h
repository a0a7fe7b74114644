// Printing a document on paper: GTK's print dialog chooses the printer, the
// paper and the job's settings; the document is then printed to a PDF file
// in a private temporary folder, numbered and linked as an exported PDF is,
// and that file is sent to the printer. The folder goes once the job is
// handed over or fails. GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "host/bridge/off_main.h"
#include "host/export/paged_output.h"
#include "host/pdf/pdf_links.h"

namespace quillory {

// Shows the print dialog over `parent` and prints `html` as it says; `done`
// hears kCancelled when the dialog is dismissed. `refusal` as for print_to_pdf.
void print_with_dialog(GtkWindow* parent, const std::string& html, std::vector<PrintedLink> links, OffMain& workers,
                       WebKitUserContentFilter* refusal, PagedDone done);

}  // namespace quillory
