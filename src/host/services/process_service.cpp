/*
 * Carries out the page's requests to quit or restart in two stages. A call first records the wish
 * in the control object, answers the page and queues the end of the event loop; once the loop has
 * ended, finish() reads the record and either returns a status or replaces the process with a
 * fresh run. When several requests arrive before that, the last one decides.
 */
#include "host/services/process_service.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>

#include "host/bridge/service_args.h"

namespace quillory {
namespace {

using nlohmann::json;

constexpr std::string_view kDeletedSuffix = " (deleted)";

// The window and its view are destroyed only after the call's dispatch, so
// no WebKit signal handler is still running on them.
void end_soon(const std::function<void()>& end_event_loop) {
  // The copy lives on the heap because it runs after this function has returned; GLib calls the
  // deleter below when the source is removed.
  auto* pending = new std::function<void()>(end_event_loop);
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        // One run is enough, and removing the source also frees the copy.
        return G_SOURCE_REMOVE;
      },
      pending, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

std::string read_exe_link() {
  std::vector<char> buffer(4096);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink() neither ends the text with a null nor reports truncation, so a result that fills
  // the buffer may be cut short and is treated as unreadable.
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace

ProcessControl::ProcessControl(int argc, const char* const* argv) : argv_(argv, argv + argc) {}

// Clears an earlier restart request, so the later exit wins.
void ProcessControl::request_exit(int status) {
  status_ = status;
  restart_ = false;
}

void ProcessControl::request_restart() { restart_ = true; }

int ProcessControl::finish() const {
  if (!restart_) return status_;
  const char* appimage = g_getenv("APPIMAGE");
  const std::filesystem::path target = restart_target(read_exe_link(), appimage ? appimage : "");
  std::vector<char*> args;
  // execv() wants non-const pointers but leaves the strings alone; they stay owned by `argv_`.
  for (const std::string& a : argv_) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // On success the process image is replaced and nothing below runs.
  execv(target.c_str(), args.data());
  std::cerr << "quillory: could not restart " << target << ": " << std::strerror(errno) << "\n";
  return 1;
}

std::filesystem::path restart_target(std::string_view exe_link, std::string_view appimage) {
  if (!appimage.empty()) return std::filesystem::path(appimage);
  // When the name could not be read, the link itself can still be executed.
  if (exe_link.empty()) return "/proc/self/exe";
  // "/usr/bin/quillory (deleted)" becomes "/usr/bin/quillory".
  if (exe_link.ends_with(kDeletedSuffix)) exe_link.remove_suffix(kDeletedSuffix.size());
  return std::filesystem::path(exe_link);
}

void register_process_service(RouteTable& services, ProcessControl& control, std::function<void()> end_event_loop) {
  // A second request before the loop has ended changes what happens after
  // it, but the window is closed only once.
  auto end_once = [ended = std::make_shared<bool>(false), end_event_loop] {
    // Both handlers hold copies of this closure that share one flag, so an exit followed by a
    // restart still ends the loop once.
    if (*ended) return;
    *ended = true;
    end_soon(end_event_loop);
  };
  services.add_service("plugin:process|exit", [&control, end_once](const json& args, const ReplyPtr& reply) {
    // The code is read before anything is recorded, so a mistyped one leaves the control object
    // and the loop as they were.
    control.request_exit(service_args::optional_int(args, "exit", "code").value_or(0));
    reply->resolve();
    end_once();
  });
  services.add_service("plugin:process|restart", [&control, end_once](const json&, const ReplyPtr& reply) {
    control.request_restart();
    reply->resolve();
    end_once();
  });
}

}  // namespace quillory
