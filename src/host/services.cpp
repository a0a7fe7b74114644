/*
 * Routes a named call to its handler and sees that the page gets one answer. A Reply counts as
 * pending while it holds its sender, and dispatch turns refusals and exceptions into rejections.
 */
#include "host/services.h"

#include "bridge/error_texts.h"
#include "host/capability.h"

namespace quillory {

Reply::~Reply() {
  if (sender_) sender_(false, "the host dropped the call without an answer");
}

void Reply::resolve(const nlohmann::ordered_json& value) {
  if (!sender_) return;
  auto sender = std::move(sender_);
  // Cleared before the call, so an answer made from within the sender is ignored; a moved-from
  // function need not be empty.
  sender_ = nullptr;
  sender(true, value);
}

void Reply::reject(const std::string& message) {
  if (!sender_) return;
  auto sender = std::move(sender_);
  sender_ = nullptr;
  sender(false, message);
}

void ServiceRegistry::add(std::string name, ServiceHandler handler) { handlers_[std::move(name)] = std::move(handler); }

void ServiceRegistry::dispatch(std::string_view name, const nlohmann::json& args, const ReplyPtr& reply) const {
  if (!is_allowed_by_capability(name)) {
    reply->reject(name.starts_with("plugin:") ? error_text::not_allowed(name) : error_text::command_not_found(name));
    return;
  }
  auto it = handlers_.find(name);
  if (it == handlers_.end()) {
    reply->reject(error_text::command_not_found(name));
    return;
  }
  try {
    it->second(args, reply);
  } catch (const std::exception& e) {
    // Has no effect if the handler answered before it threw.
    reply->reject(e.what());
  }
}

}  // namespace quillory
