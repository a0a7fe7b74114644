/*
 * Opens addresses and shows files in the file manager through GTK and GIO. A reveal is a chain of
 * callbacks: get the session bus, call ShowItems, and if either step fails, open the parent folder
 * instead. One heap-allocated job passes along the chain as user data and is answered at its end,
 * whereas open_url answers before it returns.
 */
#include "host/system_opener.h"

#include <memory>

namespace quillory {
namespace {

// A file manager implementing org.freedesktop.FileManager1 may take this long
// to start before the folder is opened without it.
constexpr int kShowItemsTimeoutMs = 5000;

struct RevealJob {
  std::filesystem::path path;
  SystemOpener::Done done;
};

// Answers the job from a GIO callback, where no exception may escape.
void finish(const RevealJob& job, std::optional<std::string> error) noexcept {
  try {
    job.done(std::move(error));
  } catch (...) {
    g_warning("answering a reveal request failed");
  }
}

// Takes ownership of the error and frees it; null stands for success and becomes an empty
// optional.
std::optional<std::string> take_error(GError* error) {
  if (!error) return std::nullopt;
  std::string message = error->message;
  g_error_free(error);
  return message;
}

void open_containing_folder(std::unique_ptr<RevealJob> job) {
  gchar* uri = g_filename_to_uri(job->path.parent_path().c_str(), nullptr, nullptr);
  GError* error = nullptr;
  if (uri) g_app_info_launch_default_for_uri(uri, nullptr, &error);
  g_free(uri);
  finish(*job, take_error(error));
}

void on_items_shown(GObject* bus, GAsyncResult* result, gpointer data) {
  // Takes back the job released with the call, so every way out frees it.
  std::unique_ptr<RevealJob> job(static_cast<RevealJob*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (reply) {
    g_variant_unref(reply);
    finish(*job, std::nullopt);
    return;
  }
  // This error is dropped, since the job's answer now depends on opening the folder.
  g_error_free(error);
  open_containing_folder(std::move(job));
}

void on_session_bus(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<RevealJob> job(static_cast<RevealJob*>(data));
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  if (!bus) {
    g_error_free(error);
    open_containing_folder(std::move(job));
    return;
  }
  gchar* uri = g_filename_to_uri(job->path.c_str(), nullptr, nullptr);
  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
  if (uri) g_variant_builder_add(&items, "s", uri);
  g_free(uri);
  // on_items_shown gets the job whether the call succeeds, fails or times out. The pending call
  // keeps its own reference to the connection, so bus can be released right after.
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &items, ""), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs, nullptr, on_items_shown, job.release());
  g_object_unref(bus);
}

}  // namespace

void GtkSystemOpener::open_url(const std::string& url, Done done) {
  GError* error = nullptr;
  gtk_show_uri_on_window(parent_(), url.c_str(), GDK_CURRENT_TIME, &error);
  done(take_error(error));
}

void GtkSystemOpener::reveal(const std::filesystem::path& path, Done done) {
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_session_bus, new RevealJob{path, std::move(done)});
}

}  // namespace quillory
