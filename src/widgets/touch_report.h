#pragma once
// Touch reports: grids tell their owners about touches on their tiles and buttons by an event on
// the grid's view, named after the kind of tile, whose type is the phase and whose value is the
// record {phase, x, y} (canvas coordinates).
#include <string_view>

#include "engine/display.h"

namespace widgets {

// "began", "moved", "ended" or "cancelled".
std::string_view touchPhaseName(engine::TouchPhase phase);

// Dispatches the report of a touch on view under the channel.
void reportTouch(engine::DisplayObject& view, engine::EventName channel, const engine::TouchEvent& event);

}  // namespace widgets
