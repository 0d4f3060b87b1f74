#include "engine/dirty_region.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// What drawing one more rectangle costs beyond its pixels (a walk of the tree, a clip), in pixels.
constexpr int64_t kRectCost = 64 * 64;

// Pixels that drawing the bounding box of a and b costs beyond drawing the two apart, where their
// overlap is drawn twice; zero or less when merging them is no dearer.
int64_t extraCost(const PixelRect& a, const PixelRect& b) { return a.unite(b).area() - a.area() - b.area() - kRectCost; }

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
    // The pair that is cheapest to merge; any pair that costs nothing to merge is merged at once.
    size_t bestI = 0, bestJ = 0;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < rects_.size() && best > 0; ++i) {
      for (size_t j = i + 1; j < rects_.size(); ++j) {
        const int64_t cost = extraCost(rects_[i], rects_[j]);
        if (cost < best) {
          best = cost;
          bestI = i;
          bestJ = j;
          if (best <= 0) break;
        }
      }
    }
    if (rects_.size() < 2 || (best > 0 && rects_.size() <= maxRects)) return;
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
