// Events from the host into the page, delivered to every listener. An event
// that must not be missed (the command-line file) can be held until the
// interface has registered a listener for it, then delivered once.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillory {

class EventHub {
 public:
  // Runs script in the page; the hub builds the script.
  using RunScript = std::function<void(const std::string& script)>;
  explicit EventHub(RunScript run) : run_(std::move(run)) {}

  void listen(std::string_view event);
  void unlisten(std::string_view event);
  // The page was replaced: nothing listens any more.
  void reset() { listeners_.clear(); }

  void emit(std::string_view event, const nlohmann::json& payload);
  // Emits now if someone listens, else when the first listener registers.
  void emit_when_listened(std::string event, nlohmann::json payload);

 private:
  RunScript run_;
  std::map<std::string, int, std::less<>> listeners_;
  std::vector<std::pair<std::string, nlohmann::json>> held_;
};

// The script that hands one event to the page's bridge. Every value is
// carried inside one JSON string literal, so no payload can break out of it.
std::string event_script(std::string_view event, const nlohmann::json& payload);

}  // namespace quillory
