/*
 * Keeps one file monitor for each watched path and counts how many calls asked for it. The first
 * watch creates the monitor, and the unwatch that brings the count to zero erases the entry, whose
 * deleter stops it. Changes reach the page through notify_.
 */
#include "host/services/file_watch_service.h"

#include <stdexcept>

#include "glib_ptr.h"
#include "host/bridge/service_args.h"
#include "host/callback_guard.h"

namespace quillory {

using nlohmann::json;

// GLib holds this object's address as handler data, so it lives on the heap and stays put while
// the map changes.
struct FileWatchService::Watch {
  FileWatchService* owner;
  std::string path;
  GObjectPtr<GFileMonitor> monitor;
  int count = 1;
};

void FileWatchService::Release::operator()(Watch* watch) const {
  // The handler goes first, so no event can reach the Watch once it is deleted.
  g_signal_handlers_disconnect_by_data(watch->monitor.get(), watch);
  g_file_monitor_cancel(watch->monitor.get());
  delete watch;
}

void FileWatchService::watch(const std::string& path) {
  auto it = watches_.find(path);
  if (it != watches_.end()) {
    ++it->second->count;
    return;
  }
  const GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GError* error = nullptr;
  // Moves are reported as such, so a file replaced by renaming another over
  // it, as editors and this program save, counts as a change of the file.
  GObjectPtr<GFileMonitor> monitor(g_file_monitor_file(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, &error));
  // Nothing has been stored yet, so a path that failed can be tried again.
  if (!monitor) throw std::runtime_error(take_message(error, "cannot watch " + path));
  GFileMonitor* watched = monitor.get();
  std::unique_ptr<Watch, Release> entry(new Watch{this, path, std::move(monitor), 1});
  g_signal_connect(watched, "changed",
                   G_CALLBACK(+[](GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data) noexcept {
                     // Neither event means a change to the file itself. The others all pass, so a
                     // single save may be reported more than once.
                     if (event == G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED || event == G_FILE_MONITOR_EVENT_PRE_UNMOUNT)
                       return;
                     auto* self = static_cast<Watch*>(data);
                     guarded("reporting a changed file", [&] { self->owner->notify_(self->path); });
                   }),
                   entry.get());
  watches_.emplace(path, std::move(entry));
}

void FileWatchService::unwatch(const std::string& path) {
  auto it = watches_.find(path);
  if (it == watches_.end()) return;
  // After two watches the first unwatch leaves 1 and the monitor running; the second reaches 0 and
  // ends it.
  if (--it->second->count <= 0) watches_.erase(it);
}

void register_file_watch_service(RouteTable& services, FileWatchService& watcher) {
  services.add_service("plugin:files|watch", [&watcher](const json& args, const ReplyPtr& reply) {
    watcher.watch(service_args::required_string(args, "watch", "path"));
    reply->resolve();
  });
  services.add_service("plugin:files|unwatch", [&watcher](const json& args, const ReplyPtr& reply) {
    watcher.unwatch(service_args::required_string(args, "unwatch", "path"));
    reply->resolve();
  });
}

}  // namespace quillory
