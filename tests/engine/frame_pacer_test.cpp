#include "engine/frame_pacer.h"

#include <gtest/gtest.h>

using engine::FramePacer;

constexpr double kFrame = 33;

TEST(FramePacer, SteadyFramesWhileNothingElseHappens) {
  FramePacer p(kFrame, 0);
  EXPECT_TRUE(p.shouldDraw(0, false));
  EXPECT_DOUBLE_EQ(p.waitMs(0, std::nullopt), kFrame);
  EXPECT_FALSE(p.shouldDraw(20, false)) << "a wake for nothing before the frame time draws nothing";
  EXPECT_DOUBLE_EQ(p.waitMs(20, std::nullopt), kFrame - 20);
  EXPECT_TRUE(p.shouldDraw(34, false));
  // Frame times stay on the grid: a late wake does not shift the next one.
  EXPECT_DOUBLE_EQ(p.nextFrameAt(), 2 * kFrame);
}

TEST(FramePacer, InputIsDrawnAtOnceAndTheNextFrameComesAWholeFrameLater) {
  FramePacer p(kFrame, 0);
  p.shouldDraw(0, false);
  p.waitMs(0, std::nullopt);
  EXPECT_TRUE(p.shouldDraw(5, true));
  EXPECT_DOUBLE_EQ(p.waitMs(5, std::nullopt), kFrame);
  EXPECT_FALSE(p.shouldDraw(kFrame, false)) << "the old frame time no longer counts";
  EXPECT_TRUE(p.shouldDraw(5 + kFrame, false));
}

TEST(FramePacer, ATimerDueBeforeTheFrameCutsTheWaitShortAndIsDrawnWhenItComes) {
  struct Case {
    double timerIn;
    double wait;
  };
  for (const Case c : {Case{10, 10}, Case{0, 0}, Case{-4, 0}, Case{kFrame + 50, kFrame}}) {
    FramePacer p(kFrame, 0);
    p.shouldDraw(0, false);
    EXPECT_DOUBLE_EQ(p.waitMs(0, c.timerIn), c.wait) << "timer in " << c.timerIn;
  }
  FramePacer p(kFrame, 0);
  p.shouldDraw(0, false);
  p.waitMs(0, 10);
  EXPECT_FALSE(p.shouldDraw(9, false)) << "woken before the timer is due";
  p.waitMs(9, 1);
  EXPECT_TRUE(p.shouldDraw(10, false));
  EXPECT_DOUBLE_EQ(p.nextFrameAt(), 10 + kFrame);
  // A wait for a timer that a later wait no longer names does not draw when that time passes.
  p.waitMs(10, std::nullopt);
  EXPECT_FALSE(p.shouldDraw(11, false));
}

TEST(FramePacer, AWholeFrameBehindItPacesFromNowInsteadOfRushing) {
  FramePacer p(kFrame, 0);
  p.shouldDraw(0, false);
  EXPECT_TRUE(p.shouldDraw(150, false));  // a frame that took 150 ms
  EXPECT_DOUBLE_EQ(p.nextFrameAt(), 150 + kFrame);
  EXPECT_DOUBLE_EQ(p.waitMs(150, std::nullopt), kFrame);
  // Less than a frame behind, the next frame is still on the grid, and due at once.
  EXPECT_TRUE(p.shouldDraw(150 + kFrame + 20, false));
  EXPECT_DOUBLE_EQ(p.nextFrameAt(), 150 + 2 * kFrame);
  EXPECT_DOUBLE_EQ(p.waitMs(150 + kFrame + 20, std::nullopt), kFrame - 20);
}
