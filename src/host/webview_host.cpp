#include "host/webview_host.h"

#include <libsoup/soup.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#include "bridge/commands.h"
#include "bridge/error_texts.h"
#include "host/bridge_protocol.h"
#include "host/callback_guard.h"
#include "glib_ptr.h"
#include "host/view_stopped_page.h"
#include "host/window_close.h"
#include "files/user_dirs.h"
#include "files/image_files.h"

namespace quillory {
namespace {

using nlohmann::json;

// Scripts come only from the app's own files; a document's markup may show
// images from anywhere but can never load or run code or frames.
constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob: https: http: local-image:; font-src 'self' data:; connect-src 'self'; "
    "frame-src 'none'; child-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'";

bool on_app_origin(const char* uri) {
  if (!uri) return false;
  const std::string prefix = std::string(bridge_protocol::kOrigin) + "/";
  return std::strncmp(uri, prefix.c_str(), prefix.size()) == 0;
}

// A picture is shown, never run: an SVG answered here may load nothing and
// run no script even if something were to open it as a page.
// Where the notice shown after the web process stopped stands.
constexpr std::string_view kViewStoppedPath = "view-stopped";

constexpr const char* kImagePolicy = "default-src 'none'; style-src 'unsafe-inline'; img-src data:; sandbox";

void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* message) {
  const GErrorPtr error(g_error_new_literal(G_IO_ERROR, code, message));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void finish_with_bytes(WebKitURISchemeRequest* request, std::string body_bytes, const std::string& content_type,
                       const char* policy, bool cacheable) {
  auto* body = new std::string(std::move(body_bytes));
  const GBytesPtr bytes(g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) noexcept { delete static_cast<std::string*>(p); }, body));
  const GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  const GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Once headers are set they replace the content type given above, and with
  // nosniff a style sheet without its type is refused.
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", policy);
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (!cacheable) soup_message_headers_append(headers, "Cache-Control", "no-store");
  // The response takes the headers over.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// The path a request on one of the app's schemes names, when its host is the
// app's own; the path stays percent-encoded.
std::optional<std::string> own_path(WebKitURISchemeRequest* request) {
  const GUriPtr uri(g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr));
  if (!uri || g_strcmp0(g_uri_get_host(uri.get()), "localhost") != 0) return std::nullopt;
  return g_uri_get_path(uri.get());
}

// Reads a picture on a worker thread, so a large file never stalls the
// window, and answers on the main thread.
void read_image_in_thread(GTask* task, gpointer, gpointer path, GCancellable*) noexcept {
  try {
    auto image = std::make_unique<Result<ImageFile>>(read_image_file(*static_cast<std::string*>(path)));
    g_task_return_pointer(task, image.release(), [](gpointer p) noexcept { delete static_cast<Result<ImageFile>*>(p); });
  } catch (const std::exception& error) {
    g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_FAILED, "%s", error.what());
  }
}

void on_image_read(GObject*, GAsyncResult* result, gpointer request_ptr) noexcept {
  const GObjectPtr<WebKitURISchemeRequest> request(static_cast<WebKitURISchemeRequest*>(request_ptr));
  guarded("answering a picture request", [&] {
    GError* error = nullptr;
    const std::unique_ptr<Result<ImageFile>> image(
        static_cast<Result<ImageFile>*>(g_task_propagate_pointer(G_TASK(result), &error)));
    if (!image) {
      finish_with_error(request.get(), G_IO_ERROR_FAILED, take_message(error, "not an image").c_str());
    } else if (!image->ok()) {
      finish_with_error(request.get(), G_IO_ERROR_NOT_FOUND, image->error().c_str());
    } else {
      ImageFile file = std::move(*image).value();
      // Not kept: a picture changed on disk is read again at the next render.
      finish_with_bytes(request.get(), std::move(file.bytes), file.content_type, kImagePolicy, false);
    }
  });
}

// A request whose parts were checked: a command name and its arguments.
struct Request {
  std::string name;
  json args;
};

std::optional<Request> read_request(std::string_view text) {
  json request = json::parse(text, nullptr, false);
  if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string()) return std::nullopt;
  json args = request.contains("args") ? std::move(request["args"]) : json::object();
  return Request{request["cmd"].get<std::string>(), std::move(args)};
}

