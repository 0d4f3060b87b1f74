#pragma once
// Where an object's box lies on the 1920 x 1080 canvas, for the tests that check what a viewer
// sees: a text inside its box, a tile inside its window.
#include <algorithm>
#include <cmath>

#include "engine/display.h"

namespace games_testing {

inline engine::Bounds canvasBounds(const engine::DisplayObject& object) {
  const engine::Bounds box = object.localBounds();
  const engine::Affine m = object.worldTransform();
  const engine::Point a = m.apply({box.x, box.y});
  const engine::Point b = m.apply({box.right(), box.bottom()});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The clipping window of an object masked by the grids' fully opaque square mask, on the canvas.
inline engine::Bounds windowOf(const engine::DisplayObject& clipped) {
  constexpr double kHalfMask = 100;  // mask.png is 200 px square, opaque throughout
  const engine::Mask& mask = *clipped.mask();
  const engine::Affine m = clipped.worldTransform();
  const engine::Point a = m.apply({mask.x - kHalfMask * mask.xScale, mask.y - kHalfMask * mask.yScale});
  const engine::Point b = m.apply({mask.x + kHalfMask * mask.xScale, mask.y + kHalfMask * mask.yScale});
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// The size a text is drawn at on the canvas.
inline double drawnSize(const engine::Text& text) { return text.style().fontSize * text.worldTransform().d; }

// Whether `inner` lies wholly within `outer`, to a hundredth of a pixel.
inline bool within(const engine::Bounds& inner, const engine::Bounds& outer) {
  constexpr double e = 0.01;
  return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.right() <= outer.right() + e && inner.bottom() <= outer.bottom() + e;
}

}  // namespace games_testing
