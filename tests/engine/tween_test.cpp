/*
 * Drives property tweens on one box by moving a test clock forward and reading the box between
 * moves. tweenTo() hands back a handle that has to be kept, because losing it cancels the tween,
 * so tests name the handle even where they never read it; animateTo() runs on without one.
 * Expected values follow start + (end - start) * elapsed / time, and several tests also check that
 * the scheduler's list is empty once nothing runs.
 */
#include <gtest/gtest.h>

#include "engine/display.h"
#include "support/stage_fixture.h"

using engine::Easing;
using engine::TweenProperty;

class TweenTest : public testing_support::StageTest {
 protected:
  engine::Rect* box = root().add<engine::Rect>(10, 10);
};

TEST_F(TweenTest, ReachesExactValuesOnTheCurveAndCompletesOnce) {
  int completions = 0;
  const auto tween = box->tweenTo({{TweenProperty::x, 100}, {TweenProperty::alpha, 0}},
                                  {.time = 300, .easing = Easing::linear, .onComplete = [&] { ++completions; }});
  // Half of 300 has passed, so x is halfway from 0 to 100 and alpha halfway from 1 to 0.
  advance(150);
  EXPECT_DOUBLE_EQ(box->x(), 50);
  EXPECT_DOUBLE_EQ(box->alpha(), 0.5);
  advance(150);
  // The end values are compared exactly: the last step has to land on the target, not on a rounded
  // sum.
  EXPECT_EQ(box->x(), 100);
  EXPECT_EQ(box->alpha(), 0);
  advance(1000);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(scheduler.tweens().empty());
}

TEST_F(TweenTest, NewTweenOfAPropertySupersedesFromTheCurrentValue) {
  bool firstCompleted = false;
  const auto first = box->tweenTo({{TweenProperty::xScale, 2}}, {.time = 100, .onComplete = [&] { firstCompleted = true; }});
  advance(50);
  ASSERT_DOUBLE_EQ(box->xScale(), 1.5);
  box->animateTo({{TweenProperty::xScale, 1}}, 100, Easing::linear);
  advance(50);
  EXPECT_DOUBLE_EQ(box->xScale(), 1.25);  // halfway from 1.5 back to 1
  advance(100);
  EXPECT_EQ(box->xScale(), 1);
  // Its only property was taken over, so the first tween ends without completing.
  EXPECT_FALSE(firstCompleted);
}

TEST_F(TweenTest, SupersedingOnePropertyLeavesTheOthersRunning) {
  bool completed = false;
  const auto both = box->tweenTo({{TweenProperty::x, 100}, {TweenProperty::y, 100}}, {.time = 100, .onComplete = [&] { completed = true; }});
  // Takes x away before any time passes; y stays with the first tween, which still completes when
  // y arrives.
  box->animateTo({{TweenProperty::x, -100}}, 100, Easing::linear);
  advance(100);
  EXPECT_EQ(box->x(), -100);
  EXPECT_EQ(box->y(), 100);
  EXPECT_TRUE(completed);
}

TEST_F(TweenTest, CancelledTweenStopsWhereItIsAndNeverCompletes) {
  bool completed = false;
  auto handle = box->tweenTo({{TweenProperty::rotation, 90}}, {.time = 100, .onComplete = [&] { completed = true; }});
  advance(40);
  handle.cancel();
  EXPECT_FALSE(handle.isRunning());
  advance(200);
  // 40 of 100 has passed under the default easing: 90 * 0.4 = 36.
  EXPECT_DOUBLE_EQ(box->rotation(), 36);
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, DestroyingTheObjectCancelsItsTweens) {
  bool completed = false;
  const auto tween = box->tweenTo({{TweenProperty::x, 100}}, {.time = 100, .onComplete = [&] { completed = true; }});
  box->removeSelf();
  advance(200);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(scheduler.tweens().empty());
}

TEST_F(TweenTest, DelayedTweenCapturesValuesWhenItStarts) {
  const auto tween = box->tweenTo({{TweenProperty::y, 100}}, {.time = 100, .delay = 100, .easing = Easing::linear});
  // Set during the delay, so the tween starts from 50 and halfway through is at 50 + (100 - 50) *
  // 0.5 = 75.
  box->setY(50);
  advance(100);
  EXPECT_EQ(box->y(), 50);
  advance(50);
  EXPECT_DOUBLE_EQ(box->y(), 75);
}

TEST_F(TweenTest, CompletionMayChainTheNextTween) {
  engine::TweenHandle chain = box->tweenTo({{TweenProperty::x, 10}}, {.time = 100, .onComplete = [&] {
                                                                 // Assigns to the very handle whose tween is
                                                                 // completing, so a handle must accept a new tween
                                                                 // from inside its own callback.
                                                                 chain = box->tweenTo({{TweenProperty::x, 0}}, {.time = 100, .easing = Easing::linear});
                                                               }});
  // The first tween ends at 100 and the second uses the 50 left over, going from 10 to 5.
  advance(150);
  EXPECT_DOUBLE_EQ(box->x(), 5);
  advance(50);
  EXPECT_EQ(box->x(), 0);
}

// A handle owns its tween: a completion that captures its owner goes with the owner's handle.
TEST_F(TweenTest, DroppingTheHandleCancelsTheTweenAndMovingItKeepsItRunning) {
  bool completed = false;
  {
    const auto dropped = box->tweenTo({{TweenProperty::x, 100}}, {.time = 100, .onComplete = [&] { completed = true; }});
  }
  EXPECT_TRUE(scheduler.tweens().empty());
  advance(200);
  EXPECT_EQ(box->x(), 0);
  EXPECT_FALSE(completed);

  engine::TweenHandle kept;
  {
    auto moved = box->tweenTo({{TweenProperty::x, 100}}, {.time = 100, .onComplete = [&] { completed = true; }});
    kept = std::move(moved);
  }
  EXPECT_TRUE(kept.isRunning());
  kept = box->tweenTo({{TweenProperty::y, 100}}, {.time = 100});  // a new tween in the handle cancels the old one
  advance(100);
  EXPECT_EQ(box->y(), 100);
  // The assignment cancelled the x tween before any time passed, so x never gets to its target.
  EXPECT_LT(box->x(), 100);
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, AFireAndForgetTweenRunsToItsEndWithoutAHandle) {
  box->animateTo({{TweenProperty::alpha, 0}}, 100, Easing::linear);
  advance(50);
  EXPECT_DOUBLE_EQ(box->alpha(), 0.5);
  advance(50);
  EXPECT_EQ(box->alpha(), 0);
  EXPECT_TRUE(scheduler.tweens().empty());
}
