// Closing the window without losing the last keys: before the window goes,
// the page is asked to put its unsaved text on disk (it keeps drafts a
// moment after each edit), and the window closes when the page answers or
// after a short wait, whichever comes first. A page that hangs or has
// crashed cannot keep the window open.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace quillory {

// The page function the host calls before closing; it returns a promise.
inline constexpr const char* kBeforeCloseFunction = "quilloryBeforeClose";

// How long the window waits for the page before it closes anyway.
inline constexpr unsigned kBeforeCloseWaitMs = 2000;

// Asks `view`'s page to finish its writes, then destroys `window`. Calls
// while a close is under way for the same window are ignored.
void close_window_after_page(GtkWindow* window, WebKitWebView* view);

// Makes the window manager's close (and gtk_window_close) go through
// close_window_after_page.
void guard_window_close(GtkWindow* window, WebKitWebView* view);

}  // namespace quillory
