// The host's side of the bridge, apart from WebKit: takes the text of one
// request from the page, finds its route, runs it on the route's thread and
// settles the page's promise once, on the main thread. Requests are
// {id, cmd, args}; the answer is the value as JSON text, or the error text
// and its kind.
#pragma once

#include <functional>
#include <string>

#include "host/bridge/off_main.h"
#include "host/bridge/route_table.h"

namespace quillory {

class BridgeRouter {
 public:
  // Settles the page's promise: resolved with the answer's text as JSON, or
  // rejected with its text as the message and its code. Called once per
  // request, on the main thread.
  using Settle = std::function<void(const EncodedAnswer& answer)>;

  // `routes` and `off_main` must outlive the router.
  BridgeRouter(const RouteTable& routes, OffMain& off_main) : routes_(routes), off_main_(off_main) {}

  // Answers one request. Only its command name is read here, on the main
  // thread; a worker route's request is decoded on the worker. A request
  // that is not an object naming a command is rejected with "malformed
  // bridge request". Never throws: running out of memory, or a service
  // that throws, rejects the call.
  void answer(std::string request, Settle settle) noexcept;

 private:
  const RouteTable& routes_;
  OffMain& off_main_;
};

// The settled text of a reply: the value as JSON text, or the error's text.
std::string reply_text(bool ok, const nlohmann::ordered_json& value);

}  // namespace quillory
