/*
 * Claims file drags on the view through three GTK signals: drag-motion accepts the drag, drag-drop
 * asks for the URI list, and drag-data-received turns the answer into paths for on_drop_. Drags it
 * does not claim fall through to the webview's handlers. pending_ links the last two steps, so
 * data that was requested for another drag is left alone.
 */
#include "host/window/file_drop_target.h"

#include "host/callback_guard.h"
#include "host/window/file_drop.h"

namespace quillory {
namespace {

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

// A drag from another application that offers a URI list. These handlers
// run before the webview's own, and returning TRUE from them keeps the
// webview from seeing the drag at all.
bool is_external_file_drag(GdkDragContext* context) {
  // The source widget is null when the drag began in another application.
  if (gtk_drag_get_source_widget(context)) return false;
  for (GList* it = gdk_drag_context_list_targets(context); it; it = it->next)
    if (GDK_POINTER_TO_ATOM(it->data) == uri_list_atom()) return true;
  return false;
}

}  // namespace

FileDropTarget::FileDropTarget(WebKitWebView* view, OnDrop on_drop) : on_drop_(std::move(on_drop)) {
  signals_.connect(view, "drag-motion", G_CALLBACK(on_drag_motion), this);
  signals_.connect(view, "drag-drop", G_CALLBACK(on_drag_drop), this);
  signals_.connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), this);
}

gboolean FileDropTarget::on_drag_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time,
                                        gpointer) noexcept {
  if (!is_external_file_drag(context)) return FALSE;
  const GdkDragAction offered = gdk_drag_context_get_actions(context);
  // Copy is preferred, so the source keeps its file; for a move-only drag the source's suggested
  // action is used.
  gdk_drag_status(context,
                  (offered & GDK_ACTION_COPY) ? GDK_ACTION_COPY : gdk_drag_context_get_suggested_action(context), time);
  return TRUE;
}

gboolean FileDropTarget::on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                                      gpointer self) noexcept {
  if (!is_external_file_drag(context)) return FALSE;
  // Set before the request, so the reply is recognised however soon it arrives.
  static_cast<FileDropTarget*>(self)->pending_ = context;
  gtk_drag_get_data(widget, context, uri_list_atom(), time);
  return TRUE;
}

void FileDropTarget::on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                           GtkSelectionData* selection, guint, guint time, gpointer self_ptr) noexcept {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  if (context != self->pending_) return;
  self->pending_ = nullptr;
  // Without this the webview's own handler would receive the data as well.
  g_signal_stop_emission_by_name(widget, "drag-data-received");

  // The drop is finished whatever happens to its paths.
  bool finished = false;
  guarded("delivering dropped files", [&] {
    std::vector<std::string> uris;
    if (const GStrvPtr list{gtk_selection_data_get_uris(selection)}) {
      for (gchar** it = list.get(); *it; ++it) uris.emplace_back(*it);
    }
    std::vector<std::string> paths = dropped_paths(uris);
    // Finishing comes before the callback, so a slow or throwing on_drop_ does not hold up the
    // source, and the flag prevents a second finish below. A drop with no local path is reported
    // as failed.
    gtk_drag_finish(context, !paths.empty(), FALSE, time);
    finished = true;
    if (!paths.empty()) self->on_drop_(std::move(paths));
  });
  if (!finished) gtk_drag_finish(context, FALSE, FALSE, time);
}

}  // namespace quillory
