// The backend's command table: the commands the interface calls by
// name. Decodes a call's arguments in table order, runs the command and
// encodes its answer as one JSON value. Holds no state; the webview bridge
// and quillory-invoke both call through here.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_handle.h"
#include "error_code.h"

namespace quillory {

struct Answer {
  bool ok = false;
  // The result, or on failure the error text as a JSON string. Ordered, so
  // records keep their fields in the order the interface documents.
  nlohmann::ordered_json value;
  // On failure, its kind.
  ErrorCode code = ErrorCode::kFailed;
};

// The names of the backend commands.
std::span<const std::string_view> backend_command_names();

// The keys of the arguments of the backend command `name`, all of which it
// reads and no other; empty for a command without arguments or a name
// outside the table.
std::vector<std::string_view> backend_command_keys(std::string_view name);

// True when `name` is one of the backend commands (exact, case-sensitive).
bool is_backend_command(std::string_view name);

// Runs one call. A name outside the table is rejected with
// "Command {name} not found". Never throws: any exception, running out of
// memory included, becomes a failure answer.
Answer dispatch_command(const AppHandle& app, std::string_view name, const nlohmann::json& args) noexcept;

// An answer as the caller receives it: on success the value as compact
// JSON text, on failure the error text itself.
struct EncodedAnswer {
  bool ok = false;
  std::string text;
  ErrorCode code = ErrorCode::kFailed;  // on failure, its kind
};

// Runs one call and writes its answer. Writing can take more memory than
// the command itself (a file of control bytes grows sixfold as JSON), so it
// happens under the same error handling. Never throws.
EncodedAnswer answer_command(const AppHandle& app, std::string_view name, const nlohmann::json& args) noexcept;

// Parses a request {id, cmd, args} (args may be absent) and answers it as
// answer_command does; a text that is not such a request, or names no
// backend command, is answered with "malformed bridge request". Never throws.
EncodedAnswer answer_request(const AppHandle& app, std::string_view request) noexcept;

}  // namespace quillory
