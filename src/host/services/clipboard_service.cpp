/*
 * Answers whether the clipboard holds a picture and saves that picture beside a document. A save
 * travels as one PictureSave, handed from callback to callback, with the reply inside it. PNG
 * bytes go straight to save; when there are none, GTK decodes whatever picture it can and a worker
 * encodes it as PNG first. GTK's callbacks and the answers belong to the main thread, the encoding
 * and writing to the workers.
 */
#include "host/services/clipboard_service.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "files/image_files.h"
#include "files/picture_assets.h"
#include "glib_ptr.h"
#include "host/bridge/service_args.h"
#include "host/callback_guard.h"

namespace quillory {
namespace {

// One paste on its way from the clipboard to the assets folder.
struct PictureSave {
  std::string document_path;
  std::string name;
  // Borrowed from register_clipboard_service, not owned by the job.
  OffMain* workers = nullptr;
  ReplyPtr reply;
};

GtkClipboard* clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

// Copies `bytes` beside the document on a worker and answers the name used.
void save(std::unique_ptr<PictureSave> job, std::shared_ptr<const std::string> bytes) {
  // Shared by the worker, which fills it, and the completion, which reads it. It starts as an
  // error, so it cannot pass for a saved picture before it is assigned.
  auto result = std::make_shared<Result<std::string>>(Error{"the picture was not saved"});
  // Both lambdas need the job, so it travels as a raw pointer until the completion takes ownership
  // again.
  PictureSave* held = job.release();
  held->workers->run([held, bytes, result] { *result = add_picture(held->document_path, held->name, *bytes); },
                     [held, result] {
                       const std::unique_ptr<PictureSave> owned(held);
                       if (result->ok())
                         owned->reply->resolve(result->value());
                       else
                         owned->reply->reject(result->error());
                     },
                     AtExit::kFinish);
}

// A picture the clipboard holds in another form than PNG, decoded by GTK:
// encoded as PNG on a worker.
void on_image_received(GtkClipboard*, GdkPixbuf* pixbuf, gpointer data) noexcept {
  // Owned from the first line, so an early return or an exception frees the job and lets go of its
  // reply.
  std::unique_ptr<PictureSave> job(static_cast<PictureSave*>(data));
  guarded("reading the clipboard's picture", [&] {
    // GTK passes null when it could not supply a picture; the page then gets null, not an error.
    if (!pixbuf) return job->reply->resolve();
    // GTK's own reference is only good during this callback, so the worker gets one that lasts
    // until its lambda is gone.
    const std::shared_ptr<GdkPixbuf> held(ref_object(pixbuf).release(), g_object_unref);
    auto bytes = std::make_shared<std::string>();
    auto error = std::make_shared<std::string>();
    PictureSave* saving = job.release();
    // Abandoned at exit, unlike the write in save, because no file has been touched yet.
    saving->workers->run(
        [held, bytes, error] {
          gchar* buffer = nullptr;
          gsize size = 0;
          GError* raw = nullptr;
          if (!gdk_pixbuf_save_to_buffer(held.get(), &buffer, &size, "png", &raw, nullptr)) {
            *error = take_message(raw, "the picture could not be encoded");
            return;
          }
          const GMemPtr<gchar> owned(buffer);
          bytes->assign(buffer, size);
        },
        [saving, bytes, error] {
          std::unique_ptr<PictureSave> encoded(saving);
          // An empty text stands for success. The size can be checked only now, since the PNG's
          // length is unknown until it is encoded.
          if (!error->empty()) return encoded->reply->reject(*error);
          if (bytes->size() > kMaxImageBytes) return encoded->reply->reject(picture_too_big_text(bytes->size()));
          save(std::move(encoded), bytes);
        },
        AtExit::kAbandon);
  });
}

// The clipboard's PNG bytes as they were copied: nothing is decoded.
void on_png_received(GtkClipboard*, GtkSelectionData* selection, gpointer data) noexcept {
  std::unique_ptr<PictureSave> job(static_cast<PictureSave*>(data));
  guarded("reading the clipboard's picture", [&] {
    const gint length = selection ? gtk_selection_data_get_length(selection) : -1;
    // GTK reports -1 when the clipboard offers no PNG. The job then passes to on_image_received,
    // which owns it from there.
    if (length <= 0) {
      gtk_clipboard_request_image(clipboard(), on_image_received, job.release());
      return;
    }
    const auto size = static_cast<std::size_t>(length);
    // Checked before the copy below, so an oversized picture is not duplicated in memory.
    if (size > kMaxImageBytes) return job->reply->reject(picture_too_big_text(size));
    const guchar* raw = gtk_selection_data_get_data(selection);
    // The selection's bytes belong to GTK and end with this callback, hence the copy.
    save(std::move(job), std::make_shared<const std::string>(reinterpret_cast<const char*>(raw), size));
  });
}

void on_targets_received(GtkClipboard*, GdkAtom* targets, gint count, gpointer data) noexcept {
  const std::unique_ptr<ReplyPtr> reply(static_cast<ReplyPtr*>(data));
  guarded("reading the clipboard's kinds",
          [&] { (*reply)->resolve(targets != nullptr && gtk_targets_include_image(targets, count, FALSE)); });
}

}  // namespace

void register_clipboard_service(RouteTable& services, OffMain& workers) {
  services.add_service("plugin:clipboard|has_image", [](const nlohmann::json&, const ReplyPtr& reply) {
    // GTK carries a single pointer to its callback, so the shared reply is boxed on the heap;
    // on_targets_received deletes the box.
    gtk_clipboard_request_targets(clipboard(), on_targets_received, new ReplyPtr(reply));
  });
  services.add_service("plugin:clipboard|save_image", [&workers](const nlohmann::json& args, const ReplyPtr& reply) {
    auto job = std::make_unique<PictureSave>(
        PictureSave{service_args::required_string(args, "save_image", "document_path"),
                    service_args::required_string(args, "save_image", "name"), &workers, reply});
    // From here on_png_received owns the job.
    gtk_clipboard_request_contents(clipboard(), gdk_atom_intern_static_string("image/png"), on_png_received,
                                   job.release());
  });
}

}  // namespace quillory