// What settles the page's promise: the value as JSON text, or the error's text.
std::string reply_text(bool ok, const nlohmann::ordered_json& value) {
  if (!ok && value.is_string()) return value.get<std::string>();
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

using MessageReplyPtr = GPtr<WebKitScriptMessageReply, webkit_script_message_reply_unref>;

// The page's pending promise for one message, held until it is settled once.
struct PendingMessage {
  MessageReplyPtr reply;
  GObjectPtr<JSCContext> context;

  static PendingMessage hold(WebKitScriptMessageReply* reply, JSCContext* context) {
    return {MessageReplyPtr(webkit_script_message_reply_ref(reply)), ref_object(context)};
  }

  void settle(bool ok, const std::string& text) {
    if (ok) {
      const GObjectPtr<JSCValue> result(jsc_value_new_string(context.get(), text.c_str()));
      webkit_script_message_reply_return_value(reply.get(), result.get());
    } else {
      webkit_script_message_reply_return_error_message(reply.get(), text.c_str());
    }
    reply.reset();
    context.reset();
  }
};

// One backend command request travelling to a worker thread and back. The
// worker also writes the answer's JSON, which for a rendered document is
// long.
struct CommandJob {
  AppHandle app;
  std::string request;
  PendingMessage message;
  bool ok = false;
  std::string answer;
};

gboolean finish_command_job(gpointer data) noexcept {
  std::unique_ptr<CommandJob> job(static_cast<CommandJob*>(data));
  guarded("answering a command", [&] { job->message.settle(job->ok, job->answer); });
  return G_SOURCE_REMOVE;
}

// Runs on a worker: commands are plain functions and share no data, so a
// long render or search never blocks the window.
void run_command_job(gpointer data, gpointer) noexcept {
  auto* job = static_cast<CommandJob*>(data);
  EncodedAnswer answer = answer_request(job->app, job->request);
  job->ok = answer.ok;
  job->answer = std::move(answer.text);
  g_idle_add(finish_command_job, job);
}

// The page's pending promise for one message, for the host's services.
ReplyPtr make_reply(PendingMessage message) {
  auto held = std::make_shared<PendingMessage>(std::move(message));
  return std::make_shared<Reply>(
      [held](bool ok, const nlohmann::ordered_json& value) { held->settle(ok, reply_text(ok, value)); });
}

}  // namespace

std::string app_url(std::string_view path) {
  return std::string(bridge_protocol::kOrigin) + "/" + std::string(path);
}

WebviewHost::WebviewHost(const AppContext& ctx, ServiceRegistry& services, bool automation)
    : ctx_(ctx),
      services_(services),
      app_{std::string(ctx.identifier)},
      automation_(automation),
      events_([this](const std::string& script) {
        if (view_)
          webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, bridge_protocol::kWorld, nullptr, nullptr,
                                              nullptr, nullptr);
      }) {}

WebviewHost::~WebviewHost() {
  if (workers_) g_thread_pool_free(workers_, FALSE, TRUE);
  signals_.disconnect_all();
}

void WebviewHost::start(std::function<std::string()> on_window) {
  on_window_ = std::move(on_window);
  workers_ = g_thread_pool_new(run_command_job, nullptr, 4, FALSE, nullptr);

  // Local storage lives in the per-user data folder so the interface's state
  // survives a restart.
  const std::filesystem::path data = user_data_dir().value_or(std::filesystem::temp_directory_path()) /
                                     std::string(ctx_.identifier) / "webview";
  const std::filesystem::path cache = user_cache_dir().value_or(std::filesystem::temp_directory_path()) /
                                      std::string(ctx_.identifier) / "webview";
  const GObjectPtr<WebKitWebsiteDataManager> data_manager(WEBKIT_WEBSITE_DATA_MANAGER(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr)));
  web_context_.reset(webkit_web_context_new_with_website_data_manager(data_manager.get()));

  webkit_web_context_register_uri_scheme(web_context_.get(), bridge_protocol::kScheme, on_scheme_request, this,
                                         nullptr);
  const std::string image_scheme(kImageScheme);
  webkit_web_context_register_uri_scheme(web_context_.get(), image_scheme.c_str(), on_image_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, bridge_protocol::kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, bridge_protocol::kScheme);
  webkit_security_manager_register_uri_scheme_as_secure(security, image_scheme.c_str());

  // The bridge handler exists only in an isolated world, reached through a
  // relay injected into the top frame of the app's origin: frames, data:,
  // blob: and foreign pages have no way to it.
  content_manager_.reset(webkit_user_content_manager_new());
  signals_.connect(content_manager_.get(),
                   (std::string("script-message-with-reply-received::") + bridge_protocol::kHandler).c_str(),
                   G_CALLBACK(on_script_message_with_reply), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content_manager_.get(), bridge_protocol::kHandler, bridge_protocol::kWorld);
  const std::string allow = app_url("*");
  const char* allow_list[] = {allow.c_str(), nullptr};
  const std::string relay = relay_script();
  const GPtr<WebKitUserScript, webkit_user_script_unref> script(webkit_user_script_new_for_world(
      relay.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      bridge_protocol::kWorld, allow_list, nullptr));
  webkit_user_content_manager_add_script(content_manager_.get(), script.get());

  if (automation_) {
    webkit_web_context_set_automation_allowed(web_context_.get(), TRUE);
    signals_.connect(web_context_.get(), "automation-started", G_CALLBACK(on_automation_started), this);
  } else {
    create_window(create_view());
  }
}

