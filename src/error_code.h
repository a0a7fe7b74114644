// What kind of failure an error is, for callers that act on the kind: the
// interface receives the code beside the error text and branches on the
// code, never on the text, which is for people. The names are the codes as
// the interface receives them.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace quillory {

enum class ErrorCode {
  kFailed,            // any failure without a kind of its own
  kNotFound,          // the file or folder does not exist
  kInvalidUtf8,       // the file is not UTF-8 text
  kChangedOnDisk,     // another program changed or removed the file since the version the write expected
  kUnknownCommand,    // no command or service of that name
  kNotAllowed,        // a service operation the window is not granted
  kInvalidArgs,       // an argument missing or of the wrong type
  kMalformedRequest,  // a request that is not {id, cmd, args}
  kOutOfMemory,       // not enough memory to answer
  kDroppedCall,       // the host let go of the call without an answer
};

inline constexpr std::array<std::pair<ErrorCode, std::string_view>, 10> kErrorCodeNames = {{
    {ErrorCode::kFailed, "failed"},
    {ErrorCode::kNotFound, "not_found"},
    {ErrorCode::kInvalidUtf8, "invalid_utf8"},
    {ErrorCode::kChangedOnDisk, "changed_on_disk"},
    {ErrorCode::kUnknownCommand, "unknown_command"},
    {ErrorCode::kNotAllowed, "not_allowed"},
    {ErrorCode::kInvalidArgs, "invalid_args"},
    {ErrorCode::kMalformedRequest, "malformed_request"},
    {ErrorCode::kOutOfMemory, "out_of_memory"},
    {ErrorCode::kDroppedCall, "dropped_call"},
}};

constexpr std::string_view error_code_name(ErrorCode code) {
  for (const auto& [listed, name] : kErrorCodeNames)
    if (listed == code) return name;
  return "failed";
}

}  // namespace quillory
