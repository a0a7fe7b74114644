/*
 * Maps call names to handlers and makes sure each call gets one answer. Routes are added first; a
 * call is then resolved to a route or a refusal, and dispatch runs main-thread handlers on the
 * calling thread. The Reply travels with the call as a shared pointer, so a handler may keep it
 * and answer later.
 */
#include "host/bridge/route_table.h"

#include <stdexcept>

#include "commands/error_texts.h"
#include "host/bridge/capability.h"
#include "host/bridge/service_catalog.h"

namespace quillory {

// A sender still set here means nobody answered, since resolve and reject both clear it.
Reply::~Reply() {
  if (sender_) sender_(false, std::string(error_text::kDroppedCall), ErrorCode::kDroppedCall);
}

void Reply::resolve(const nlohmann::ordered_json& value) {
  if (!sender_) return;
  // Clears the member before the call, so an answer given from inside the sender is already
  // ignored.
  auto sender = std::move(sender_);
  sender_ = nullptr;
  sender(true, value, ErrorCode::kFailed);
}

void Reply::reject(const std::string& message, ErrorCode code) {
  if (!sender_) return;
  auto sender = std::move(sender_);
  sender_ = nullptr;
  sender(false, message, code);
}

void RouteTable::add(Route route) {
  // Checks the held alternative against the thread when the route is added, so a mismatch fails at
  // registration and not at a call.
  const bool on_worker = std::holds_alternative<RequestAnswerer>(route.decode_and_run);
  if (on_worker != (route.thread == RouteThread::kWorker))
    throw std::logic_error("route " + route.name + " runs on a thread its handler does not suit");
  // The key is a copy, so the stored route keeps its own name.
  std::string name = route.name;
  routes_.insert_or_assign(std::move(name), std::move(route));
}

void RouteTable::add_service(std::string name, ServiceHandler handler) {
  const ServiceSpec* spec = find_service(name);
  if (!spec) throw std::logic_error("service " + name + " is not in the service catalog");
  // Wraps the handler in a filter: with only "path" listed, {"path": "/a.md", "extra": 1} arrives
  // as {"path": "/a.md"}. Listed keys the caller left out stay absent.
  ServiceHandler given_its_keys = [keys = spec->keys, handler = std::move(handler)](const nlohmann::json& args,
                                                                                    const ReplyPtr& reply) {
    if (!args.is_object()) return handler(args, reply);
    nlohmann::json listed = nlohmann::json::object();
    for (std::string_view key : keys)
      if (auto it = args.find(key); it != args.end()) listed[std::string(key)] = *it;
    handler(listed, reply);
  };
  add(Route{std::move(name), std::move(given_its_keys), RouteThread::kMain, Capability::kWindowGrant});
}

std::variant<const Route*, Error> RouteTable::resolve(std::string_view name) const {
  auto it = routes_.find(name);
  const Route* route = it == routes_.end() ? nullptr : &it->second;
  const bool backend = route && route->capability == Capability::kBackendCommand;
  const Error not_found{error_text::command_not_found(name), ErrorCode::kUnknownCommand};
  // The grant is checked before the route's existence, so a registered plugin operation outside it
  // is still refused. Backend commands skip this check, and an ungranted name without the
  // "plugin:" prefix counts as not found.
  if (!backend && !is_allowed_by_capability(name))
    return name.starts_with("plugin:") ? Error{error_text::not_allowed(name), ErrorCode::kNotAllowed} : not_found;
  if (!route) return not_found;
  return route;
}

void RouteTable::dispatch(std::string_view name, const nlohmann::json& args, const ReplyPtr& reply) const {
  const auto resolved = resolve(name);
  if (const auto* refusal = std::get_if<Error>(&resolved)) return reply->reject(*refusal);
  const auto* handler = std::get_if<ServiceHandler>(&std::get<const Route*>(resolved)->decode_and_run);
  if (!handler) return reply->reject(error_text::command_not_found(name), ErrorCode::kUnknownCommand);
  // The specific exceptions must be caught before std::exception, their base. If the handler
  // answered before throwing, the rejection is ignored.
  try {
    (*handler)(args, reply);
  } catch (const std::bad_alloc&) {
    reply->reject(error_text::out_of_memory(name), ErrorCode::kOutOfMemory);
  } catch (const std::invalid_argument& e) {
    reply->reject(e.what(), ErrorCode::kInvalidArgs);
  } catch (const std::exception& e) {
    reply->reject(e.what());
  }
}

void add_backend_commands(RouteTable& table, const AppHandle& app) {
  // Each route's lambda holds its own copy of the app handle.
  for (std::string_view name : backend_command_names())
    table.add(Route{std::string(name),
                    RequestAnswerer([app](std::string_view request) { return answer_request(app, request); }),
                    RouteThread::kWorker, Capability::kBackendCommand});
}

}  // namespace quillory
