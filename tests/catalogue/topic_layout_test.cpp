// The topic screen: only the topic last opened fills it, its grid's events that leave it, and
// its keys.
#include "catalogue/topic_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grids/paged_grid_panel.h"
#include "support/keys.h"
#include "support/stage_fixture.h"
#include "widgets/shown_area.h"

namespace {

using catalogue::topicLayout;

// Ids run from the prefix with "1" upwards, so a check can tell by the prefix which reply filled
// the grid. Game 1 alone has the click action that opens a game; the rest have "topic".
model::GameList games(int count, const std::string& prefix) {
  model::GameList list;
  for (int n = 1; n <= count; ++n) {
    model::GameEntry game;
    game.appId = prefix + std::to_string(n);
    game.name = "Game " + prefix + std::to_string(n);
    game.background = "p/" + prefix + std::to_string(n);
    game.onClick = n == 1 ? "game_detail" : "topic";
    game.position = model::HostNumber{static_cast<double>(n), true};
    list.push_back(std::move(game));
  }
  return list;
}

// Members are destroyed in reverse order: the subscription first, then the `events` its callback
// writes to, then the screen.
class TopicLayoutTest : public testing_support::StageTest {
 protected:
  void SetUp() override {
    screen = std::make_unique<topicLayout>(root());
    listening = screen->view->addEventListener(topicLayout::kChannel, [this](const engine::ComponentEvent& e) { events.push_back(e); });
  }
  // Numbers count from 1, and the tile must exist, as the pointer is followed without a check.
  grids::PanelTile& tile(int number) const { return *screen->grid->tile(number); }
  void press(const std::string& name) { screen->onKeyEvent(testing_support::key(name)); }

  std::unique_ptr<topicLayout> screen;
  std::vector<engine::ComponentEvent> events;
  engine::Subscription listening;
};

TEST_F(TopicLayoutTest, ALateReplyForTheTopicLeftChangesNothing) {
  screen->setProperty("81", "Racing week");
  screen->setProperty("82", "Puzzles");
  EXPECT_EQ(screen->caption->text(), "Puzzles");
  // The second setProperty made 82 the current topic. A reply is matched by its id, not by when it
  // arrives, so the five games of 81 are dropped and the grid stays without a result.
  screen->setResult("81", games(5, "a"));
  EXPECT_FALSE(screen->grid->hasResult());
  screen->setResult("82", games(3, "b"));
  EXPECT_EQ(screen->grid->resultCount, 3);
  EXPECT_EQ(tile(1).captionText, "Game b1");

  // The next topic keeps these games shown until its own list comes.
  screen->setProperty("83", "Sports");
  // 82 was left one call earlier, so its new list is refused although the grid still shows its old
  // one.
  screen->setResult("82", games(6, "c"));
  EXPECT_EQ(screen->grid->resultCount, 3);
  EXPECT_EQ(tile(1).captionText, "Game b1");
}

TEST_F(TopicLayoutTest, OnlyImageRequestsAndGameOpeningsLeaveTheScreen) {
  screen->setProperty("82", "Puzzles");
  screen->onFocus();
  screen->setResult("82", games(4, "b"));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].evtType, "javaLoadImage");

  events.clear();
  // The focus starts on tile 1, so the first enter opens b1 and the second one lands on b2. Of the
  // five presses, two leave an event once the image requests are erased.
  press("up");     // the grid's edge: its "focusLost" stays inside
  press("enter");  // game b1
  press("right");
  press("enter");  // b2's click action is "topic": no game to open
  press("back");
  std::erase_if(events, [](const engine::ComponentEvent& e) { return e.evtType == "javaLoadImage"; });  // each move's fill pass
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].evtType, "loadGameDetail");
  EXPECT_EQ(events[0].value.asString(), "b1");
  EXPECT_EQ(events[1].evtType, "back");
  EXPECT_TRUE(events[1].value.isNull());
}

TEST_F(TopicLayoutTest, TheGridTakesTheFocusBackOnItsRememberedTile) {
  screen->setProperty("82", "Puzzles");
  screen->onFocus();
  screen->setResult("82", games(4, "b"));
  press("right");
  press("right");
  screen->lostFocus();
  EXPECT_FALSE(screen->grid->isOnFocus);
  // The focus returns to tile 3, two moves right of the first, because the grid keeps
  // `focusedButton` while it is without the focus.
  screen->onFocus();
  EXPECT_TRUE(screen->grid->isOnFocus);
  EXPECT_EQ(screen->grid->focusedButton, screen->grid->tile(3));
  EXPECT_TRUE(tile(3).isOnFocus);
}

}  // namespace

// Placed as the shell places it, the screen shows its focused tile whole wherever the focus
// goes, and its other tiles whole or not at all, above the footer's hints.
TEST_F(TopicLayoutTest, TheFocusedTileShowsWholeWhereverTheFocusGoes) {
  screen->outerView->setPosition(960, 540);
  screen->setProperty("81", "Racing week");
  screen->setResult("81", games(30, "a"));
  screen->onFocus();
  std::vector<const widgets::cellButton*> tiles;
  for (const auto& t : screen->grid->buttons) tiles.push_back(t.get());
  int seen = 0;
  for (const char* key : {"right", "right", "right", "down", "left", "down", "down", "left", "down", "right", "up", "up"}) {
    press(key);
    advance(800);
    SCOPED_TRACE(std::string(key) + " to tile " + std::to_string(static_cast<grids::PanelTile*>(screen->grid->focusedButton)->number));
    ASSERT_TRUE(screen->grid->focusedButton->isOnFocus);
    widgets_testing::expectGridSeenWhole(tiles, *screen->grid->focusedButton);
    ++seen;
  }
  EXPECT_GE(screen->grid->currentPage, 2);
  EXPECT_EQ(seen, 12);
}
