/*
 * Shows alerts on a test stage and checks their layout, their hold on touches and their queue. The
 * tests read the result from the view in the stage's system layer, finding its parts by name and
 * comparing them in canvas coordinates. An alert stays up until a tap on its button or dismiss(),
 * and then the next waiting one takes its place.
 */
#include "engine/system_alert.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/stage.h"
#include "support/stage_fixture.h"

using engine::SystemAlert;
using engine::TouchPhase;

namespace {

class SystemAlertTest : public testing_support::StageTest {
 protected:
  SystemAlert& alert() { return stage.alert(); }
  // The child of the alert's view of that name.
  const engine::DisplayObject& part(const std::string& name) {
    // The cast is unchecked: it relies on the alert's view being the layer's first child and a
    // Group.
    const auto& view = static_cast<const engine::Group&>(stage.systemLayer().child(0));
    for (const auto& child : view.children()) {
      if (child->name() == name) return *child;
    }
    // ADD_FAILURE marks the test failed but lets it run on, so a reference must still be returned;
    // the view itself serves.
    ADD_FAILURE() << "no part " << name;
    return view;
  }
  engine::Bounds onCanvas(const engine::DisplayObject& object) {
    const engine::Bounds box = object.localBounds();
    // Mapping two opposite corners is enough as long as the object is not rotated or flipped.
    const engine::Point a = object.worldTransform().apply({box.x, box.y});
    const engine::Point b = object.worldTransform().apply({box.right(), box.bottom()});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
  }
  // Touching edges count as inside.
  static bool inside(const engine::Bounds& inner, const engine::Bounds& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() && inner.bottom() <= outer.bottom();
  }
  // Only the release is shifted by moveBy; no moved phase is sent in between.
  void tap(double x, double y, double moveBy = 0) {
    stage.touch(TouchPhase::began, x, y);
    stage.touch(TouchPhase::ended, x + moveBy, y);
  }
};

}  // namespace

TEST_F(SystemAlertTest, ShowsItsTextsAndButtonInABoxInTheMiddleOverAShadeOfTheWholeScreen) {
  // 1440 is the canvas height of 1080 plus a band of 180 at each end, so the canvas centre stays
  // at (960, 540).
  stage.setScreen({0, -180, 1920, 1440});  // a 4:3 screen shows bands above and below the canvas
  alert().show("Error!", "The video could not be loaded, because the server did not answer in time.");
  ASSERT_TRUE(alert().isShown());
  EXPECT_TRUE(stage.systemLayer().child(0).isVisibleInTree());
  const engine::Bounds box = onCanvas(part("box"));
  EXPECT_NEAR(box.x + box.width / 2, 960, 0.5);
  EXPECT_NEAR(box.y + box.height / 2, 540, 0.5);
  for (const char* name : {"title", "message", "button", "buttonText"}) EXPECT_TRUE(inside(onCanvas(part(name)), box)) << name;
  // y grows downwards, so this asks for a gap between the parts, not just for their order.
  EXPECT_LT(onCanvas(part("title")).bottom(), onCanvas(part("message")).y);
  EXPECT_LT(onCanvas(part("message")).bottom(), onCanvas(part("button")).y);
  EXPECT_EQ(static_cast<const engine::Text&>(part("title")).text(), "Error!");
  EXPECT_EQ(static_cast<const engine::Text&>(part("buttonText")).text(), "OK");
  const engine::Bounds shade = onCanvas(part("shade"));
  EXPECT_EQ(shade.y, -180);
  EXPECT_EQ(shade.height, 1440);
  // The alert is not shown again: the shade has to resize while it is up.
  stage.setScreen({0, 0, 1920, 1080});
  EXPECT_EQ(onCanvas(part("shade")).height, 1080) << "the shade does not follow the screen";
}

TEST_F(SystemAlertTest, ItTakesEveryTouchAndATapOnOkDismissesIt) {
  int below = 0;
  auto* under = root().add<engine::Rect>(1920, 1080);
  under->setPosition(960, 540);
  // The comma expression counts the touch and then claims it.
  const engine::Subscription touches = under->setTouchListener([&](const engine::TouchEvent&) { return ++below, true; });
  alert().show("Error!", "Message");
  // One tap near the screen's corner and one in its middle: neither may dismiss the alert or reach
  // the object below.
  tap(100, 100);
  tap(960, 540);
  const engine::Bounds button = onCanvas(part("button"));
  const double bx = button.x + button.width / 2, by = button.y + button.height / 2;
  tap(bx, by, 30);  // a swipe over the button is no tap
  EXPECT_TRUE(alert().isShown());
  EXPECT_EQ(below, 0);
  // Released 4 away it still counts as a tap, while 30 away did not.
  tap(bx, by, 4);
  EXPECT_FALSE(alert().isShown());
  // Dismissing hides the view but leaves it in the layer.
  EXPECT_FALSE(stage.systemLayer().child(0).isVisible());
  tap(100, 100);
  EXPECT_EQ(below, 2) << "touches do not reach the screen again";  // began and ended
}

TEST_F(SystemAlertTest, AlertsWaitTheirTurnAndTheSameAlertAgainIsShownOnce) {
  alert().show("Error!", "first");
  alert().show("Error!", "first");
  alert().show("Error!", "second");
  alert().show("Error!", "second");
  // The second "first" matches the alert on show and the second "second" the one waiting, so four
  // calls leave one shown and one queued.
  EXPECT_EQ(alert().waiting(), 1u);
  EXPECT_EQ(alert().message(), "first");
  alert().dismiss();
  EXPECT_TRUE(alert().isShown());
  EXPECT_EQ(alert().message(), "second");
  // The text on screen must change as well, not only the value message() returns.
  EXPECT_EQ(static_cast<const engine::Text&>(part("message")).text(), "second");
  alert().dismiss();
  EXPECT_FALSE(alert().isShown());
  EXPECT_EQ(alert().title(), "");
  alert().dismiss();  // nothing shown: nothing happens
  EXPECT_FALSE(alert().isShown());
}
