/*
 * Answers the page's request for the clipboard picture: the handler starts an asynchronous GTK
 * request, and its callback settles the reply with base64 PNG text, with nothing when there is no
 * picture, or with an encoding error.
 */
#include "host/clipboard_service.h"

#include <gtk/gtk.h>

#include <memory>

namespace quillory {
namespace {

void on_image_received(GtkClipboard*, GdkPixbuf* pixbuf, gpointer data) {
  // Takes back the heap copy made for this request, so every way out of the callback frees it.
  std::unique_ptr<ReplyPtr> reply(static_cast<ReplyPtr*>(data));
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  if (!pixbuf) {
    (*reply)->resolve();
  } else if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", &error, nullptr)) {
    (*reply)->reject(error ? error->message : "the picture could not be encoded");
    if (error) g_error_free(error);
  } else {
    gchar* base64 = g_base64_encode(reinterpret_cast<const guchar*>(buffer), size);
    (*reply)->resolve(base64);
    g_free(base64);
    g_free(buffer);
  }
}

}  // namespace

void register_clipboard_service(ServiceRegistry& services) {
  services.add("plugin:clipboard|read_image", [](const nlohmann::json&, const ReplyPtr& reply) {
    gtk_clipboard_request_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), on_image_received,
                                new ReplyPtr(reply));
  });
}

}  // namespace quillory
