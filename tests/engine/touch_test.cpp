#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display.h"
#include "support/stage_fixture.h"

using engine::Container;
using engine::Group;
using engine::Rect;
using engine::TouchEvent;
using engine::TouchPhase;

class TouchTest : public testing_support::StageTest {
 protected:
  // Entries from square() read "name:phase", where 0 is began, 1 moved and 2 ended.
  std::vector<std::string> log;
  // Dropping a subscription ends its listener, so these must be kept for as long as the squares
  // should respond.
  std::vector<engine::Subscription> handlers;

  // A 100 x 100 square at (x, y), top-left anchored, whose listener logs and claims as told.
  Rect* square(Group& parent, const std::string& name, double x, double y, bool claims) {
    auto* r = parent.add<Rect>(100, 100);
    r->setAnchor(0, 0);
    r->setPosition(x, y);
    // name and claims are captured by value because the listener outlives this call.
    handlers.push_back(r->setTouchListener([this, name, claims](const TouchEvent& e) {
      log.push_back(name + ":" + std::to_string(static_cast<int>(e.phase)));
      return claims;
    }));
    return r;
  }
};

TEST_F(TouchTest, TopMostClaimingListenerStopsTheTouch) {
  square(root(), "below", 0, 0, true);
  square(root(), "above", 50, 50, true);
  // (75, 75) lies in both squares, 0..100 and 50..150; the one added later is on top.
  stage.touch(TouchPhase::began, 75, 75);
  EXPECT_EQ(log, (std::vector<std::string>{"above:0"}));
}

TEST_F(TouchTest, UnclaimedTouchPassesToTheObjectsBeneathAndTheirGroups) {
  auto* group = root().add<Group>();
  square(root(), "bottom", 0, 0, true);
  // The group was added first and so lies beneath "bottom" until this call.
  group->toFront();
  square(*group, "passive", 0, 0, false);
  handlers.push_back(group->setTouchListener([this](const TouchEvent&) {
    log.push_back("group");
    return false;
  }));
  stage.touch(TouchPhase::began, 10, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"passive:0", "group", "bottom:0"}));
}

TEST_F(TouchTest, InvisibleObjectsAndClippedAreasAreNotHit) {
  auto* hidden = square(root(), "hidden", 0, 0, true);
  hidden->setVisible(false);
  auto* clip = root().add<Container>(50, 50);
  clip->setPosition(25, 25);  // clips to 0..50
  // Positions in the container count from its centre at (25, 25), so -25 lands on canvas 0.
  square(*clip, "clipped", -25, -25, true);  // 0..100 in canvas, visible only in 0..50
  // Within both squares, but one is invisible and the other is cut off at 50.
  stage.touch(TouchPhase::began, 80, 80);
  EXPECT_TRUE(log.empty());
  stage.touch(TouchPhase::began, 40, 40);
  EXPECT_EQ(log, (std::vector<std::string>{"clipped:0"}));
}

TEST_F(TouchTest, CapturedTouchGoesToTheHolderAloneUntilReleasedOrEnded) {
  auto* left = square(root(), "left", 0, 0, true);
  square(root(), "right", 200, 0, true);
  stage.touch(TouchPhase::began, 10, 10);
  stage.setTouchFocus(left);
  // x = 250 falls in "right", which spans 200..300.
  stage.touch(TouchPhase::moved, 250, 10);  // over "right", still to "left"
  stage.touch(TouchPhase::ended, 250, 10);
  stage.touch(TouchPhase::began, 250, 10);  // the capture ended with the touch
  EXPECT_EQ(log, (std::vector<std::string>{"left:0", "left:1", "left:2", "right:0"}));
  EXPECT_EQ(stage.touchFocus(), nullptr);
}

