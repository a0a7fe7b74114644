/*
 * Switches a content filter on and off across the registered content managers. prepare starts an
 * asynchronous compile; on_saved stores the filter, brings the managers already registered up to
 * date, then runs ready_. guard and set_allowed may come before or after that, since apply does
 * nothing until filter_ exists and on_saved then catches up.
 */
#include "host/window/remote_content.h"

#include <iostream>

#include "commands/error_texts.h"
#include "host/callback_guard.h"

namespace quillory {
namespace {

constexpr const char* kRulesId = "remote-content";

}  // namespace

RemoteContent::RemoteContent(std::filesystem::path store)
    : store_(webkit_user_content_filter_store_new(store.c_str())) {}

void RemoteContent::prepare(std::function<void()> ready) {
  ready_ = std::move(ready);
  // Wrapped without a copy, which holds because the literal lives as long as the program.
  const GBytesPtr rules(g_bytes_new_static(kRemoteContentRules, std::char_traits<char>::length(kRemoteContentRules)));
  // The callback gets this as a bare pointer, so the object must still exist when on_saved runs.
  webkit_user_content_filter_store_save(store_.get(), kRulesId, rules.get(), nullptr, on_saved, this);
}

void RemoteContent::on_saved(GObject* store, GAsyncResult* result, gpointer self_ptr) noexcept {
  auto* self = static_cast<RemoteContent*>(self_ptr);
  guarded("compiling the rules for remote content", [&] {
    GError* error = nullptr;
    self->filter_.reset(
        webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error));
    if (!self->filter_)
      std::cerr << "quillory: the rules for remote content could not be compiled: "
                << take_message(error, "no reason given") << "\n";
    for (WebKitUserContentManager* manager : self->managers_) self->apply(manager);
  });
  if (self->ready_) {
    // Reached on success and failure alike. The local keeps the function alive while it runs, even
    // if it calls prepare and sets ready_ anew.
    const std::function<void()> ready = std::move(self->ready_);
    guarded("starting after the rules for remote content", ready);
  }
}

void RemoteContent::guard(WebKitUserContentManager* manager) {
  managers_.push_back(manager);
  apply(manager);
}

void RemoteContent::set_allowed(bool allowed) {
  allowed_ = allowed;
  for (WebKitUserContentManager* manager : managers_) apply(manager);
}

void RemoteContent::apply(WebKitUserContentManager* manager) const {
  if (!filter_) return;
  if (allowed_)
    webkit_user_content_manager_remove_filter(manager, filter_.get());
  else
    webkit_user_content_manager_add_filter(manager, filter_.get());
}

void register_remote_content_service(RouteTable& services, RemoteContent& remote) {
  services.add_service("plugin:remote_content|set", [&remote](const nlohmann::json& args, const ReplyPtr& reply) {
    const auto allowed = args.find("allowed");
    // A missing or non-boolean value throws before the state changes; the number 1 is refused too,
    // since nothing is converted.
    if (allowed == args.end() || !allowed->is_boolean())
      throw std::invalid_argument(error_text::invalid_args("set", "allowed", "expected a boolean"));
    remote.set_allowed(allowed->get<bool>());
    reply->resolve();
  });
}

}  // namespace quillory
