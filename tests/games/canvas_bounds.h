#pragma once
// Where an object's box lies on the 1920 x 1080 canvas, for the tests that check what a viewer
// sees: a text inside its box, a tile inside its window.
#include "engine/display.h"
#include "widgets/shown_area.h"

namespace games_testing {

using widgets_testing::canvasBox;

// The clipping window of an object masked by the grids' fully opaque square mask, on the canvas.
inline engine::Bounds windowOf(const engine::DisplayObject& clipped) { return widgets_testing::maskWindowOnCanvas(clipped); }

// The size a text is drawn at on the canvas.
inline double drawnSize(const engine::Text& text) { return text.style().fontSize * text.worldTransform().d; }

// Whether `inner` lies wholly within `outer`, to a hundredth of a pixel.
inline bool within(const engine::Bounds& inner, const engine::Bounds& outer) {
  constexpr double e = 0.01;
  return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.right() <= outer.right() + e && inner.bottom() <= outer.bottom() + e;
}

}  // namespace games_testing