TEST_F(TouchTest, EventsCarryTheStartingPointAndCaptureIsDroppedWithItsObject) {
  auto* r = root().add<Rect>(100, 100);
  r->setAnchor(0, 0);
  // Starts at a value no touch here has, so the check also proves that the handler ran.
  double startX = -1;
  const engine::Subscription handler = r->setTouchListener([&](const TouchEvent& e) {
    startX = e.xStart;
    return true;
  });
  stage.touch(TouchPhase::began, 10, 10);
  stage.touch(TouchPhase::moved, 30, 10);
  EXPECT_EQ(startX, 10);
  stage.setTouchFocus(r);
  r->removeSelf();
  // Removal clears the focus at once, before the object is freed.
  EXPECT_EQ(stage.touchFocus(), nullptr);
  stage.touch(TouchPhase::ended, 30, 10);  // must not reach the removed object
  advance(0);
}

// Hits are found before the first handler runs. A handler that removes objects further down
// (as a click that replaces a screen does), or even frees them at once, keeps the touch from
// them; it goes on beneath.
TEST_F(TouchTest, DeliveryPassesOverObjectsRemovedByAnEarlierHandler) {
  for (const bool freedAtOnce : {false, true}) {
    SCOPED_TRACE(freedAtOnce ? "freed at once" : "removed");
    log.clear();
    auto* below = root().add<Group>();
    square(*below, "bottom", 0, 0, true);
    auto* doomed = below->add<Group>();
    square(*doomed, "doomedChild", 0, 0, false);
    // Would claim the touch: if it ran, "bottom" would be missing from the log.
    handlers.push_back(doomed->setTouchListener([this](const TouchEvent&) {
      log.push_back("doomed");
      return true;
    }));
    auto* top = square(*below, "top", 0, 0, false);
    // doomed sits above "bottom" and below "top", so its listeners are next in line when this
    // handler removes it.
    handlers.push_back(top->setTouchListener([&, doomed, freedAtOnce](const TouchEvent&) {
      log.push_back("top");
      if (freedAtOnce) {
        // detach() hands over ownership and reset() destroys the group here, in mid-delivery;
        // removeSelf() only takes it out of the tree until the step ends.
        below->detach(*doomed).reset();
      } else {
        doomed->removeSelf();
      }
      return false;
    }));
    stage.touch(TouchPhase::began, 10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"top", "bottom:0"}));
    // Clears the stage for the next round. The "top" handler refers to this round's below, so it
    // must not be hit again.
    below->removeSelf();
    advance(0);
  }
}

TEST_F(TouchTest, AHandlerEndsWithItsSubscriptionOrWhenReplaced) {
  auto* r = square(root(), "first", 0, 0, true);
  stage.touch(TouchPhase::began, 10, 10);
  const engine::Subscription second = r->setTouchListener([this](const TouchEvent&) {
    log.push_back("second");
    return true;
  });
  // back() is the subscription square() stored for "first".
  EXPECT_FALSE(handlers.back().isActive());  // replaced
  stage.touch(TouchPhase::began, 10, 10);
  handlers.clear();  // the replaced handler's subscription is spent: dropping it changes nothing
  stage.touch(TouchPhase::began, 10, 10);
  {
    // Replaces "second" and ends with the block. The earlier handler does not come back, so the
    // last touch logs nothing.
    const engine::Subscription third = r->setTouchListener([](const TouchEvent&) { return true; });
  }
  EXPECT_FALSE(r->hasTouchListener());
  stage.touch(TouchPhase::began, 10, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"first:0", "second", "second"}));
}

// Closed, the gate drops a new touch whole, even once it opens again before the touch ends; a
// touch under way when it closes is cancelled, and goes nowhere after.
TEST_F(TouchTest, TheGateDropsNewTouchesAndCancelsOnesUnderWay) {
  square(root(), "square", 0, 0, true);
  bool open = false;
  stage.setTouchGate([&] { return open; });
  stage.touch(TouchPhase::began, 10, 10);
  open = true;
  stage.touch(TouchPhase::moved, 12, 12);
  stage.touch(TouchPhase::ended, 12, 12);
  EXPECT_TRUE(log.empty());

  stage.touch(TouchPhase::began, 10, 10, 1);
  open = false;
  stage.touch(TouchPhase::moved, 20, 20, 1);
  stage.touch(TouchPhase::ended, 20, 20, 1);
  open = true;
  stage.touch(TouchPhase::began, 30, 30, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"square:0", "square:3", "square:0"}));
}
