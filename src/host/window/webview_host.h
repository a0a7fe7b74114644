// The main window and its webview, the WebKit glue around the host's own
// parts: sets up the web context and the app's schemes (answered by
// scheme_answers.h), loads the page once the network can be refused to it
// (remote_content.h), hands the bridge's messages to the router
// (bridge_router.h), keeps the view on the app's origin, makes the window
// when automation asks for it, and delivers host events into the page. GTK
// main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "glib_ptr.h"
#include "host/bridge/bridge_router.h"
#include "host/bridge/event_hub.h"
#include "host/bridge/off_main.h"
#include "host/bridge/route_table.h"
#include "host/startup/app_context.h"
#include "host/window/remote_content.h"

namespace quillory {

class WebviewHost {
 public:
  // With `automation`, the window is made only when a WebDriver session
  // asks for a view; otherwise start() makes it at once.
  // `routes` and `off_main` must outlive the host.
  WebviewHost(const AppContext& ctx, const RouteTable& routes, OffMain& off_main, bool automation);
  ~WebviewHost();
  WebviewHost(const WebviewHost&) = delete;
  WebviewHost& operator=(const WebviewHost&) = delete;

  // Creates the web context; makes the window now or when automation asks.
  // `on_window` runs once, right after the window exists and its page has
  // started loading; an error it returns stops the application.
  void start(std::function<std::string()> on_window);
  // Creates the web context and a view that is never shown, on the
  // interface's page at `path`; there is no window.
  void start_offscreen(std::string_view path);

  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }
  // Null before start().
  WebKitWebContext* web_context() const { return web_context_.get(); }
  EventHub& events() { return events_; }
  // Whether the page may reach the network; the page loads once it is refused.
  RemoteContent& remote_content() { return remote_; }
  const AppContext& context() const { return ctx_; }

 private:
  void create_context();
  WebKitWebView* create_view();
  void create_window(WebKitWebView* view);
  // Loads `uri` in the view now, or once the rules on remote content are ready.
  void load_when_ready(const std::string& uri);
  void on_script_message(JSCValue* value, WebKitScriptMessageReply* reply);

  // GLib calls these; none lets an exception through.
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self) noexcept;
  static void on_image_request(WebKitURISchemeRequest* request, gpointer self) noexcept;
  static gboolean on_script_message_with_reply(WebKitUserContentManager*, JSCValue* message,
                                               WebKitScriptMessageReply* reply, gpointer self) noexcept;
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self) noexcept;
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) noexcept;
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer self) noexcept;
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) noexcept;
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer self) noexcept;
  static void on_view_close(WebKitWebView*, gpointer self) noexcept;

  const AppContext& ctx_;
  const RouteTable& routes_;
  OffMain& off_main_;
  BridgeRouter router_;
  bool automation_;
  std::function<std::string()> on_window_;
  GObjectPtr<WebKitWebContext> web_context_;
  GObjectPtr<WebKitUserContentManager> content_manager_;
  RemoteContent remote_;
  bool rules_ready_ = false;
  // The page to load once the rules are ready.
  std::string pending_uri_;
  GtkWindow* window_ = nullptr;
  // Holds the view of start_offscreen().
  GtkWidget* offscreen_ = nullptr;
  WebKitWebView* view_ = nullptr;
  // Set by the interface's load; cleared while the notice after a stopped
  // web process is shown, so that its "Reload" may load the interface again.
  bool interface_loaded_ = false;
  EventHub events_;
  // Set while the page that replaces a stopped web process loads.
  bool showing_view_stopped_ = false;
  // Declared last, so its handlers go before anything they reach.
  SignalConnections signals_;
};

// The URL of the interface's entry document on its own origin.
std::string app_url(std::string_view path);

}  // namespace quillory
