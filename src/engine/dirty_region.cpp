#include "engine/dirty_region.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// Pixels that the bounding box of a and b covers beyond a and b themselves.
int64_t waste(const PixelRect& a, const PixelRect& b) {
  return a.unite(b).area() - a.area() - b.area() + a.intersect(b).area();
}

}  // namespace

void DirtyRegion::add(const PixelRect& area) {
  if (area.isEmpty()) return;
  if (std::any_of(rects_.begin(), rects_.end(), [&](const PixelRect& r) { return r.contains(area); })) return;
  std::erase_if(rects_, [&](const PixelRect& r) { return area.contains(r); });
  rects_.push_back(area);
  if (rects_.size() > kMaxHeld) simplify(kMaxHeld / 4);
}

void DirtyRegion::simplify(size_t maxRects) {
  maxRects = std::max<size_t>(1, maxRects);
  for (;;) {
    size_t bestI = 0, bestJ = 0;
    int64_t bestWaste = std::numeric_limits<int64_t>::max();
    bool mustMerge = false;  // an overlapping or free pair: merged whatever the count
    for (size_t i = 0; i < rects_.size() && !mustMerge; ++i) {
      for (size_t j = i + 1; j < rects_.size(); ++j) {
        const int64_t w = waste(rects_[i], rects_[j]);
        if (rects_[i].intersects(rects_[j]) || w <= 0) {
          bestI = i;
          bestJ = j;
          mustMerge = true;
          break;
        }
        if (w < bestWaste) {
          bestWaste = w;
          bestI = i;
          bestJ = j;
        }
      }
    }
    if (!mustMerge && rects_.size() <= maxRects) return;
    if (rects_.size() < 2) return;
    rects_[bestI] = rects_[bestI].unite(rects_[bestJ]);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestJ));
  }
}

PixelRect DirtyRegion::bounds() const {
  PixelRect b;
  for (const PixelRect& r : rects_) b = b.unite(r);
  return b;
}

int64_t DirtyRegion::area() const {
  int64_t sum = 0;
  for (const PixelRect& r : rects_) sum += r.area();
  return sum;
}

}  // namespace engine
