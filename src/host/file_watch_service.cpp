/*
 * Keeps one GFileMonitor per watched path and counts how many callers asked for it. watch creates
 * the entry or raises its count, unwatch lowers it, and the last unwatch erases the entry, whose
 * Release deleter shuts the monitor down. File events reach notify_ with the path as it was first
 * given.
 */
#include "host/file_watch_service.h"

#include <stdexcept>

#include "host/service_args.h"

namespace quillory {

using nlohmann::json;

struct FileWatchService::Watch {
  FileWatchService* owner;
  std::string path;
  GFileMonitor* monitor = nullptr;
  int count = 1;
};

void FileWatchService::Release::operator()(Watch* watch) const {
  if (watch->monitor) {
    // Disconnected before the watch is deleted, because the handler holds a raw pointer to it.
    g_signal_handlers_disconnect_by_data(watch->monitor, watch);
    g_file_monitor_cancel(watch->monitor);
    g_object_unref(watch->monitor);
  }
  delete watch;
}

void FileWatchService::watch(const std::string& path) {
  auto it = watches_.find(path);
  if (it != watches_.end()) {
    ++it->second->count;
    return;
  }
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  // Moves are reported as such, so a file replaced by renaming another over
  // it, as editors and this program save, counts as a change of the file.
  GFileMonitor* monitor = g_file_monitor_file(file, G_FILE_MONITOR_WATCH_MOVES, nullptr, &error);
  g_object_unref(file);
  if (!monitor) {
    // The text is copied before the error that owns it is freed.
    const std::string message = error ? error->message : "cannot watch " + path;
    if (error) g_error_free(error);
    throw std::runtime_error(message);
  }
  // The entry owns the monitor from here, so a failed insertion still releases it. The handler can
  // keep the raw pointer because moving the unique_ptr into the map does not move the Watch
  // itself.
  std::unique_ptr<Watch, Release> entry(new Watch{this, path, monitor, 1});
  g_signal_connect(monitor, "changed",
                   G_CALLBACK(+[](GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data) noexcept {
                     // Changes of attributes such as permissions, and a coming unmount, do not
                     // count as a change of the file.
                     if (event == G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED || event == G_FILE_MONITOR_EVENT_PRE_UNMOUNT)
                       return;
                     auto* self = static_cast<Watch*>(data);
                     try {
                       self->owner->notify_(self->path);
                     } catch (...) {
                     }
                   }),
                   entry.get());
  watches_.emplace(path, std::move(entry));
}

void FileWatchService::unwatch(const std::string& path) {
  auto it = watches_.find(path);
  if (it == watches_.end()) return;
  // After two watches of a path the first unwatch leaves a count of 1 and the monitor running; the
  // second removes it.
  if (--it->second->count <= 0) watches_.erase(it);
}

void register_file_watch_service(ServiceRegistry& services, FileWatchService& watcher) {
  // The routes hold the watcher by reference, so it must outlive them. When watch throws, the
  // resolve below is not reached.
  services.add("plugin:files|watch", [&watcher](const json& args, const ReplyPtr& reply) {
    watcher.watch(service_args::required_string(args, "watch", "path"));
    reply->resolve();
  });
  services.add("plugin:files|unwatch", [&watcher](const json& args, const ReplyPtr& reply) {
    watcher.unwatch(service_args::required_string(args, "unwatch", "path"));
    reply->resolve();
  });
}

}  // namespace quillory
