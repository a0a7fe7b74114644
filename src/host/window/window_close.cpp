// Closing the window after the page has kept its unsaved text (window_close.h).

#include "host/window/window_close.h"

#include <cstdio>
#include <string>

#include "glib_ptr.h"
#include "host/callback_guard.h"

namespace quillory {
namespace {

constexpr const char* kClosingKey = "quillory-closing";

// One close under way. The page's answer and the timer each hold it; the
// first of them closes the window, the last one frees it.
struct PendingClose {
  GObjectPtr<GtkWindow> window;
  GObjectPtr<GCancellable> cancellable;
  // Zero once the timer has fired or been removed, which also means its hold is given up.
  guint timer = 0;
  int holds = 2;
  bool closed = false;
};

// Sets the flag before destroying, so whichever callback comes second leaves the window alone.
void close_once(PendingClose* pending) {
  if (pending->closed) return;
  pending->closed = true;
  gtk_widget_destroy(GTK_WIDGET(pending->window.get()));
}

void release(PendingClose* pending) {
  if (--pending->holds > 0) return;
  delete pending;
}

// Runs for an answer, a script error or a cancelled call. If the page answers first, the timer is
// still set: its hold goes here (2 to 1), then this callback's own (1 to 0) frees `pending`. After
// a timeout the timer is 0 and only the last hold is left.
void on_page_answered(GObject* view, GAsyncResult* result, gpointer data) noexcept {
  auto* pending = static_cast<PendingClose*>(data);
  GError* raw_error = nullptr;
  const GObjectPtr<JSCValue> value(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &raw_error));
  const GErrorPtr error(raw_error);
  // After a timeout the window is already closed and the cancellation error is expected, so it is
  // not reported.
  if (error && !pending->closed)
    std::fprintf(stderr, "quillory: the page did not finish before closing: %s\n", error->message);
  if (pending->timer) {
    g_source_remove(pending->timer);
    pending->timer = 0;
    release(pending);
  }
  close_once(pending);
  release(pending);
}

gboolean on_wait_over(gpointer data) noexcept {
  auto* pending = static_cast<PendingClose*>(data);
  // Cleared first, so that on_page_answered neither removes this source nor drops its hold a
  // second time.
  pending->timer = 0;
  std::fprintf(stderr, "quillory: the page did not answer within %u ms; closing\n", kBeforeCloseWaitMs);
  g_cancellable_cancel(pending->cancellable.get());
  close_once(pending);
  release(pending);
  return G_SOURCE_REMOVE;
}

gboolean on_delete_event(GtkWidget* window, GdkEvent*, gpointer view) noexcept {
  guarded("closing the window", [&] { close_window_after_page(GTK_WINDOW(window), WEBKIT_WEB_VIEW(view)); });
  // TRUE keeps GTK from destroying the window at once; close_once does that later.
  return TRUE;
}

}  // namespace

void close_window_after_page(GtkWindow* window, WebKitWebView* view) {
  // The mark is never cleared, as each close begun ends in the window's destruction.
  if (g_object_get_data(G_OBJECT(window), kClosingKey)) return;
  g_object_set_data(G_OBJECT(window), kClosingKey, GINT_TO_POINTER(1));

  // With `?.` a page that lacks the function, such as the stopped notice, answers at once instead
  // of failing.
  const std::string body = std::string("return await globalThis.") + kBeforeCloseFunction + "?.();";
  auto* pending = new PendingClose{ref_object(window), GObjectPtr<GCancellable>(g_cancellable_new())};
  pending->timer = g_timeout_add(kBeforeCloseWaitMs, on_wait_over, pending);
  webkit_web_view_call_async_javascript_function(view, body.c_str(), -1, nullptr, nullptr, nullptr,
                                                 pending->cancellable.get(), on_page_answered, pending);
}

void guard_window_close(GtkWindow* window, WebKitWebView* view) {
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), view);
}

}  // namespace quillory
