#pragma once
// The parts of the canvas that must be drawn again, as a few rectangles. Objects add the areas
// they were drawn in and will be drawn in as they change; the renderer merges them into
// rectangles that do not overlap, so a frame draws each pixel at most once.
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

  // Merges every pair that overlaps or whose bounding box wastes nothing, then the pairs whose
  // bounding box wastes the fewest pixels until at most maxRects remain.
  void simplify(size_t maxRects);

  // The bounding box of the rectangles.
  PixelRect bounds() const;
  // The pixels of the rectangles (pixels where they overlap count once per rectangle).
  int64_t area() const;

  // More rectangles than this are merged down as areas arrive.
  static constexpr size_t kMaxHeld = 48;

 private:
  std::vector<PixelRect> rects_;
};

}  // namespace engine
