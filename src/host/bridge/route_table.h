// The one table of what the page may call by name: the backend commands and
// the host services ("plugin:<service>|<operation>"). Each route says how a
// call is decoded and run, on which thread, and who may make it. A service
// may answer at once or later (after a dialog, a download); every call is
// answered on the GTK main thread, exactly once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "result.h"

namespace quillory {

// The pending answer to one call. Answering twice is ignored; a reply that is
// dropped unanswered rejects the call, so no promise in the page waits forever.
class Reply {
 public:
  // On failure `value` is the error text and `code` its kind.
  using Sender = std::function<void(bool ok, const nlohmann::ordered_json& value, ErrorCode code)>;
  explicit Reply(Sender sender) : sender_(std::move(sender)) {}
  ~Reply();
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;

  void resolve(const nlohmann::ordered_json& value = nullptr);
  void reject(const std::string& message, ErrorCode code = ErrorCode::kFailed);
  void reject(const Error& error) { reject(error.message, error.code); }

 private:
  Sender sender_;
};

using ReplyPtr = std::shared_ptr<Reply>;

// Runs on the main thread with the call's decoded arguments; answers through
// the reply, at once or later. What it throws rejects the call: an
// std::invalid_argument as invalid_args, anything else as failed.
using ServiceHandler = std::function<void(const nlohmann::json& args, const ReplyPtr& reply)>;
// Runs on a worker with the request's whole text, which it decodes itself
// (a document's text is long), and returns the answer. Never throws.
using RequestAnswerer = std::function<EncodedAnswer(std::string_view request)>;

enum class RouteThread {
  kMain,    // GTK's thread: services that touch the window or answer later
  kWorker,  // a worker: backend commands, which share no data
};

enum class Capability {
  kBackendCommand,  // the page's own commands: any call from the app's page
  kWindowGrant,     // only what the main window is granted (capability.h)
};

struct Route {
  std::string name;
  // A RequestAnswerer for kWorker, a ServiceHandler for kMain.
  std::variant<RequestAnswerer, ServiceHandler> decode_and_run;
  RouteThread thread;
  Capability capability;
};

class RouteTable {
 public:
  // Adds a route, replacing one of the same name. A worker route must be a
  // RequestAnswerer and a main one a ServiceHandler.
  void add(Route route);
  // A service operation on the main thread, within the window's grant. Its
  // name must be in the service catalog (service_catalog.h), else this
  // throws std::logic_error; the handler is given only the argument keys
  // the catalog lists for it.
  void add_service(std::string name, ServiceHandler handler);

  // The route a call by `name` takes, or the error it is refused with:
  // "Command {name} not allowed by ACL" (not_allowed) for a service
  // operation outside the window's grant, "Command {name} not found"
  // (unknown_command) for a name nothing answers.
  std::variant<const Route*, Error> resolve(std::string_view name) const;

  // Runs a main-thread call from the host itself (a link the user
  // followed), with the same refusals; a worker route is not found here.
  void dispatch(std::string_view name, const nlohmann::json& args, const ReplyPtr& reply) const;

 private:
  std::map<std::string, Route, std::less<>> routes_;
};

// The backend commands as worker routes: `app` names the application whose
// settings and drafts they reach.
void add_backend_commands(RouteTable& table, const AppHandle& app);

}  // namespace quillory
