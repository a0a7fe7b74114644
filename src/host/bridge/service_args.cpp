/*
 * Turns one named argument of a call into a C++ value, or throws with a text naming the operation
 * and the key. The readers share one lookup, which decides what counts as given, and one helper
 * for type errors. Values are never coerced: the string "1" is not an integer.
 */
#include "host/bridge/service_args.h"

#include <stdexcept>

#include "commands/error_texts.h"

namespace quillory::service_args {
namespace {

using nlohmann::json;

// Arguments that are not an object are treated as having no keys, so a required one is reported
// missing. The pointer refers into args and is valid only as long as they are.
const json* find(const json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return nullptr;
  return &*it;
}

[[noreturn]] void mistyped(std::string_view operation, std::string_view key, const json& value,
                           std::string_view expected) {
  // For a number where a string is due, the detail reads "invalid type: number, expected a
  // string".
  throw std::invalid_argument(error_text::invalid_args(
      operation, key, "invalid type: " + std::string(value.type_name()) + ", expected " + std::string(expected)));
}

}  // namespace

// Only absence or null is missing; an empty string is accepted and returned.
std::string required_string(const json& args, std::string_view operation, std::string_view key) {
  std::optional<std::string> value = optional_string(args, operation, key);
  if (!value) throw std::invalid_argument(error_text::missing_key(operation, key));
  return *value;
}

std::optional<std::string> optional_string(const json& args, std::string_view operation, std::string_view key) {
  const json* v = find(args, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) mistyped(operation, key, *v, "a string");
  return v->get<std::string>();
}

std::optional<bool> optional_bool(const json& args, std::string_view operation, std::string_view key) {
  const json* v = find(args, key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) mistyped(operation, key, *v, "a boolean");
  return v->get<bool>();
}

std::optional<int> optional_int(const json& args, std::string_view operation, std::string_view key) {
  const json* v = find(args, key);
  if (!v) return std::nullopt;
  // The range is tested on the wider type before narrowing to int: 2147483648, one above the
  // maximum, is refused. So is 1.0, which is a floating-point number in JSON terms.
  if (!v->is_number_integer() || v->get<long long>() < INT32_MIN || v->get<long long>() > INT32_MAX)
    mistyped(operation, key, *v, "a 32-bit integer");
  return v->get<int>();
}

// An empty array gives an empty vector, but a single item that is not a string fails the whole
// call.
std::vector<std::string> required_strings(const json& args, std::string_view operation, std::string_view key) {
  const json* v = find(args, key);
  if (!v) throw std::invalid_argument(error_text::missing_key(operation, key));
  if (!v->is_array()) mistyped(operation, key, *v, "a sequence");
  std::vector<std::string> out;
  for (const json& item : *v) {
    if (!item.is_string()) mistyped(operation, key, item, "a string");
    out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace quillory::service_args
