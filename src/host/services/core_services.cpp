/*
 * Registers the routes for events, remote content and the application's identity. The event routes
 * check the name through event_name and pass the work to the host's event hub; the identity routes
 * only read the context. All of them hold references, so the host must outlive the routes.
 */
#include "host/services/core_services.h"

#include "host/window/webview_host.h"

namespace quillory {
namespace {

using nlohmann::json;

std::string event_name(const json& args) {
  if (!args.is_object() || !args.contains("event") || !args["event"].is_string())
    throw std::invalid_argument("missing event name");
  return args["event"].get<std::string>();
}

}  // namespace

void register_core_services(RouteTable& services, WebviewHost& host) {
  services.add_service("plugin:event|listen", [&host](const json& args, const ReplyPtr& reply) {
    const std::string event = event_name(args);
    // The name is read first, so a bad call throws while the reply is still pending. The answer
    // goes out before listening starts, whereas unlisten acts first and then answers.
    reply->resolve();
    host.events().listen(event);
  });
  services.add_service("plugin:event|unlisten", [&host](const json& args, const ReplyPtr& reply) {
    host.events().unlisten(event_name(args));
    reply->resolve();
  });
  auto emit = [&host](const json& args, const ReplyPtr& reply) {
    // An event without a payload is sent with null.
    host.events().emit(event_name(args), args.value("payload", json()));
    reply->resolve();
  };
  services.add_service("plugin:event|emit", emit);
  // The shared handler reads only the event and payload, so a target among the arguments has no
  // effect.
  services.add_service("plugin:event|emit_to", emit);

  register_remote_content_service(services, host.remote_content());

  const AppContext& ctx = host.context();
  services.add_service("plugin:app|name", [&ctx](const json&, const ReplyPtr& r) { r->resolve(ctx.product_name); });
  services.add_service("plugin:app|version", [&ctx](const json&, const ReplyPtr& r) { r->resolve(ctx.version); });
  services.add_service("plugin:app|identifier", [&ctx](const json&, const ReplyPtr& r) { r->resolve(ctx.identifier); });
  services.add_service("plugin:app|shell_version", [](const json&, const ReplyPtr& r) {
    // These functions report the library loaded at run time, not the headers used to build.
    r->resolve(std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
               std::to_string(webkit_get_micro_version()));
  });
}

}  // namespace quillory
