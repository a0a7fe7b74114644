// Host services: native operations the page reaches as
// "plugin:<service>|<operation>", next to the backend commands. A service
// may answer at once or later (after a dialog, a download); it answers on
// the GTK main thread, exactly once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillory {

// The pending answer to one call. Answering twice is ignored; a reply that is
// dropped unanswered rejects the call, so no promise in the page waits forever.
class Reply {
 public:
  using Sender = std::function<void(bool ok, const nlohmann::ordered_json& value)>;
  explicit Reply(Sender sender) : sender_(std::move(sender)) {}
  ~Reply();
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;

  void resolve(const nlohmann::ordered_json& value = nullptr);
  void reject(const std::string& message);

 private:
  Sender sender_;
};

using ReplyPtr = std::shared_ptr<Reply>;
using ServiceHandler = std::function<void(const nlohmann::json& args, const ReplyPtr& reply)>;

class ServiceRegistry {
 public:
  void add(std::string name, ServiceHandler handler);

  // Answers "Command {name} not allowed by ACL" for an operation outside the
  // window's capability, and "Command {name} not found" for one that no
  // service provides; otherwise hands the call to its service.
  void dispatch(std::string_view name, const nlohmann::json& args, const ReplyPtr& reply) const;

 private:
  std::map<std::string, ServiceHandler, std::less<>> handlers_;
};

}  // namespace quillory
