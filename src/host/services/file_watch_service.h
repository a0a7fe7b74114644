// Watches the files of the open documents for changes made by other
// programs: "plugin:files|watch" and "plugin:files|unwatch" {path}, and
// the event "quillory://file-changed" {path} whenever something happens to
// a watched file (written, replaced, deleted, moved away or back). The
// event says only that the page should look again; what changed is for the
// page to find out. A path watched twice is unwatched by two calls. GTK
// main thread only.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "host/bridge/route_table.h"

namespace quillory {

class FileWatchService {
 public:
  using Notify = std::function<void(const std::string& path)>;
  explicit FileWatchService(Notify notify) : notify_(std::move(notify)) {}
  FileWatchService(const FileWatchService&) = delete;
  FileWatchService& operator=(const FileWatchService&) = delete;

  // Fails with the system's text when the path cannot be watched.
  void watch(const std::string& path);
  void unwatch(const std::string& path);

 private:
  struct Watch;
  struct Release {
    void operator()(Watch* watch) const;
  };
  Notify notify_;
  std::map<std::string, std::unique_ptr<Watch, Release>, std::less<>> watches_;
};

void register_file_watch_service(RouteTable& services, FileWatchService& watcher);

}  // namespace quillory
