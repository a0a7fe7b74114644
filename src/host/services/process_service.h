// Ending and restarting the application at the page's request. Both close
// the main window so the event loop ends as it does when the user closes
// it; run() then ends with the requested status or starts the program
// again in the same process.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/bridge/route_table.h"

namespace quillory {

class ProcessControl {
 public:
  // Copies the arguments as the program was started, before GTK takes its
  // own options out of them.
  ProcessControl(int argc, const char* const* argv);

  void request_exit(int status);
  void request_restart();

  // Called once the event loop has ended. For a restart, executes the
  // program again with the same arguments and returns only when that fails
  // (with a failure status, after telling standard error why); otherwise
  // returns the requested exit status, 0 by default.
  int finish() const;

 private:
  std::vector<std::string> argv_;
  int status_ = 0;
  bool restart_ = false;
};

// The file a restart executes: inside an AppImage (`appimage` is $APPIMAGE)
// the image itself; otherwise the running executable as `exe_link` (the
// target of /proc/self/exe) names it. When an update has replaced that file
// the link reads "<path> (deleted)"; the new file at <path> is the one to run.
std::filesystem::path restart_target(std::string_view exe_link, std::string_view appimage);

// "plugin:process|exit" {code} and "plugin:process|restart". Both answer the
// call, then run `end_event_loop` from the main loop once the call's
// dispatch has returned. `control` must outlive the registry.
void register_process_service(RouteTable& services, ProcessControl& control, std::function<void()> end_event_loop);

}  // namespace quillory
