#include "shell/transitions.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/stage_fixture.h"

class TransitionsTest : public testing_support::StageTest {
 protected:
  shell::ScreenTransitions transitions;
  widgets::popUpWindow screen{root()};
  widgets::popUpWindow other{root()};
  void SetUp() override {
    for (auto* s : {&screen, &other}) {
      s->outerView->setPosition(960, 540);
      s->outerView->setVisible(false);
    }
  }
  engine::Group& outer() { return *screen.outerView; }
};

TEST_F(TransitionsTest, FirstOpeningFadesInAtFullSizeAndEndsReady) {
  transitions.loadLayoutAnimation(screen);
  EXPECT_TRUE(screen.isOnFocus);
  EXPECT_FALSE(screen.isReady);
  EXPECT_TRUE(transitions.isTransAni());
  EXPECT_TRUE(outer().isVisible());
  advance(150);
  EXPECT_EQ(outer().xScale(), 1);
  EXPECT_GT(outer().alpha(), 0.5);  // easeOutCirc is well past half at half time
  advance(150);
  EXPECT_EQ(outer().alpha(), 1);
  EXPECT_TRUE(screen.isReady);
  EXPECT_FALSE(transitions.isTransAni());
}

TEST_F(TransitionsTest, ClosingShrinksFadesAndHidesThenReopeningGrowsBack) {
  transitions.loadLayoutAnimation(screen);
  advance(300);
  transitions.backLayoutAnimation(screen);
  EXPECT_FALSE(screen.isOnFocus);
  EXPECT_FALSE(screen.isReady);
  advance(300);
  EXPECT_FALSE(outer().isVisible());
  EXPECT_EQ(outer().xScale(), 0.5);
  EXPECT_FALSE(transitions.isTransAni());
  transitions.loadLayoutAnimation(screen);
  EXPECT_EQ(outer().alpha(), 0);
  advance(100);
  EXPECT_GT(outer().xScale(), 0.5);
  EXPECT_LT(outer().xScale(), 1);
  advance(200);
  EXPECT_EQ(outer().xScale(), 1);
}

TEST_F(TransitionsTest, OpeningTwiceDoesNothingAndOpeningDuringClosingCancelsIt) {
  transitions.loadLayoutAnimation(screen);
  advance(200);
  transitions.loadLayoutAnimation(screen);  // still opening: ignored, ends on time
  advance(100);
  EXPECT_TRUE(screen.isReady);
  transitions.backLayoutAnimation(screen);
  advance(150);
  const double reached = outer().xScale();
  transitions.loadLayoutAnimation(screen);
  EXPECT_EQ(outer().alpha(), 0);
  EXPECT_EQ(outer().xScale(), reached);  // grows from where the closing left it
  advance(300);
  EXPECT_TRUE(outer().isVisible());  // the cancelled closing never hid it
  EXPECT_EQ(outer().alpha(), 1);
  EXPECT_TRUE(screen.isReady);
}

TEST_F(TransitionsTest, AnotherScreensTransitionEndsTheEarlierOneAtOnce) {
  transitions.loadLayoutAnimation(screen);
  advance(100);
  transitions.loadLayoutAnimation(other);
  EXPECT_EQ(outer().alpha(), 1);
  EXPECT_TRUE(screen.isReady);
  advance(300);
  transitions.backLayoutAnimation(screen);
  advance(100);
  transitions.backLayoutAnimation(other);
  EXPECT_FALSE(outer().isVisible());
  advance(300);
  EXPECT_FALSE(other.outerView->isVisible());
  EXPECT_FALSE(transitions.isTransAni());
}

// Screens that open and close at run time may go while their transition runs, and so may the
// transitions themselves: no completion then reaches what is gone.
TEST_F(TransitionsTest, DestroyedTransitionsCancelTheirCompletions) {
  auto owner = std::make_unique<shell::ScreenTransitions>();
  other.outerView->setVisible(true);
  owner->loadLayoutAnimation(screen);
  owner->backLayoutAnimation(other);
  owner.reset();
  advance(300);
  EXPECT_FALSE(screen.isReady);  // the end of the opening never ran
  EXPECT_TRUE(other.outerView->isVisible());  // nor the end of the closing
}

TEST_F(TransitionsTest, AScreenDestroyedDuringItsTransitionLeavesNoTransitionRunning) {
  for (const bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closing" : "opening");
    auto doomed = std::make_unique<widgets::popUpWindow>(root());
    transitions.loadLayoutAnimation(*doomed);
    if (closing) {
      advance(300);
      transitions.backLayoutAnimation(*doomed);
    }
    ASSERT_TRUE(transitions.isTransAni());
    doomed.reset();
    EXPECT_FALSE(transitions.isTransAni());  // the keys are open again
    // The next transitions take both slots without reaching the screen that went.
    transitions.loadLayoutAnimation(screen);
    transitions.backLayoutAnimation(other);
    advance(300);
    EXPECT_TRUE(screen.isReady);
    EXPECT_FALSE(other.outerView->isVisible());
    EXPECT_FALSE(transitions.isTransAni());
    transitions.backLayoutAnimation(screen);
    advance(300);
  }
}
