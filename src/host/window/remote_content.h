// Whether the app's pages may reach the network: with remote pictures
// turned off, WebKit itself refuses every http, https and ftp load of the
// page and of its frames (the diagram frame among them), whatever markup,
// style or drawing asked for it. The rule list is compiled once into the
// cache folder, applied to the main page's content manager while loads are
// refused, and to each one-off view (the paged output) made meanwhile.
// Refusing is the state until the page says otherwise, so nothing is
// fetched before the page has read the user's choice. The page sets it
// with "plugin:remote_content|set" {allowed}, answered once WebKit applies
// it. GTK main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "glib_ptr.h"
#include "host/bridge/route_table.h"

namespace quillory {

// The rules: block every load whose address is on the network's schemes.
// A rule's pattern takes no alternatives, hence one rule per scheme.
inline constexpr const char* kRemoteContentRules =
    R"([{"trigger":{"url-filter":"^https?:"},"action":{"type":"block"}},)"
    R"({"trigger":{"url-filter":"^ftp:"},"action":{"type":"block"}}])";

class RemoteContent {
 public:
  // `store` is the folder WebKit keeps the compiled rules in.
  explicit RemoteContent(std::filesystem::path store);
  RemoteContent(const RemoteContent&) = delete;
  RemoteContent& operator=(const RemoteContent&) = delete;

  // Compiles the rules; `ready` runs once on the main thread when they can
  // be applied, or could not be compiled (which is logged).
  void prepare(std::function<void()> ready);
  // Keeps the loads of `manager`'s views in line with the state from now
  // on; `manager` must outlive this object.
  void guard(WebKitUserContentManager* manager);
  void set_allowed(bool allowed);
  bool allowed() const { return allowed_; }
  // The compiled rules while loads are refused; null while allowed.
  WebKitUserContentFilter* refusal() const { return allowed_ ? nullptr : filter_.get(); }

 private:
  void apply(WebKitUserContentManager* manager) const;
  static void on_saved(GObject* store, GAsyncResult* result, gpointer self) noexcept;

  GObjectPtr<WebKitUserContentFilterStore> store_;
  GPtr<WebKitUserContentFilter, webkit_user_content_filter_unref> filter_;
  std::vector<WebKitUserContentManager*> managers_;
  std::function<void()> ready_;
  bool allowed_ = false;
};

// "plugin:remote_content|set" {allowed}. `remote` must outlive the routes.
void register_remote_content_service(RouteTable& services, RemoteContent& remote);

}  // namespace quillory
