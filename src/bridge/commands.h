// The backend's command table: the seven commands the interface calls by
// name. Decodes a call's arguments in table order, runs the command and
// encodes its answer as one JSON value. Holds no state; the webview bridge
// and quillory-invoke both call through here.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app_handle.h"

namespace quillory {

struct Answer {
  bool ok = false;
  // The result, or on failure the error text as a JSON string. Ordered, so
  // records keep their fields in the order the interface documents.
  nlohmann::ordered_json value;
};

// True when `name` is one of the backend commands (exact, case-sensitive).
bool is_backend_command(std::string_view name);

// Runs one call. A name outside the table is rejected with
// "Command {name} not found". Never throws.
Answer dispatch_command(const AppHandle& app, std::string_view name, const nlohmann::json& args) noexcept;

}  // namespace quillory
