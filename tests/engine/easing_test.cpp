/*
 * Checks the easing curves at fixed points, then how they treat input outside 0 to 1, then the
 * lookup from a name to a curve. The tests share no state and may run in any order.
 */
#include "engine/easing.h"

#include <gtest/gtest.h>

using engine::Easing;

struct EasePoint {
  Easing curve;
  double t;
  double expected;
};

TEST(Easing, CurvesAtKnownPoints) {
  // At 0.5 easeOutExpo is 1 - 2^-5 = 0.96875. The same formula gives about 0.99902 at 1, too far
  // from 1.0 for the tolerance, so the end points need exact values.
  const EasePoint points[] = {
      {Easing::linear, 0.0, 0.0},         {Easing::linear, 0.25, 0.25},         {Easing::linear, 1.0, 1.0},
      {Easing::easeOutCirc, 0.0, 0.0},    {Easing::easeOutCirc, 0.5, 0.8660254}, {Easing::easeOutCirc, 1.0, 1.0},
      {Easing::easeInOutCirc, 0.25, 0.0669873}, {Easing::easeInOutCirc, 0.5, 0.5}, {Easing::easeInOutCirc, 0.75, 0.9330127},
      {Easing::easeOutExpo, 0.0, 0.0},    {Easing::easeOutExpo, 0.5, 0.96875},  {Easing::easeOutExpo, 1.0, 1.0},
      {Easing::easeInOutExpo, 0.0, 0.0},  {Easing::easeInOutExpo, 0.25, 0.015625}, {Easing::easeInOutExpo, 0.5, 0.5},
      {Easing::easeInOutExpo, 0.75, 0.984375}, {Easing::easeInOutExpo, 1.0, 1.0},
      {Easing::easeOutBack, 0.0, 0.0},    {Easing::easeOutBack, 0.5, 1.0876975}, {Easing::easeOutBack, 1.0, 1.0},
  };
  for (const auto& p : points) {
    EXPECT_NEAR(engine::ease(p.curve, p.t), p.expected, 1e-6) << "curve " << static_cast<int>(p.curve) << " at " << p.t;
  }
}

TEST(Easing, OvershootPeaksAboveOneAndInputIsClamped) {
  double peak = 0;
  // Samples in steps of 0.01, fine enough to come within the tolerance of the true peak.
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, engine::ease(Easing::easeOutBack, i / 100.0));
  EXPECT_NEAR(peak, 1.1, 0.01);
  // Compared exactly: 2.0 must act as 1.0, and -1.0 as 0.0.
  EXPECT_EQ(engine::ease(Easing::easeOutExpo, 2.0), 1.0);
  EXPECT_EQ(engine::ease(Easing::easeOutCirc, -1.0), 0.0);
}

TEST(Easing, NamesMapToCurves) {
  EXPECT_EQ(engine::easingByName("easeOutBack"), Easing::easeOutBack);
  EXPECT_EQ(engine::easingByName("easeInOutExpo"), Easing::easeInOutExpo);
  EXPECT_FALSE(engine::easingByName("bounce"));
}
