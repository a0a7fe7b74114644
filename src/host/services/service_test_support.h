// Test helpers for host services: a reply that records its answer.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "host/bridge/route_table.h"

namespace quillory::testing_support {

struct Answered {
  bool ok = false;
  nlohmann::json value;
  ErrorCode code = ErrorCode::kFailed;
  int count = 0;
};

inline ReplyPtr recording(Answered& a) {
  return std::make_shared<Reply>([&a](bool ok, const nlohmann::json& v, ErrorCode code) {
    a.ok = ok;
    a.value = v;
    a.code = code;
    ++a.count;
  });
}

// Dispatches one call through `registry` and returns its answer.
inline Answered call(const RouteTable& registry, std::string_view name,
                     const nlohmann::json& args = nlohmann::json::object()) {
  Answered a;
  registry.dispatch(name, args, recording(a));
  return a;
}

}  // namespace quillory::testing_support
