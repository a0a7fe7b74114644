/*
 * Registers two routes that read and write the window title through callbacks copied into the
 * handlers, so `title` itself may go away after registration.
 */
#include "host/services/window_service.h"

#include "host/bridge/service_args.h"

namespace quillory {

using nlohmann::json;

void register_window_service(RouteTable& services, WindowTitle title) {
  // The argument is read before `set` runs, so a call without a title leaves the old one in place.
  services.add_service("plugin:window|set_title", [set = title.set](const json& args, const ReplyPtr& reply) {
    set(service_args::required_string(args, "set_title", "title"));
    reply->resolve();
  });
  services.add_service("plugin:window|title",
                       [get = title.get](const json&, const ReplyPtr& reply) { reply->resolve(get()); });
}

}  // namespace quillory
