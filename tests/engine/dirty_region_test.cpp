/*
 * Checks how a region of changed pixels is boiled down to a few rectangles to redraw. Areas go in
 * through add, simplify then reduces them to a given number, and rects holds the result. One test
 * compares exact results for chosen layouts; the other feeds in random areas and checks that the
 * limits hold and no area is lost.
 */
#include "engine/dirty_region.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using engine::DirtyRegion;
using engine::PixelRect;

namespace {

// Adds the areas in the given order, which the expected lists depend on.
std::vector<PixelRect> simplified(const std::vector<PixelRect>& areas, size_t maxRects) {
  DirtyRegion region;
  for (const PixelRect& a : areas) region.add(a);
  region.simplify(maxRects);
  return region.rects();
}

}  // namespace

TEST(DirtyRegion, KeepsApartWhatIsCheaperToDrawApartAndMergesTheRest) {
  const struct {
    const char* what;
    std::vector<PixelRect> areas;
    // The limit given to simplify. At 6 these layouts merge only where it pays; the case with 2
    // forces a merge.
    size_t maxRects;
    // Compared in order. The close neighbours merge because their common box covers 20500 pixels
    // against 20000 apart; the crossing bars would need 1000000 instead of 200000.
    std::vector<PixelRect> want;
  } cases[] = {
      {"empty areas add nothing", {{5, 5, 0, 10}, {5, 5, 10, -1}}, 6, {}},
      {"an area inside another adds nothing", {{0, 0, 100, 100}, {10, 10, 20, 20}}, 6, {{0, 0, 100, 100}}},
      {"an area around others replaces them", {{10, 10, 20, 20}, {50, 50, 5, 5}, {0, 0, 100, 100}}, 6, {{0, 0, 100, 100}}},
      {"two halves make one", {{0, 0, 100, 50}, {0, 50, 100, 50}}, 6, {{0, 0, 100, 100}}},
      {"far apart, both stay", {{0, 0, 200, 200}, {1000, 800, 200, 200}}, 6, {{0, 0, 200, 200}, {1000, 800, 200, 200}}},
      {"crossing bars stay two, their overlap drawn twice",
       {{0, 400, 1000, 100}, {400, 0, 100, 1000}},
       6,
       {{0, 400, 1000, 100}, {400, 0, 100, 1000}}},
      {"close neighbours merge", {{0, 0, 100, 100}, {105, 0, 100, 100}}, 6, {{0, 0, 205, 100}}},
      {"too many: the closest pair merges",
       {{0, 0, 200, 200}, {1000, 0, 200, 200}, {1000, 300, 200, 200}},
       2,
       {{0, 0, 200, 200}, {1000, 0, 200, 500}}},
  };
  for (const auto& c : cases) EXPECT_EQ(simplified(c.areas, c.maxRects), c.want) << c.what;
}

// Whatever arrives, the rectangles stay few and every area added lies inside one of them.
TEST(DirtyRegion, EveryAreaStaysCoveredHoweverManyArrive) {
  // A fixed seed, so a failing round can be repeated.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> place(0, 1800), size(1, 300);
  for (int round = 0; round < 50; ++round) {
    DirtyRegion region;
    std::vector<PixelRect> added;
    // From 1 area in the first round to 197 in the last.
    const int count = 1 + round * 4;
    for (int i = 0; i < count; ++i) {
      added.push_back({place(random), place(random), size(random), size(random)});
      region.add(added.back());
      ASSERT_LE(region.rects().size(), DirtyRegion::kMaxHeld);
    }
    region.simplify(6);
    ASSERT_LE(region.rects().size(), 6u);
    int64_t sum = 0;
    for (const PixelRect& r : region.rects()) sum += r.area();
    // The region's area is the plain sum over its rectangles, so overlaps count twice.
    EXPECT_EQ(region.area(), sum);
    for (const PixelRect& a : added) {
      bool covered = false;
      // One rectangle must hold the whole area; being covered by several together does not count.
      for (const PixelRect& r : region.rects()) covered = covered || r.contains(a);
      ASSERT_TRUE(covered) << "round " << round << ": area " << a.x << "," << a.y << " " << a.w << "x" << a.h << " lost";
      EXPECT_TRUE(region.bounds().contains(a));
    }
  }
}
