// Takes file drops from other applications away from the webview, which
// would otherwise offer them to the page as opaque files or navigate to
// them, and hands their paths to the host instead. Drags that start inside
// the view (selected text, links) keep the webview's own handling.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

#include "glib_ptr.h"

namespace quillory {

class FileDropTarget {
 public:
  using OnDrop = std::function<void(std::vector<std::string>)>;
  // Runs `on_drop` on the GTK main thread with the local paths of each drop
  // on `view` that names at least one, until this target goes.
  FileDropTarget(WebKitWebView* view, OnDrop on_drop);
  FileDropTarget(const FileDropTarget&) = delete;
  FileDropTarget& operator=(const FileDropTarget&) = delete;

 private:
  static gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) noexcept;
  static gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                               gpointer self) noexcept;
  static void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection,
                                    guint, guint time, gpointer self) noexcept;

  OnDrop on_drop_;
  GdkDragContext* pending_ = nullptr;  // the drop whose data was requested
  // Last, so the handlers go before what they reach.
  SignalConnections signals_;
};

}  // namespace quillory
