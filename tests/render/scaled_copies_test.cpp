#include "engine/sdl/scaled_copies.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "render/backend_fixture.h"

using engine::sdl::ScaledCopies;
using engine::sdl::TexturePtr;
using render_testing::Backend;

namespace {

struct Size {
  int w, h;
};

constexpr uint64_t kBudget = 1ull << 20;  // 262,144 pixels of copies

struct ScaledCopiesTest : ::testing::Test {
  Backend backend;
  TexturePtr poster{SDL_CreateTexture(backend.platform.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 64, 64)};
  ScaledCopies copies{backend.platform.renderer(), kBudget};

  // Draws the poster at each size in a frame of its own (or all in one frame); true if every
  // copy was already held.
  bool draw(const std::vector<Size>& sizes, bool frameEach = false) {
    bool allHeld = true;
    copies.beginFrame();
    for (const Size& s : sizes) {
      if (frameEach) copies.beginFrame();
      EXPECT_NE(copies.get(poster.get(), 0, 0, 64, 64, s.w, s.h), nullptr);
      allHeld = allHeld && !copies.made();
      EXPECT_LE(copies.bytesUsed(), kBudget);
    }
    return allHeld;
  }
};

// A zoom passes through a new size in each of its frames, each drawn once (under two dirty
// rectangles of its frame, so reached twice), and goes on for more than the whole budget. The
// sizes the tiles rest at, drawn in two frames before the zoom, are still there after it: the
// zoom's sizes made room from each other.
TEST_F(ScaledCopiesTest, AZoomsPassingSizesDoNotEvictTheRestingSizes) {
  const std::vector<Size> resting{{100, 100}, {120, 90}, {90, 140}, {200, 120}};  // 0.23 MiB
  EXPECT_FALSE(draw(resting));
  EXPECT_TRUE(draw(resting));  // a later frame: these are kept

  std::vector<Size> zoom;
  for (int i = 0; i < 40; ++i) zoom.push_back({150 + i, 110 + i});  // about 3 MiB in all
  for (const Size& s : zoom) EXPECT_FALSE(draw({s, s}));  // each a frame; reached twice, made once
  EXPECT_GT(copies.counts().evicted, 20u);

  EXPECT_TRUE(draw(resting)) << "a resting size was evicted by the zoom";
  // The zoom's last sizes are still on probation, the earliest long gone.
  EXPECT_TRUE(draw({zoom.back()}));
  EXPECT_FALSE(draw({zoom.front()}));
}

// Kept copies hold at most three quarters of the budget: a new screen's resting sizes, each
// drawn in two frames, still find room and take the place of the old screen's.
TEST_F(ScaledCopiesTest, ANewScreensRestingSizesReplaceTheOldOnes) {
  std::vector<Size> oldScreen, newScreen;
  for (int i = 0; i < 12; ++i) oldScreen.push_back({100 + i, 100});  // 0.47 MiB
  for (int i = 0; i < 12; ++i) newScreen.push_back({100 + i, 120});  // 0.56 MiB
  draw(oldScreen);
  draw(oldScreen);
  EXPECT_EQ(copies.keptBytes(), copies.bytesUsed());

  for (int round = 0; round < 3; ++round) draw(newScreen);
  EXPECT_LE(copies.keptBytes(), kBudget / 4 * 3);
  EXPECT_TRUE(draw(newScreen));
  // Passing sizes now push out what is left of the old screen, not the new one.
  for (int i = 0; i < 40; ++i) draw({{150 + i, 150}});
  EXPECT_TRUE(draw(newScreen));
  EXPECT_FALSE(draw({oldScreen.front()}));
}

// A focus moved back and forth between two tiles cuts each zoom short at the same place, so the
// same sizes come round again and again, each in a frame of its own, more of them than the kept
// copies have room for. Most are found when they come round again: the copies kept stay kept,
// the rest pass through probation, rather than each size pushing out the next one due.
TEST_F(ScaledCopiesTest, SizesThatComeRoundAgainInACycleLargerThanTheRoomAreMostlyFound) {
  std::vector<Size> cycle;
  for (int i = 0; i < 24; ++i) cycle.push_back({100 + i, 110});  // 1.1 MiB in all, past the whole budget
  for (int round = 0; round < 4; ++round) draw(cycle, true);
  const uint64_t made = copies.counts().made;
  draw(cycle, true);
  EXPECT_LE(copies.counts().made - made, 10u) << "of " << cycle.size() << " sizes made again";
  // A new screen's sizes still take the place of the cycle's once it has stopped.
  const std::vector<Size> newScreen{{90, 90}, {95, 90}, {80, 85}};
  draw(newScreen);
  draw(newScreen);
  EXPECT_TRUE(draw(newScreen));
}

}  // namespace
