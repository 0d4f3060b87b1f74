// The search topics: building the buttons, moving between them, the caption marquee, and the
// "requestTopic" of a chosen topic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/stage.h"
#include "engine/text_metrics.h"
#include "search/event_log.h"
#include "search/search_topic_panel.h"
#include "support/keys.h"
#include "widgets/cell_button.h"

namespace {

using engine::TouchPhase;
using model::CellRect;
using model::TopicDesc;
using search::searchTopicPanel;
using search_tests::EventLog;
using testing_support::key;
using Events = std::vector<std::string>;

// One pixel per byte, so that a caption's width is exactly its length.
class BytesWide : public engine::TextMetrics {
 public:
  engine::Size measure(std::string_view text, const engine::TextStyle& style) override {
    // The height is simply the font size; the tests compare widths only.
    return {static_cast<double>(text.size()), style.fontSize};
  }
};

// The id joins the left and top cell numbers, so a topic at column 3, row 1 becomes id-31. Cells
// with two-digit numbers could share an id: 1, 11 and 11, 1 both give id-111.
TopicDesc topic(std::string name, CellRect cell, std::string onClick = "search") {
  return {std::move(name), cell, "id-" + std::to_string(cell.left) + std::to_string(cell.top), std::move(onClick)};
}

class SearchTopicPanelTest : public ::testing::Test {
 protected:
  // The order matters: the stage refers to the scheduler and the metrics, the panel hangs on the
  // stage and the log listens to the panel, so each is built after what it needs and destroyed
  // before it.
  engine::Scheduler scheduler;
  BytesWide metrics;
  engine::Stage stage{scheduler, metrics};
  searchTopicPanel panel{stage.root()};
  EventLog log{*panel.view, searchTopicPanel::kChannel};

