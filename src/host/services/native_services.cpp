/*
 * Wires the native services to the host's window, view and events. The constructor registers the
 * routes, with callbacks that look the window up at each call, so it can run before a window
 * exists. What needs the view itself waits for attach_to_window. The presenters, the opener and
 * the file watcher are members because the routes go on using them after construction.
 */
#include "host/services/native_services.h"

#include "host/bridge/bridge_protocol.h"
#include "host/dialogs/dialog_service.h"
#include "host/services/clipboard_service.h"
#include "host/services/opener_service.h"
#include "host/services/path_service.h"
#include "host/services/spelling_service.h"
#include "host/services/window_service.h"
#include "host/window/file_drop.h"
#include "host/window/window_close.h"

namespace quillory {

NativeServices::NativeServices(RouteTable& services, WebviewHost& host, ProcessControl& process, OffMain& workers,
                               bool automation)
    : host_(host),
      gtk_dialogs_([&host] { return host.window(); }),
      opener_([&host] { return host.window(); }),
      file_watch_([&host](const std::string& path) {
        host.events().emit(host_event::kFileChanged, {{"path", path}});
      }) {
  register_process_service(services, process, [&host] {
    // With a window, the exit goes through the page first; without one there is nothing to close,
    // so the main loop is ended directly.
    if (host.window()) {
      close_window_after_page(host.window(), host.view());
    } else {
      gtk_main_quit();
    }
  });

  const char* script = g_getenv("QUILLORY_TEST_DIALOG_RESPONSES");
  // The variable counts only in automation mode, so an ordinary run shows real dialogs even when
  // it is set. An empty value is the same as none.
  if (automation && script && *script) {
    const char* log = g_getenv("QUILLORY_TEST_DIALOG_LOG");
    // Also receives the GTK presenter, which is declared earlier in the class and so is destroyed
    // after it.
    scripted_dialogs_ = std::make_unique<ScriptedDialogPresenter>(
        script, log && *log ? std::optional<std::filesystem::path>(log) : std::nullopt, gtk_dialogs_);
    register_dialog_service(services, *scripted_dialogs_);
  } else {
    register_dialog_service(services, gtk_dialogs_);
  }

  register_opener_service(services, opener_);
  register_window_service(services, WindowTitle{
                                        [&host](const std::string& title) {
                                          // Without a window the new title is dropped silently.
                                          if (host.window()) gtk_window_set_title(host.window(), title.c_str());
                                        },
                                        [&host]() -> std::string {
                                          const char* title =
                                              host.window() ? gtk_window_get_title(host.window()) : nullptr;
                                          // GTK returns null for a window with no title, and a
                                          // std::string must not be built from null.
                                          return title ? title : "";
                                        },
                                    });
  register_path_service(services);
  register_spelling_service(services, [&host] { return host.web_context(); });
  register_clipboard_service(services, workers);
  register_file_watch_service(services, file_watch_);
}

void NativeServices::attach_to_window() {
  attach_text_field_menu(host_.view(), signals_);
  // The handler holds `this`, so the object must stay at its address while the drop target lives.
  drop_target_ = std::make_unique<FileDropTarget>(host_.view(), [this](std::vector<std::string> paths) {
    host_.events().emit(host_event::kDragDrop, drag_drop_payload(paths));
  });
}

}  // namespace quillory
