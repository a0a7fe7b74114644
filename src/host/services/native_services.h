// The host's native services for the page, owned together: process exit and
// restart, the dialogs, the opener, the window title, per-user paths and the
// text-field menu, spell checking, the watch on open files, plus the file-drop target that feeds the drag-drop
// event. In automation mode, dialogs may be answered from the script named
// by QUILLORY_TEST_DIALOG_RESPONSES (see scripted_dialog_presenter.h), with
// the requests logged to QUILLORY_TEST_DIALOG_LOG.
#pragma once

#include <memory>

#include "host/bridge/route_table.h"
#include "host/dialogs/gtk_dialog_presenter.h"
#include "host/dialogs/scripted_dialog_presenter.h"
#include "host/services/file_watch_service.h"
#include "host/services/process_service.h"
#include "host/services/system_opener.h"
#include "host/window/context_menu_service.h"
#include "host/window/file_drop_target.h"
#include "host/window/webview_host.h"

namespace quillory {

class NativeServices {
 public:
  // Registers the services with `services`; all three must outlive this.
  // `workers` must outlive the services.
  NativeServices(RouteTable& services, WebviewHost& host, ProcessControl& process, OffMain& workers, bool automation);

  // Connects what needs the view; call once the main window exists.
  void attach_to_window();

 private:
  WebviewHost& host_;
  GtkDialogPresenter gtk_dialogs_;
  std::unique_ptr<ScriptedDialogPresenter> scripted_dialogs_;
  GtkSystemOpener opener_;
  FileWatchService file_watch_;
  std::unique_ptr<FileDropTarget> drop_target_;
  // Declared last, so its handlers go before anything they reach.
  SignalConnections signals_;
};

}  // namespace quillory