WebKitWebView* WebviewHost::create_view() {
  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(), "user-content-manager",
                                   content_manager_.get(), "is-controlled-by-automation", automation_, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, automation_);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  signals_.connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  signals_.connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  signals_.connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  signals_.connect(view, "close", G_CALLBACK(on_view_close), this);
  return view;
}

void WebviewHost::create_window(WebKitWebView* view) {
  view_ = view;
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, std::string(ctx_.window.title).c_str());
  gtk_window_set_default_size(window_, ctx_.window.width, ctx_.window.height);
  gtk_widget_set_name(GTK_WIDGET(window_), std::string(ctx_.window.label).c_str());
  if (ctx_.icon_rgba) {
    const GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_data(ctx_.icon_rgba->data(), GDK_COLORSPACE_RGB, TRUE, 8, 32,
                                                              32, 32 * 4, nullptr, nullptr));
    gtk_window_set_icon(window_, icon.get());
  }
  signals_.connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) noexcept { gtk_main_quit(); }), nullptr);
  guard_window_close(window_, view_);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_set_name(box, "main-box");
  gtk_container_add(GTK_CONTAINER(window_), box);
  gtk_box_pack_end(GTK_BOX(box), GTK_WIDGET(view_), TRUE, TRUE, 0);

  webkit_web_view_load_uri(view_, app_url(ctx_.window.url).c_str());
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_widget_grab_focus(GTK_WIDGET(view_));

  if (on_window_) {
    const std::string error = on_window_();
    on_window_ = nullptr;
    if (!error.empty()) {
      std::cerr << "Failed to setup app: " << error << "\n";
      std::exit(101);
    }
  }
}

void WebviewHost::on_scheme_request(WebKitURISchemeRequest* request, gpointer self_ptr) noexcept {
  guarded("serving the interface", [&] {
    auto* self = static_cast<WebviewHost*>(self_ptr);
    // Only the app's own host is served; anything else is an error, never a
    // file of the interface under another origin.
    const std::optional<std::string> raw_path = own_path(request);
    if (!raw_path) {
      finish_with_error(request, G_IO_ERROR_NOT_FOUND, "unknown host");
      return;
    }
    Result<Asset> asset = self->ctx_.assets->serve(*raw_path);
    if (!asset.ok()) {
      finish_with_error(request, G_IO_ERROR_NOT_FOUND, asset.error().c_str());
      return;
    }
    Asset served = std::move(asset).value();
    finish_with_bytes(request, std::move(served.bytes), served.content_type, kContentSecurityPolicy, true);
  });
}

void WebviewHost::on_image_request(WebKitURISchemeRequest* request, gpointer) noexcept {
  guarded("serving a picture", [&] {
    // The path is the picture's absolute path; whether it is a picture is
    // decided by its bytes (image_files.h), so no other file can be read here.
    const std::optional<std::string> raw_path = own_path(request);
    const GMemPtr<char> path(raw_path ? g_uri_unescape_string(raw_path->c_str(), nullptr) : nullptr);
    if (!path) {
      finish_with_error(request, G_IO_ERROR_NOT_FOUND, "not an image");
      return;
    }
    const GObjectPtr<GTask> task(g_task_new(nullptr, nullptr, on_image_read, g_object_ref(request)));
    g_task_set_task_data(task.get(), new std::string(path.get()),
                         [](gpointer p) noexcept { delete static_cast<std::string*>(p); });
    g_task_run_in_thread(task.get(), read_image_in_thread);
  });
}

gboolean WebviewHost::on_script_message_with_reply(WebKitUserContentManager*, JSCValue* message,
                                                   WebKitScriptMessageReply* reply, gpointer self) noexcept {
  // on_script_message takes the reply only once nothing more can throw, so
  // a request too large to copy or parse is still answered here.
  guarded("answering the bridge", [&] {
    try {
      static_cast<WebviewHost*>(self)->on_script_message(message, reply);
    } catch (const std::bad_alloc&) {
      webkit_script_message_reply_return_error_message(reply, error_text::out_of_memory("the request").c_str());
    } catch (const std::exception& e) {
      webkit_script_message_reply_return_error_message(reply, e.what());
    }
  });
  return TRUE;
}

