/*
 * Handles a file drop in three signals that share one DropTarget. The motion handler accepts the
 * drag, the drop handler asks for the URI list and remembers the drag context, and the data
 * handler recognises that context, finishes the drag and delivers the paths. Drags that
 * is_external_file_drag turns down fall through to the webview.
 */
#include "host/file_drop_target.h"

#include <iostream>

#include "host/file_drop.h"

namespace quillory {
namespace {

struct DropTarget {
  std::function<void(std::vector<std::string>)> on_drop;
  GdkDragContext* pending = nullptr;  // the drop whose data was requested
};

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

// A drag from another application that offers a URI list. These handlers
// run before the webview's own, and returning TRUE from them keeps the
// webview from seeing the drag at all.
bool is_external_file_drag(GdkDragContext* context) {
  // GTK knows the source widget only when the drag began in this same application.
  if (gtk_drag_get_source_widget(context)) return false;
  for (GList* it = gdk_drag_context_list_targets(context); it; it = it->next)
    if (GDK_POINTER_TO_ATOM(it->data) == uri_list_atom()) return true;
  return false;
}

gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (!is_external_file_drag(context)) return FALSE;
  // Copy is preferred whenever it is offered: a source that allows copy and move but suggests move
  // is still answered with copy.
  const GdkDragAction offered = gdk_drag_context_get_actions(context);
  gdk_drag_status(context,
                  (offered & GDK_ACTION_COPY) ? GDK_ACTION_COPY : gdk_drag_context_get_suggested_action(context), time);
  return TRUE;
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer data) {
  if (!is_external_file_drag(context)) return FALSE;
  // The data arrives in a later signal, so the context is kept to tell this request from others on
  // the same widget.
  static_cast<DropTarget*>(data)->pending = context;
  gtk_drag_get_data(widget, context, uri_list_atom(), time);
  return TRUE;
}

void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint,
                           guint time, gpointer data) {
  auto* target = static_cast<DropTarget*>(data);
  // Data that was not requested here is left for the webview's own handler.
  if (context != target->pending) return;
  target->pending = nullptr;
  g_signal_stop_emission_by_name(widget, "drag-data-received");

  std::vector<std::string> uris;
  if (gchar** list = gtk_selection_data_get_uris(selection)) {
    for (gchar** it = list; *it; ++it) uris.emplace_back(*it);
    g_strfreev(list);
  }
  std::vector<std::string> paths = dropped_paths(uris);
  // With no usable path the drop is reported as failed. The FALSE for deletion tells the source to
  // keep its files, even after a move.
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
  if (paths.empty()) return;
  // An exception must not unwind through GTK's C code, which called this handler.
  try {
    target->on_drop(std::move(paths));
  } catch (const std::exception& e) {
    std::cerr << "quillory: delivering dropped files failed: " << e.what() << "\n";
  }
}

}  // namespace

void install_file_drop_target(WebKitWebView* view, std::function<void(std::vector<std::string>)> on_drop) {
  auto* target = new DropTarget{std::move(on_drop)};
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), target);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), target);
  // One of the three connections carries the delete, so the shared target is freed once, when the
  // view drops its handlers.
  g_signal_connect_data(
      view, "drag-data-received", G_CALLBACK(on_drag_data_received), target,
      [](gpointer data, GClosure*) { delete static_cast<DropTarget*>(data); }, GConnectFlags{});
}

}  // namespace quillory
