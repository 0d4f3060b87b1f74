#pragma once
// The parts of the canvas that must be drawn again, as a few rectangles. Objects add the areas
// they were drawn in and will be drawn in as they change; the renderer merges them into the few
// rectangles that are cheapest to draw. Each is drawn afresh, so they may overlap.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class DirtyRegion {
 public:
  // Adds an area; an empty one, or one inside a rectangle already held, adds nothing. Past a
  // few dozen rectangles the closest ones merge, so the list stays short however much changes.
  void add(const PixelRect& area);
  void clear() { rects_.clear(); }
  bool isEmpty() const { return rects_.empty(); }
  const std::vector<PixelRect>& rects() const { return rects_; }

  // Merges every pair whose bounding box costs no more to draw than the two apart (their overlap
  // drawn twice), then the cheapest pairs until at most maxRects remain.
  void simplify(size_t maxRects);

  // The bounding box of the rectangles.
  PixelRect bounds() const;
  // The pixels of the rectangles (where they overlap, once per rectangle: what drawing them costs).
  int64_t area() const;

  // More rectangles than this are merged down as areas arrive.
  static constexpr size_t kMaxHeld = 48;

 private:
  std::vector<PixelRect> rects_;
};

}  // namespace engine
