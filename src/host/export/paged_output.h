// Paged output of an exported document: the HTML the interface made is laid
// out in a view of its own, off screen, with script turned off, and printed
// through WebKit's print operation to a PDF file without any dialog. Paper is
// the locale's (A4 or Letter) unless given, with margins around it; the
// file's pages are numbered in the bottom margin, and its links made
// clickable. GTK main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "glib_ptr.h"
#include "host/bridge/off_main.h"
#include "host/pdf/pdf_links.h"

namespace quillory {

enum class PagedOutcome { kDone, kCancelled, kFailed };

// Called once when the output is done, was cancelled, or failed (with the reason).
using PagedDone = std::function<void(PagedOutcome outcome, const std::string& error)>;

// The locale's paper, upright, with the margins the pages are numbered in.
GObjectPtr<GtkPageSetup> default_page_setup();

// Writes `html` to the PDF file at the absolute `path`, with `links` (the
// document's web and mail links as it prints them, in order) clickable.
// The printer writes into a folder of the job's own; `workers` finish that
// file away from the window and put it at `path` whole (file_io.h), so
// `path`, or the file a link there points to, keeps its old contents until
// the new ones are complete. The pages take the paper and orientation of
// `paper` when given. With `refusal` (remote_content.h), the layout loads
// nothing from the network.
void print_to_pdf(const std::string& html, std::vector<PrintedLink> links, const std::string& path, OffMain& workers,
                  WebKitUserContentFilter* refusal, PagedDone done, GtkPageSetup* paper = nullptr);

}  // namespace quillory
