#include "host/window/webview_host.h"

#include <libsoup/soup.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <utility>

#include "commands/error_texts.h"
#include "files/image_files.h"
#include "files/user_dirs.h"
#include "host/assets/scheme_answers.h"
#include "host/bridge/bridge_protocol.h"
#include "host/callback_guard.h"
#include "host/window/view_stopped_page.h"
#include "host/window/window_close.h"

namespace quillory {
namespace {

using nlohmann::json;

bool on_app_origin(const char* uri) {
  if (!uri) return false;
  const std::string prefix = std::string(bridge_protocol::kOrigin) + "/";
  return std::strncmp(uri, prefix.c_str(), prefix.size()) == 0;
}

// Where the notice shown after the web process stopped stands.
constexpr std::string_view kViewStoppedPath = "view-stopped";

void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* message) {
  const GErrorPtr error(g_error_new_literal(G_IO_ERROR, code, message));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// Finishes `request` with `answer`: its bytes and headers, or its error.
void finish(WebKitURISchemeRequest* request, SchemeAnswer answer) {
  if (answer.kind != SchemeAnswer::Kind::kData) {
    finish_with_error(request, answer.kind == SchemeAnswer::Kind::kFailed ? G_IO_ERROR_FAILED : G_IO_ERROR_NOT_FOUND,
                      answer.message.c_str());
    return;
  }
  auto* body = new std::string(std::move(answer.bytes));
  const GBytesPtr bytes(g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) noexcept { delete static_cast<std::string*>(p); }, body));
  const GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  const GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Once headers are set they replace the content type given above, and with
  // nosniff a style sheet without its type is refused.
  soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", answer.policy);
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (!answer.cacheable) soup_message_headers_append(headers, "Cache-Control", "no-store");
  // The response takes the headers over.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

using MessageReplyPtr = GPtr<WebKitScriptMessageReply, webkit_script_message_reply_unref>;

// The page's pending promise for one message, held until it is settled. The
// relay receives an answer as its JSON text, a string, and a failure as an
// object {code, message}: a reply's error path carries a message only.
struct PendingMessage {
  MessageReplyPtr reply;
  GObjectPtr<JSCContext> context;

  void settle(const EncodedAnswer& answer) {
    if (answer.ok) {
      const GObjectPtr<JSCValue> result(jsc_value_new_string(context.get(), answer.text.c_str()));
      webkit_script_message_reply_return_value(reply.get(), result.get());
    } else {
      const json failure = {{"code", error_code_name(answer.code)}, {"message", answer.text}};
      const std::string text = failure.dump(-1, ' ', false, json::error_handler_t::replace);
      const GObjectPtr<JSCValue> result(jsc_value_new_from_json(context.get(), text.c_str()));
      webkit_script_message_reply_return_value(reply.get(), result.get());
    }
  }
};

}  // namespace

std::string app_url(std::string_view path) { return std::string(bridge_protocol::kOrigin) + "/" + std::string(path); }

namespace {

// The webview's folder under `base` (the user's data or cache folder), or
// under the temporary folder when there is none.
std::filesystem::path webview_folder(const std::optional<std::filesystem::path>& base, std::string_view identifier) {
  return base.value_or(std::filesystem::temp_directory_path()) / std::string(identifier) / "webview";
}

}  // namespace

WebviewHost::WebviewHost(const AppContext& ctx, const RouteTable& routes, OffMain& off_main, bool automation)
    : ctx_(ctx),
      routes_(routes),
      off_main_(off_main),
      router_(routes, off_main),
      automation_(automation),
      remote_(webview_folder(user_cache_dir(), ctx.identifier) / "content-rules"),
      events_([this](const std::string& script) {
        if (view_)
          webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, bridge_protocol::kWorld, nullptr, nullptr,
                                              nullptr, nullptr);
      }) {}

WebviewHost::~WebviewHost() {
  signals_.disconnect_all();
  if (offscreen_) gtk_widget_destroy(offscreen_);
}

void WebviewHost::start(std::function<std::string()> on_window) {
  on_window_ = std::move(on_window);
  create_context();
  if (automation_) {
    webkit_web_context_set_automation_allowed(web_context_.get(), TRUE);
    signals_.connect(web_context_.get(), "automation-started", G_CALLBACK(on_automation_started), this);
  } else {
    create_window(create_view());
  }
}

void WebviewHost::start_offscreen(std::string_view path) {
  create_context();
  view_ = create_view();
  offscreen_ = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(offscreen_), ctx_.window.width, ctx_.window.height);
  gtk_container_add(GTK_CONTAINER(offscreen_), GTK_WIDGET(view_));
  load_when_ready(app_url(path));
  gtk_widget_show_all(offscreen_);
}

void WebviewHost::create_context() {
  // Local storage lives in the per-user data folder so the interface's state
  // survives a restart.
  const std::filesystem::path data = webview_folder(user_data_dir(), ctx_.identifier);
  const std::filesystem::path cache = webview_folder(user_cache_dir(), ctx_.identifier);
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

  // The page loads once the network can be refused to it.
  remote_.guard(content_manager_.get());
  remote_.prepare([this] {
    rules_ready_ = true;
    if (view_ && !pending_uri_.empty()) webkit_web_view_load_uri(view_, std::exchange(pending_uri_, {}).c_str());
  });
}

void WebviewHost::load_when_ready(const std::string& uri) {
  if (rules_ready_)
    webkit_web_view_load_uri(view_, uri.c_str());
  else
    pending_uri_ = uri;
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

  load_when_ready(app_url(ctx_.window.url));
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
    const auto* self = static_cast<WebviewHost*>(self_ptr);
    SchemeAnswer answer;
    try {
      answer = answer_interface_request(*self->ctx_.assets, webkit_uri_scheme_request_get_uri(request));
    } catch (const std::exception& e) {
      answer = SchemeAnswer::error(SchemeAnswer::Kind::kFailed, e.what());
    }
    finish(request, std::move(answer));
  });
}

void WebviewHost::on_image_request(WebKitURISchemeRequest* request, gpointer self_ptr) noexcept {
  guarded("serving a picture", [&] {
    auto path = picture_path(webkit_uri_scheme_request_get_uri(request));
    if (auto* refusal = std::get_if<SchemeAnswer>(&path)) return finish(request, std::move(*refusal));
    // Read on a worker, so a large file never stalls the window; answered
    // on the main thread whatever happens there.
    auto answer = std::make_shared<SchemeAnswer>(SchemeAnswer::error(SchemeAnswer::Kind::kFailed, "not an image"));
    const std::shared_ptr<WebKitURISchemeRequest> held = ref_object(request);
    static_cast<WebviewHost*>(self_ptr)->off_main_.run(
        [answer, path = std::get<std::string>(std::move(path))] {
          try {
            *answer = answer_picture(path);
          } catch (const std::exception& e) {
            *answer = SchemeAnswer::error(SchemeAnswer::Kind::kFailed, e.what());
          }
        },
        [answer, held] { finish(held.get(), std::move(*answer)); }, AtExit::kAbandon);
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
  auto message = std::make_shared<PendingMessage>(PendingMessage{
      MessageReplyPtr(webkit_script_message_reply_ref(message_reply)), ref_object(jsc_value_get_context(value))});
  router_.answer(std::move(text), [message](const EncodedAnswer& answer) { message->settle(answer); });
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
      self->routes_.dispatch("plugin:opener|open_url", args,
                             std::make_shared<Reply>([](bool, const json&, ErrorCode) {}));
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
    if (self->window_)
      guarded("titling the stopped view", [&] { gtk_window_set_title(self->window_, view_stopped_title().c_str()); });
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
