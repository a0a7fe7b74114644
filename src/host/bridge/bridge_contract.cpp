#include "host/bridge/bridge_contract.h"

#include <string_view>
#include <vector>

#include "commands/commands.h"
#include "error_code.h"
#include "host/bridge/bridge_protocol.h"
#include "host/bridge/service_catalog.h"

namespace quillory {
namespace {

// A TypeScript string literal; the names hold no quote or backslash.
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A property name as TypeScript takes it: bare when it is an identifier.
std::string property(std::string_view name) {
  for (char c : name)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return quoted(name);
  return std::string(name);
}

// The keys as a union of string literal types; `never` for none.
std::string key_union(const std::vector<std::string_view>& keys) {
  if (keys.empty()) return "never";
  std::string out;
  for (std::string_view key : keys) out += (out.empty() ? "" : " | ") + quoted(key);
  return out;
}

}  // namespace

std::string bridge_contract_typescript() {
  std::string out =
      "// Generated from the host's tables by the program bridge_contract\n"
      "// (src/host/bridge/bridge_contract.h): the command table, the service\n"
      "// catalog, bridge_protocol.h and error_code.h. Do not edit: after changing\n"
      "// them, run `cmake --build build --target bridge_contract_ts`.\n"
      "\n"
      "/** The DOM events that carry the bridge's traffic between the page and the host's relay. */\n";
  out += "export const BRIDGE_REQUEST = " + quoted(bridge_protocol::kRequestName) + ";\n";
  out += "export const BRIDGE_REPLY = " + quoted(bridge_protocol::kReplyName) + ";\n";
  out += "export const BRIDGE_EVENT = " + quoted(bridge_protocol::kEventName) + ";\n";

  out += "\n/** The events the host sends the page. */\nexport const HOST_EVENTS = {\n";
  for (const auto& [name, event] : host_event::kAll) out += "  " + std::string(name) + ": " + quoted(event) + ",\n";
  out += "} as const;\n";

  out += "\n/** The kinds of failure the host answers beside its error text. */\nexport const ERROR_CODES = [\n";
  for (const auto& [code, name] : kErrorCodeNames) out += "  " + quoted(name) + ",\n";
  out += "] as const;\n";

  out += "\n/** The backend commands, each with the keys of its arguments. */\nexport interface HostCommands {\n";
  for (std::string_view name : backend_command_names())
    out += "  " + property(name) + ": " + key_union(backend_command_keys(name)) + ";\n";
  out += "}\n";

  out += "\n/** The host services, each with the keys of its arguments. */\nexport interface HostServices {\n";
  for (const ServiceSpec& spec : service_catalog())
    out += "  " + property(spec.name) + ": " + key_union(spec.keys) + ";\n";
  out += "}\n";
  return out;
}

}  // namespace quillory
