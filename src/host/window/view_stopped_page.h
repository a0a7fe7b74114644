// The page shown in place of the interface when its web process ends (a
// crash, or the system reclaiming its memory). The view does not reload by
// itself: a document that crashes the view would crash it again, over and
// over. The user reloads when ready, and finds their tabs and unsaved text
// again, as the interface keeps them in local storage.
#pragma once

#include <string>
#include <string_view>

namespace quillory {

inline constexpr std::string_view kViewStoppedText = "The view stopped unexpectedly.";
inline constexpr std::string_view kReloadLabel = "Reload";

// The window's title while the notice shows: the notice, then " - Quillory".
std::string view_stopped_title();

// A self-contained HTML page with the notice and a "Reload" link to
// `reload_url` (an address of the app's own origin), focused so that Enter
// follows it.
std::string view_stopped_page(std::string_view reload_url);

}  // namespace quillory
