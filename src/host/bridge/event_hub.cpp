/*
 * Turns host events into scripts run in the page, counting listeners by event name and holding
 * back events sent through emit_when_listened while nothing listens for them.
 */
#include "host/bridge/event_hub.h"

#include "host/bridge/bridge_protocol.h"

namespace quillory {

std::string event_script(std::string_view event, const nlohmann::json& payload) {
  nlohmann::json detail = nlohmann::json::object();
  detail["event"] = event;
  detail["payload"] = payload;
  return "document.dispatchEvent(new CustomEvent(" + js_string_literal(bridge_protocol::kEventName) +
         ",{detail:" + js_string_literal(detail.dump()) + "}));";
}

void EventHub::listen(std::string_view event) {
  ++listeners_[std::string(event)];
  // Matches leave held_ before the first is sent, so a later listener cannot receive them again.
  // They keep the order they were held in.
  std::vector<std::pair<std::string, nlohmann::json>> due;
  for (auto it = held_.begin(); it != held_.end();) {
    if (it->first == event) {
      due.push_back(std::move(*it));
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [name, payload] : due) emit(name, payload);
}

void EventHub::unlisten(std::string_view event) {
  auto it = listeners_.find(event);
  // The entry goes with its last listener, because emit_when_listened asks only whether the name
  // is present.
  if (it != listeners_.end() && --it->second <= 0) listeners_.erase(it);
}

void EventHub::emit(std::string_view event, const nlohmann::json& payload) { run_(event_script(event, payload)); }

void EventHub::emit_when_listened(std::string event, nlohmann::json payload) {
  if (listeners_.contains(event)) {
    emit(event, payload);
  } else {
    held_.emplace_back(std::move(event), std::move(payload));
  }
}

}  // namespace quillory
