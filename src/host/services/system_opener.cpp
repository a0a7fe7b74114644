/*
 * Opens addresses with the desktop's default handler and shows files through the session bus.
 * Opening answers before it returns, whereas revealing is a chain of asynchronous steps: get the
 * bus, ask the file manager, and fall back to opening the parent folder if either fails. One
 * heap-allocated job travels along that chain and holds the path and the callback until the answer
 * is given.
 */
#include "host/services/system_opener.h"

#include <memory>

#include "glib_ptr.h"
#include "host/callback_guard.h"

namespace quillory {
namespace {

// A file manager implementing org.freedesktop.FileManager1 may take this long
// to start before the folder is opened without it.
constexpr int kShowItemsTimeoutMs = 5000;

// Owned by one step at a time: each callback takes the raw pointer back into a unique_ptr and
// either finishes the job or releases it to the next step.
struct RevealJob {
  std::filesystem::path path;
  SystemOpener::Done done;
};

std::optional<std::string> take_error(GError* error) {
  if (!error) return std::nullopt;
  return take_message(error, {});
}

// The last resort: it opens the folder without selecting the file, and its own error is the one
// reported.
void open_containing_folder(const RevealJob& job) {
  const GMemPtr<gchar> uri(g_filename_to_uri(job.path.parent_path().c_str(), nullptr, nullptr));
  GError* error = nullptr;
  if (uri) g_app_info_launch_default_for_uri(uri.get(), nullptr, &error);
  job.done(take_error(error));
}

void on_items_shown(GObject* bus, GAsyncResult* result, gpointer data) noexcept {
  const std::unique_ptr<RevealJob> job(static_cast<RevealJob*>(data));
  guarded("answering a reveal request", [&] {
    GError* error = nullptr;
    const GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error));
    const GErrorPtr ignored(error);
    // Only the arrival of a reply counts. Any error, a timeout included, leads to the folder
    // instead of to the page.
    if (reply) return job->done(std::nullopt);
    open_containing_folder(*job);
  });
}

void on_session_bus(GObject*, GAsyncResult* result, gpointer data) noexcept {
  std::unique_ptr<RevealJob> job(static_cast<RevealJob*>(data));
  guarded("answering a reveal request", [&] {
    GError* error = nullptr;
    const GObjectPtr<GDBusConnection> bus(g_bus_get_finish(result, &error));
    const GErrorPtr ignored(error);
    if (!bus) return open_containing_folder(*job);
    const GMemPtr<gchar> uri(g_filename_to_uri(job->path.c_str(), nullptr, nullptr));
    GVariantBuilder items;
    g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
    if (uri) g_variant_builder_add(&items, "s", uri.get());
    // ShowItems takes a list of URIs and a startup id, left empty here. The release hands the job
    // to on_items_shown, so it must not be used after this call.
    g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &items, ""), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs, nullptr, on_items_shown, job.release());
  });
}

}  // namespace

void GtkSystemOpener::open_url(const std::string& url, Done done) {
  GError* error = nullptr;
  gtk_show_uri_on_window(parent_(), url.c_str(), GDK_CURRENT_TIME, &error);
  done(take_error(error));
}

void GtkSystemOpener::reveal(const std::filesystem::path& path, Done done) {
  // Returns at once; the job keeps its own copy of the path, since the caller's may be gone when
  // the bus answers.
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_session_bus, new RevealJob{path, std::move(done)});
}

}  // namespace quillory
