// Reading a service call's arguments. A missing or mistyped argument throws
// std::invalid_argument carrying the bridge's rejection text; the service
// registry turns it into the call's answer.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillory::service_args {

// `operation` names the call in the texts, e.g. "open_url".
std::string required_string(const nlohmann::json& args, std::string_view operation, std::string_view key);
// Absent and null both mean "not given".
std::optional<std::string> optional_string(const nlohmann::json& args, std::string_view operation,
                                           std::string_view key);
std::optional<bool> optional_bool(const nlohmann::json& args, std::string_view operation, std::string_view key);
std::optional<int> optional_int(const nlohmann::json& args, std::string_view operation, std::string_view key);
std::vector<std::string> required_strings(const nlohmann::json& args, std::string_view operation, std::string_view key);

}  // namespace quillory::service_args