void WebviewHost::on_script_message(JSCValue* value, WebKitScriptMessageReply* message_reply) {
  // The signal names no frame or origin: the relay is injected only into the
  // app's top frame, and the view must still be on the app's origin.
  if (!view_ || !on_app_origin(webkit_web_view_get_uri(view_)) || !jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(message_reply, "the bridge is not available to this page");
    return;
  }
  GMemPtr<char> raw(jsc_value_to_string(value));
  std::string text(raw.get());
  raw.reset();

  // A command's request can carry a whole document: only its name is read
  // here, and the worker parses the rest.
  if (is_backend_command(request_command_name(text))) {
    auto job = std::make_unique<CommandJob>(CommandJob{app_, std::move(text), {}, false, {}});
    job->message = PendingMessage::hold(message_reply, jsc_value_get_context(value));
    g_thread_pool_push(workers_, job.release(), nullptr);
    return;
  }
  const std::optional<Request> request = read_request(text);
  const ReplyPtr reply = make_reply(PendingMessage::hold(message_reply, jsc_value_get_context(value)));
  if (!request) {
    reply->reject(std::string(error_text::kMalformedRequest));
    return;
  }
  services_.dispatch(request->name, request->args, reply);
}

gboolean WebviewHost::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer self_ptr) noexcept {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  // A decision that fails is taken as a refusal: the view stays where it is.
  return guarded("deciding on a navigation", gboolean(FALSE), [&]() -> gboolean {
    auto* self = static_cast<WebviewHost*>(self_ptr);
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));

    // The view loads the interface once and never navigates again: a link in a
    // document that names a path on the app's origin would otherwise reload
    // the whole interface. Only a reload of the interface itself is let
    // through, and after the web process stopped, the notice and the load its
    // "Reload" starts. A link the user follows to a web, mail or phone address
    // opens in the system's handler instead.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && on_app_origin(uri) &&
        (!self->interface_loaded_ ||
         webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_RELOAD)) {
      if (app_url(kViewStoppedPath) != uri) self->interface_loaded_ = true;
      webkit_policy_decision_use(decision);
      return TRUE;
    }
    webkit_policy_decision_ignore(decision);
    // With Alt or Meta held the page's link rule leaves a click alone, and so
    // does the view: it neither follows the link nor hands it on.
    const guint held = webkit_navigation_action_get_modifiers(action);
    const bool left_alone = held & (GDK_MOD1_MASK | GDK_META_MASK | GDK_SUPER_MASK);
    if (uri && webkit_navigation_action_is_user_gesture(action) && !left_alone) {
      json args = json::object();
      args["url"] = uri;
      self->services_.dispatch("plugin:opener|open_url", args, std::make_shared<Reply>([](bool, const json&) {}));
    }
    return TRUE;
  });
}

void WebviewHost::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self_ptr) noexcept {
  auto* self = static_cast<WebviewHost*>(self_ptr);
  if (event == WEBKIT_LOAD_COMMITTED) self->events_.reset();
  // The window's title says so too, once the notice is on screen: the
  // interface that set the title is gone.
  if (event == WEBKIT_LOAD_FINISHED && self->showing_view_stopped_) {
    self->showing_view_stopped_ = false;
    if (self->window_) guarded("titling the stopped view", [&] {
      gtk_window_set_title(self->window_, view_stopped_title().c_str());
    });
  }
}

void WebviewHost::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                            gpointer self_ptr) noexcept {
  guarded("showing the stopped view", [&] {
    auto* self = static_cast<WebviewHost*>(self_ptr);
    std::cerr << "quillory: the web process ended (reason " << static_cast<int>(reason) << ")\n";
    const std::string page = view_stopped_page(app_url(self->ctx_.window.url));
    self->showing_view_stopped_ = true;
    self->interface_loaded_ = false;
    webkit_web_view_load_alternate_html(view, page.c_str(), app_url(kViewStoppedPath).c_str(), nullptr);
  });
}

void WebviewHost::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) noexcept {
  const GPtr<WebKitApplicationInfo, webkit_application_info_unref> info(webkit_application_info_new());
  webkit_application_info_set_name(info.get(), "quillory");
  webkit_automation_session_set_application_info(session, info.get());
  static_cast<WebviewHost*>(self)->signals_.connect(session, "create-web-view", G_CALLBACK(on_automation_create_view),
                                                    self);
}

WebKitWebView* WebviewHost::on_automation_create_view(WebKitAutomationSession*, gpointer self_ptr) noexcept {
  auto* self = static_cast<WebviewHost*>(self_ptr);
  guarded("making the automated window", [&] {
    if (!self->view_) self->create_window(self->create_view());
  });
  return self->view_;
}

void WebviewHost::on_view_close(WebKitWebView*, gpointer self_ptr) noexcept {
  auto* self = static_cast<WebviewHost*>(self_ptr);
  if (self->window_) guarded("closing the window", [&] { close_window_after_page(self->window_, self->view_); });
}

}  // namespace quillory
