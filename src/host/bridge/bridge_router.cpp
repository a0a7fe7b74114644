#include "host/bridge/bridge_router.h"

#include <memory>
#include <optional>

#include "commands/error_texts.h"
#include "host/bridge/bridge_protocol.h"
#include "host/callback_guard.h"

namespace quillory {
namespace {

using nlohmann::json;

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

// Settles the page's promise unless that was done already.
void settle_once(const std::shared_ptr<BridgeRouter::Settle>& settle, const EncodedAnswer& answer) {
  if (!*settle) return;
  auto call = std::move(*settle);
  *settle = nullptr;
  call(answer);
}

EncodedAnswer malformed() { return {false, std::string(error_text::kMalformedRequest), ErrorCode::kMalformedRequest}; }

EncodedAnswer out_of_memory() { return {false, error_text::out_of_memory("the request"), ErrorCode::kOutOfMemory}; }

}  // namespace

std::string reply_text(bool ok, const nlohmann::ordered_json& value) {
  if (!ok && value.is_string()) return value.get<std::string>();
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

void BridgeRouter::answer(std::string request, Settle settle_fn) noexcept {
  std::shared_ptr<Settle> settle;
  try {
    // Allocated before anything is moved, so a failure leaves `settle_fn`.
    settle = std::make_shared<Settle>(std::move(settle_fn));
  } catch (...) {
    try {
      settle_fn(out_of_memory());
    } catch (...) {}
    return;
  }
  try {
    // A command's request can carry a whole document: only its name is read
    // here, and the worker decodes the rest.
    const auto resolved = routes_.resolve(request_command_name(request));
    if (const auto* route = std::get_if<const Route*>(&resolved); route && (*route)->thread == RouteThread::kWorker) {
      // Stays as it is if the work never finishes.
      auto answer = std::make_shared<EncodedAnswer>(
          EncodedAnswer{false, std::string(error_text::kDroppedCall), ErrorCode::kDroppedCall});
      off_main_.run([answerer = std::get<RequestAnswerer>((*route)->decode_and_run), text = std::move(request),
                     answer] { *answer = answerer(text); },
                    [settle, answer] { settle_once(settle, *answer); }, AtExit::kFinish);
      return;
    }
    std::optional<Request> call = read_request(request);
    request.clear();
    if (!call) return settle_once(settle, malformed());
    routes_.dispatch(call->name, call->args,
                     std::make_shared<Reply>([settle](bool ok, const nlohmann::ordered_json& value, ErrorCode code) {
                       settle_once(settle, EncodedAnswer{ok, reply_text(ok, value), code});
                     }));
  } catch (const std::bad_alloc&) {
    guarded("answering the bridge", [&] { settle_once(settle, out_of_memory()); });
  } catch (const std::exception& e) {
    guarded("answering the bridge", [&] { settle_once(settle, EncodedAnswer{false, e.what()}); });
  }
}

}  // namespace quillory
