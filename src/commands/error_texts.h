// The bridge's rejection texts, one definition each.
#pragma once

#include <string>
#include <string_view>

namespace quillory::error_text {

// The name is repeated as the caller sent it, so Open_file gives "Command Open_file not found".
inline std::string command_not_found(std::string_view name) { return "Command " + std::string(name) + " not found"; }

inline std::string missing_key(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

// The command comes first in the parameters but second in the text. All three have the same type,
// so swapped arguments would still compile.
inline std::string invalid_args(std::string_view command, std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

inline std::string not_allowed(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

// `command` is usually a command name, but answer_request passes "the request" when it has none to
// give.
inline std::string out_of_memory(std::string_view command) {
  return "Not enough memory to answer " + std::string(command);
}

inline constexpr std::string_view kMalformedRequest = "malformed bridge request";

// A call the host let go of without answering it.
inline constexpr std::string_view kDroppedCall = "the host dropped the call without an answer";

}  // namespace quillory::error_text
