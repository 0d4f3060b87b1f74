#pragma once
// What a component reported on its view: each event as "type value", in order, so that tests
// compare a whole sequence at once.
#include <string>
#include <vector>

#include "engine/display.h"

namespace search_tests {

// The text form of an event value: texts and numbers as they read, records as {key=value ...}.
inline std::string textOf(const engine::Value& value) {
  if (!value.isRecord()) return value.toText();
  std::string out = "{";
  for (const auto& [key, item] : value.asRecord()) out += (out.size() > 1 ? " " : "") + key + "=" + textOf(item);
  return out + "}";
}

class EventLog {
 public:
  EventLog(engine::DisplayObject& view, engine::EventName channel)
      : subscription_(view.addEventListener(channel, [this](const engine::ComponentEvent& e) {
          events_.push_back(e.evtType + (e.value.isNull() ? "" : " " + textOf(e.value)));
        })) {}

  // The events since the last call.
  std::vector<std::string> take() {
    auto out = std::move(events_);
    events_.clear();
    return out;
  }
  // Those of one type since the last call (the others are dropped).
  std::vector<std::string> take(engine::EventName type) {
    std::vector<std::string> out;
    for (std::string& event : take()) {
      if (event.compare(0, type.text().size(), type.text()) == 0 &&
          (event.size() == type.text().size() || event[type.text().size()] == ' ')) {
        out.push_back(std::move(event));
      }
    }
    return out;
  }

 private:
  std::vector<std::string> events_;
  engine::Subscription subscription_;
};

}  // namespace search_tests
