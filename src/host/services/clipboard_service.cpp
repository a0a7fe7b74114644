#include "host/services/clipboard_service.h"

#include <gtk/gtk.h>

#include <memory>

#include "glib_ptr.h"
#include "host/callback_guard.h"

namespace quillory {
namespace {

void on_image_received(GtkClipboard*, GdkPixbuf* pixbuf, gpointer data) noexcept {
  // A reply dropped on the way rejects the call.
  const std::unique_ptr<ReplyPtr> reply(static_cast<ReplyPtr*>(data));
  guarded("reading the clipboard's picture", [&] {
    if (!pixbuf) return (*reply)->resolve();
    gchar* raw_buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    if (!gdk_pixbuf_save_to_buffer(pixbuf, &raw_buffer, &size, "png", &error, nullptr))
      return (*reply)->reject(take_message(error, "the picture could not be encoded"));
    const GMemPtr<gchar> buffer(raw_buffer);
    const GMemPtr<gchar> base64(g_base64_encode(reinterpret_cast<const guchar*>(buffer.get()), size));
    (*reply)->resolve(base64.get());
  });
}

}  // namespace

void register_clipboard_service(RouteTable& services) {
  services.add_service("plugin:clipboard|read_image", [](const nlohmann::json&, const ReplyPtr& reply) {
    gtk_clipboard_request_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), on_image_received,
                                new ReplyPtr(reply));
  });
}

}  // namespace quillory