  // The four topics of two cells square each, in two rows of two.
  void setFour() {
    // Only the fourth topic has an action other than "search", which the enter test relies on.
    panel.setButtons({topic("first", {1, 1, 2, 2}), topic("second", {3, 1, 4, 2}), topic("third", {1, 3, 2, 4}),
                      topic("fourth", {3, 3, 4, 4}, "topic")});
  }
  std::string focused() const { return panel.focusedButton ? panel.focusedButton->topicName : ""; }
  // Sets the focus by list position from 0, without a check of the range and without going through
  // the arrow keys.
  void focus(int index) { panel.setButtonFocus(panel.buttons[static_cast<size_t>(index)].get()); }
};

TEST_F(SearchTopicPanelTest, ButtonsSitOnTheirCellsAndTheFirstIsRememberedUnlit) {
  EXPECT_FALSE(panel.hasButtons);
  setFour();
  ASSERT_EQ(panel.buttons.size(), 4u);
  EXPECT_TRUE(panel.hasButtons);
  const search::TopicButton& second = *panel.buttons[1];
  // A view's position is its centre. Two columns of 190 px lie to the left, and half of the
  // button's own two columns is another 190, which makes 570.
  EXPECT_EQ(second.view->x(), 2 * 190 + 190);
  EXPECT_EQ(second.view->y(), 100);
  // The border is 20 px smaller than the cells it covers: 380 less 20 wide and 200 less 20 high.
  EXPECT_EQ(second.posterBorder->width(), 360);
  EXPECT_EQ(second.posterBorder->height(), 180);
  EXPECT_EQ(focused(), "first");
  EXPECT_EQ(panel.buttons[0]->posterBorder2->alpha(), 0);
  // The outer bounds of all buttons together. The arrows use them to tell a step inside the panel
  // from one that leaves it.
  EXPECT_EQ((std::vector<int>{panel.cellsLeft, panel.cellsTop, panel.cellsRight, panel.cellsBottom}), (std::vector<int>{1, 1, 4, 4}));
}

TEST_F(SearchTopicPanelTest, ArrowsMoveWrapAtTheBottomAndLeaveAtTheOtherEdges) {
  setFour();
  panel.onFocus();
  struct Case {
    int from;
    const char* key;
    const char* to;
    Events reported;
  };
  for (const Case& c : {Case{2, "down", "first", {}}, Case{0, "up", "first", {"focusLost up"}},
                        Case{1, "right", "second", {"focusLost right"}}, Case{2, "left", "third", {"focusLost left"}},
                        Case{0, "right", "second", {}}, Case{3, "up", "second", {}}, Case{1, "down", "fourth", {}}}) {
    // Each case sets its own start, so none depends on the one before. A reported "focusLost" does
    // not end the panel's focus by itself; that takes a call of lostFocus.
    focus(c.from);
    panel.onKeyEvent(key(c.key));
    EXPECT_EQ(focused(), c.to) << c.key << " from " << c.from;
    EXPECT_EQ(log.take(), c.reported) << c.key << " from " << c.from;
  }
}

TEST_F(SearchTopicPanelTest, AStepIntoAnEmptyCellChangesNothing) {
  // The topic "right" stretches the bounds to column 4, so a step right from "lone" stays inside
  // them. It finds no button there, and it must not count as leaving the panel either.
  panel.setButtons({topic("wide", {1, 1, 2, 1}), topic("lone", {1, 2, 2, 2}), topic("right", {3, 1, 4, 1})});
  panel.onFocus();
  focus(1);
  panel.onKeyEvent(key("right"));  // (3, 2) has no button
  EXPECT_EQ(focused(), "lone");
  EXPECT_EQ(log.take(), Events{});
}

TEST_F(SearchTopicPanelTest, EnterAsksForASearchTopicOnlyAndOnlyWhileFocused) {
  setFour();
  // The first topic is already remembered, but the panel has no focus yet, so the key is ignored.
  panel.onKeyEvent(key("enter"));
  EXPECT_EQ(log.take(), Events{});
  panel.onFocus();
  panel.onKeyEvent(key("enter"));
  focus(3);  // its action is not "search"
  panel.onKeyEvent(key("enter"));
  panel.onKeyEvent(key("back"));
  EXPECT_EQ(log.take(), Events{"requestTopic {structId=id-11 topicName=first}"});
}

TEST_F(SearchTopicPanelTest, FocusBeforeAnyTopicOnlyMarksTheList) {
  // There is no button to light up and focusedButton is null, so the keys that follow must cope
  // with an empty panel.
  panel.onFocus();
  panel.onKeyEvent(key("down"));
  panel.onKeyEvent(key("enter"));
  EXPECT_TRUE(panel.isOnFocus);
  EXPECT_EQ(log.take(), Events{});
}

TEST_F(SearchTopicPanelTest, AFocusedButtonGrowsAndLightsUp) {
  setFour();
  panel.onFocus();
  scheduler.advance(300);
  const search::TopicButton& first = *panel.buttons[0];
  EXPECT_NEAR(first.view->xScale(), 1.2, 1e-9);
  EXPECT_NEAR(first.posterBorder2->alpha(), 1.0, 1e-9);
  panel.lostFocus();
  scheduler.advance(300);
  EXPECT_NEAR(first.view->xScale(), 1.0, 1e-9);
  EXPECT_NEAR(first.posterBorder2->alpha(), 0.0, 1e-9);
  // Losing the focus only dims the button; the panel still remembers it for the next time.
  EXPECT_EQ(focused(), "first");
}

// A two-cell button is 360 px wide: a caption of up to 352 px is centred and still.
TEST_F(SearchTopicPanelTest, OnlyACaptionWiderThanTheButtonLessEightScrolls) {
  // The limit is 360 - 8 = 352 px. With one pixel per byte the first caption just fits and the
  // second is one pixel over.
  panel.setButtons({topic(std::string(352, 'a'), {1, 1, 2, 1}), topic(std::string(353, 'b'), {1, 2, 2, 2})});
  const search::TopicButton& fits = *panel.buttons[0];
  const search::TopicButton& wide = *panel.buttons[1];
  EXPECT_FALSE(fits.isNeedLoop);
  // Centred, so its left end lies at half its width: -352 / 2 = -176.
  EXPECT_EQ(fits.caption->x(), -176);
  EXPECT_TRUE(wide.isNeedLoop);
  // A caption that scrolls starts 5 px inside the left edge, not centred.
  EXPECT_EQ(wide.caption->x(), -180 + 5);

  panel.onFocus();  // the first: nothing moves
  scheduler.advance(1000);
  EXPECT_EQ(fits.caption->x(), -176);
  focus(1);
  scheduler.advance(1000);  // 50 px a second, leftwards
  EXPECT_NEAR(wide.caption->x(), -175 - 50, 1e-9);
  // It leaves the button completely (left end at -180 - 353) after (-175 + 533) * 20 ms, then
  // comes back in from the right edge.
  scheduler.advance((-175 + 533) * 20 - 1000);
  EXPECT_NEAR(wide.caption->x(), 180, 1e-9);
  scheduler.advance(200);
  // At 20 ms a pixel, 200 ms move it 10 px, from 180 to 170.
  EXPECT_NEAR(wide.caption->x(), 170, 1e-9);
  // The caption jumps back to its start at once and the movement has to stop with it, as the check
  // a second later shows.
  panel.lostFocus();
  EXPECT_EQ(wide.caption->x(), -175);
  scheduler.advance(1000);
  EXPECT_EQ(wide.caption->x(), -175);
}

TEST_F(SearchTopicPanelTest, ATapFocusesAndChoosesAndTheTouchGoesOnBeneath) {
  setFour();
  engine::Rect* beneath = stage.root().add<engine::Rect>(2000, 2000);
  // The rectangle was added after the panel and would lie on top of it; the panel has to be in
  // front to get the touch first.
  stage.root().toFront(*panel.view);
  int seen = 0;
  const auto subscription = beneath->setTouchListener([&seen](const engine::TouchEvent&) {
    ++seen;
    return true;
  });
  EventLog touches{*panel.view, widgets::cellButton::kChannel};
  const engine::Point second = panel.buttons[1]->view->worldTransform().apply({0, 0});
  stage.touch(TouchPhase::began, second.x, second.y);
  // Only the sideways distance decides: 9 px is still a tap, even with 30 px downwards, while the
  // 10 px further below make it a swipe.
  stage.touch(TouchPhase::ended, second.x + 9, second.y + 30);
  EXPECT_EQ(log.take(), Events{"requestTopic {structId=id-31 topicName=second}"});
  EXPECT_EQ(focused(), "second");
  // Both the began and the ended touch must reach the rectangle, although the button has acted on
  // them.
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(touches.take().size(), 2u);
  stage.touch(TouchPhase::began, second.x, second.y);
  stage.touch(TouchPhase::ended, second.x + 10, second.y);  // a swipe, not a tap
  EXPECT_EQ(log.take(), Events{});
}

TEST_F(SearchTopicPanelTest, TopicsWithoutAUsableCellAreLeftOutAndALaterListReplaces) {
  TopicDesc noCell = topic("none", {1, 1, 1, 1});
  noCell.cell.reset();
  // One topic has no cell and one spans 100000 columns. Both are left out, and the first usable
  // topic is the one remembered.
  panel.setButtons({noCell, topic("huge", {1, 1, 100000, 2}), topic("kept", {1, 1, 2, 1})});
  ASSERT_EQ(panel.buttons.size(), 1u);
  EXPECT_EQ(focused(), "kept");
  panel.onFocus();
  panel.setButtons({topic("new", {1, 1, 2, 1}), topic("other", {3, 1, 4, 1})});
  ASSERT_EQ(panel.buttons.size(), 2u);
  EXPECT_EQ(focused(), "new");
  // The child count shows that the view of "kept" is gone too, not merely dropped from the list.
  EXPECT_EQ(panel.view->numChildren(), 2u);
}

}  // namespace
