/*
 * Turns a touch phase into its lower-case name and sends that name twice in one event, as the
 * event's type and inside its value record, so the two agree.
 */
#include "widgets/touch_report.h"

#include <string>

namespace widgets {

std::string_view touchPhaseName(engine::TouchPhase phase) {
  switch (phase) {
    case engine::TouchPhase::began: return "began";
    case engine::TouchPhase::moved: return "moved";
    case engine::TouchPhase::ended: return "ended";
    case engine::TouchPhase::cancelled: return "cancelled";
  }
  // Reached only by a phase value that no case names.
  return "";
}

void reportTouch(engine::DisplayObject& view, engine::EventName channel, const engine::TouchEvent& event) {
  const std::string phase(touchPhaseName(event.phase));
  view.dispatchEvent({std::string(channel.text()), phase, engine::Value::Record{{"phase", phase}, {"x", event.x}, {"y", event.y}}});
}

}  // namespace widgets
