/*
 * Applies the page's spell-checking settings to the shared web context. The arguments are read in
 * full before WebKit is touched, then the languages are set, and checking is switched on or off
 * last.
 */
#include "host/services/spelling_service.h"

#include <optional>
#include <string>
#include <vector>

#include "host/bridge/service_args.h"

namespace quillory {

void register_spelling_service(RouteTable& services, std::function<WebKitWebContext*()> context) {
  services.add_service(
      "plugin:spelling|configure", [context = std::move(context)](const nlohmann::json& args, const ReplyPtr& reply) {
        const std::optional<bool> enabled = service_args::optional_bool(args, "configure", "enabled");
        const std::vector<std::string> languages = service_args::required_strings(args, "configure", "languages");
        // Fetched on each call, because the context may not exist yet when the service is
        // registered.
        WebKitWebContext* web_context = context();
        if (!web_context) return reply->reject("the web context does not exist yet");
        // A tag Enchant has no dictionary for is left out by WebKit itself.
        std::vector<const char*> tags;
        // The pointers borrow from `languages`, which has to outlive the WebKit call below; WebKit
        // finds the end of the array by its closing null.
        for (const std::string& language : languages) tags.push_back(language.c_str());
        tags.push_back(nullptr);
        webkit_web_context_set_spell_checking_languages(web_context, tags.data());
        // Leaving out `enabled` means on.
        webkit_web_context_set_spell_checking_enabled(web_context, enabled.value_or(true));
        reply->resolve();
      });
}

}  // namespace quillory
