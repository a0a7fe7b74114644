// Spell checking in the page's text fields, done by WebKit with Enchant:
// "plugin:spelling|configure" {enabled, languages} switches it on or off for
// the whole web context and names the dictionaries to check against
// (Enchant's tags, "en_US"). The page decides which fields are checked
// (their spellcheck attributes). GTK main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "host/bridge/route_table.h"

namespace quillory {

// `context` yields the web context, or null before it exists (the call then
// fails).
void register_spelling_service(RouteTable& services, std::function<WebKitWebContext*()> context);

}  // namespace quillory
