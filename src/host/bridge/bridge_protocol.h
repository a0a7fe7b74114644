// The wire between the page and the host. The page sends JSON requests
// {id, cmd, args} through a relay in an isolated script world and receives
// replies {id, ok, value, code} (the code of a failure, error_code.h) and
// events {event, payload} as DOM custom events carrying JSON strings. The
// interface takes these names from bridgeContract.generated.ts, which
// bridge_contract.h writes from here.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillory {

namespace bridge_protocol {
inline constexpr std::string_view kRequestName = "quillory-bridge-request";
inline constexpr std::string_view kReplyName = "quillory-bridge-reply";
inline constexpr std::string_view kEventName = "quillory-bridge-event";
// The script world the relay lives in; the page's own scripts cannot see it.
inline constexpr const char* kWorld = "quillory-bridge";
// The script message handler, registered in kWorld only.
inline constexpr const char* kHandler = "quillory";
// The interface's origin; only pages on it may use the bridge.
inline constexpr std::string_view kOrigin = "app://localhost";
inline constexpr const char* kScheme = "app";
}  // namespace bridge_protocol

// The events the host sends the page.
namespace host_event {
// A file named on the command line, held until the page listens: its path.
inline constexpr std::string_view kCliOpen = "cli-open";
// Files dropped on the window: {paths} (file_drop.h).
inline constexpr std::string_view kDragDrop = "quillory://drag-drop";
// Something happened to a watched file: {path} (file_watch_service.h).
inline constexpr std::string_view kFileChanged = "quillory://file-changed";
// A command chosen in the menu bar: its id.
inline constexpr std::string_view kMenuCommand = "quillory://menu-command";
// The progress of an update's download (updater_service.h).
inline constexpr std::string_view kUpdateDownload = "quillory://update-download";

// Each event under the name the interface knows it by.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kAll = {{
    {"cliOpen", kCliOpen},
    {"dragDrop", kDragDrop},
    {"fileChanged", kFileChanged},
    {"menuCommand", kMenuCommand},
    {"updateDownload", kUpdateDownload},
}};
}  // namespace host_event

// A JavaScript string literal holding `text`, escaped so that no input can
// end the literal or the script element around it.
std::string js_string_literal(std::string_view text);

// The command a request {id, cmd, args} names, read without parsing what
// follows it: the page writes "cmd" before "args", which can hold a whole
// document. Empty when the request is not an object naming a command. The
// whole request is still parsed, and checked, before it runs.
std::string request_command_name(std::string_view request);

// The relay script injected into kWorld of the top frame of the app's origin:
// forwards requests to the host, replies back to the page, and intercepts
// clicks on external links to hand them to the system's opener.
std::string relay_script();

}  // namespace quillory
