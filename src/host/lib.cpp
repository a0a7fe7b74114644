#include "host/lib.h"

#include <gtk/gtk.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "glib_ptr.h"
#include "host/bridge/bridge_protocol.h"
#include "host/bridge/off_main.h"
#include "host/bridge/route_table.h"
#include "host/callback_guard.h"
#include "host/export/command_line_export.h"
#include "host/export/export_service.h"
#include "host/services/core_services.h"
#include "host/services/native_services.h"
#include "host/services/process_service.h"
#include "host/services/updater_service.h"
#include "host/startup/app_context.h"
#include "host/startup/cli.h"
#include "host/startup/single_instance.h"
#include "host/window/menu_bar.h"
#include "host/window/webview_host.h"
#include "identity.h"

namespace quillory {
namespace {

constexpr std::size_t kContextStackSize = 8 * 1024 * 1024;
constexpr int kFatalStatus = 101;

[[noreturn]] void fatal(const std::string& message) {
  std::cerr << message << "\n";
  std::exit(kFatalStatus);
}

// Builds the context on a thread of its own with an 8 MiB stack, so the
// main thread's stack is never used for it, and waits for it.
AppContext build_context_on_own_thread() {
  struct Job {
    std::optional<AppContext> context;
  } job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackSize);
  pthread_t thread;
  const int rc = pthread_create(
      &thread, &attr,
      [](void* p) noexcept -> void* {
        pthread_setname_np(pthread_self(), "create-context");
        // A failure leaves the context unset, which ends the start.
        guarded("building the application context", [&] { static_cast<Job*>(p)->context = build_app_context(); });
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  pthread_join(thread, nullptr);
  if (!job.context) fatal("failed to create the generated application context");
  return std::move(*job.context);
}

// The name of the one instance this start belongs to. Sessions driven by
// tests stay apart, each on its own, unless a test names a shared key.
std::optional<std::string> instance_id(bool automation) {
  if (!automation) return std::string(identity::kIdentifier);
  const char* key = g_getenv("QUILLORY_INSTANCE_KEY");
  if (!key || !*key) return std::nullopt;
  return test_instance_id(identity::kIdentifier, key);
}

// Where the instance's socket goes: a folder in the user's runtime folder,
// or without one a folder of the user's own in the temporary folder (the
// cache folder GLib would offer instead may be shared over the network).
std::pair<std::filesystem::path, std::string> instance_folder() {
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  if (runtime && g_path_is_absolute(runtime)) return {runtime, std::string(identity::kIdentifier)};
  return {g_get_tmp_dir(), std::string(identity::kIdentifier) + "-" + std::to_string(::geteuid())};
}

// A path handed to the running instance, which has another working folder.
std::string absolute(const std::string& path) {
  const GMemPtr<char> absolute(g_canonicalize_filename(path.c_str(), nullptr));
  return absolute.get();
}

// `quillory --export OUTPUT INPUT`: the interface renders INPUT off screen,
// with no window and without reaching a running instance.
int export_document(const ExportRequest& request, int argc, char** argv) {
  if (const std::optional<std::string> problem = export_refusal(request)) {
    std::cerr << "quillory: " << *problem << "\n";
    return 1;
  }
  WorkerPool workers;
  RouteTable routes;
  const AppContext context = build_context_on_own_thread();
  add_backend_commands(routes, AppHandle{std::string(context.identifier)});
  if (!gtk_init_check(&argc, &argv)) {
    std::cerr << "quillory: cannot open display\n";
    return 1;
  }
  WebviewHost host(context, routes, workers, false);
  register_core_services(routes, host);
  register_export_service(
      routes, workers, [] { return static_cast<GtkWindow*>(nullptr); }, host.remote_content());
  CommandLineExport job(routes, request);
  host.start_offscreen(kExportPage);
  gtk_main();
  return job.status();
}

}  // namespace

int run(int argc, char** argv) {
  // --help and --version answer before any window exists.
  const CommandLine command_line = parse_command_line(argc, argv);
  if (command_line.output) {
    std::cout << *command_line.output;
    return 0;
  }
  if (command_line.export_error) {
    std::cerr << *command_line.export_error << "\n";
    return 1;
  }
  if (command_line.export_request) return export_document(*command_line.export_request, argc, argv);

  const bool automation = g_strcmp0(g_getenv("QUILLORY_AUTOMATION"), "1") == 0;

  // A second start hands its files to the running window and ends, before
  // it touches the stored state or opens a window of its own.
  WebviewHost* running_host = nullptr;
  std::unique_ptr<SingleInstance> instance;
  if (const std::optional<std::string> id = instance_id(automation)) {
    std::vector<std::string> files;
    for (const std::string& path : command_line.cli_open) files.push_back(absolute(path));
    const auto [folder, folder_name] = instance_folder();
    SingleInstance::Claim claim = SingleInstance::claim(
        *id, folder, folder_name, files,
        [&running_host](const std::vector<std::string>& paths) {
          if (!running_host) return;
          for (const std::string& path : paths)
            running_host->events().emit_when_listened(std::string(host_event::kCliOpen), path);
          if (running_host->window()) gtk_window_present(running_host->window());
        },
        true);
    if (claim.handed_over) return 0;
    instance = std::move(claim.instance);
  }

  // Declared before the host, so that leaving waits for the commands still
  // at work (a save) once the window is gone.
  WorkerPool workers;
  RouteTable routes;
  ProcessControl process(argc, argv);
  const AppContext context = build_context_on_own_thread();
  add_backend_commands(routes, AppHandle{std::string(context.identifier)});

  if (!gtk_init_check(&argc, &argv)) fatal("error while running Quillory application: cannot open display");

  WebviewHost host(context, routes, workers, automation);
  running_host = &host;
  register_core_services(routes, host);
  register_updater_service(routes, host.events(), workers,
                           updater_service_config(std::string(context.version), automation));
  NativeServices native(routes, host, process, workers, automation);
  register_export_service(
      routes, workers, [&host] { return host.window(); }, host.remote_content());
  MenuBar menu_bar([&host](const std::string& id) { host.events().emit(host_event::kMenuCommand, id); });
  register_menu_service(routes, [&menu_bar](MenuSections sections) { menu_bar.set_file_menu(std::move(sections)); });

  // The setup step: runs once, right after the main window exists.
  host.start([&]() -> std::string {
    if (command_line.error) std::cerr << *command_line.error << "\n";
    for (const std::string& path : command_line.cli_open)
      host.events().emit_when_listened(std::string(host_event::kCliOpen), path);
    native.attach_to_window();
    GtkWidget* box = gtk_bin_get_child(GTK_BIN(host.window()));
    return menu_bar.install(host.window(), GTK_BOX(box), host.view(), std::string(context.product_name));
  });

  gtk_main();
  running_host = nullptr;
  instance.reset();
  return process.finish();
}

}  // namespace quillory
