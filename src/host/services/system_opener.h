// The opener's system side on a GTK desktop: addresses go to the default
// handler of their scheme (the desktop's MIME associations); a file is shown
// through the file manager's D-Bus interface, or, when no file manager
// answers there, its folder is opened with the default folder handler.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "host/services/opener_service.h"

namespace quillory {

class GtkSystemOpener : public SystemOpener {
 public:
  // `parent` yields the main window, or null before it exists.
  explicit GtkSystemOpener(std::function<GtkWindow*()> parent) : parent_(std::move(parent)) {}

  void open_url(const std::string& url, Done done) override;
  void reveal(const std::filesystem::path& path, Done done) override;

 private:
  std::function<GtkWindow*()> parent_;
};

}  // namespace quillory
