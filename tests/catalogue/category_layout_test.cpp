// The category screen with its selector and grid: the first reply, switching categories and the
// page-2 request it makes, further pages, the focus moving between the parts, and image replies
// for the category shown, painted once the screen has the focus.
#include "catalogue/category_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/category_selector.h"
#include "grids/paged_grid_panel.h"
#include "support/fake_image_loader.h"
#include "support/image_requests.h"
#include "support/keys.h"
#include "support/stage_fixture.h"
#include "widgets/shown_area.h"

namespace {

using catalogue::categoryLayout;
using catalogue::categorySelector;
using Mode = categorySelector::Mode;
using model::GameList;

// `count` games "<prefix>1" ... with ids "<prefix>-1" ..., a poster each and downloads = number.
GameList games(int count, const std::string& prefix, int from = 1) {
  GameList list;
  for (int n = from; n < from + count; ++n) {
    model::GameEntry game;
    game.appId = prefix + "-" + std::to_string(n);
    game.name = prefix + std::to_string(n);
    game.background = "p/" + prefix + std::to_string(n);
    game.onClick = "game_detail";
    game.downloadCount = std::to_string(n);
    list.push_back(std::move(game));
  }
  return list;
}

const std::vector<model::CategoryInfo> kCategories = {{"113", "downloadorder"}, {"12", "Puzzle"}, {"14", "Racing"}};

class CategoryLayoutTest : public testing_support::StageTest {
 protected:
  void SetUp() override {
    screen = std::make_unique<categoryLayout>(root(), "EN");
    screen->outerView->setPosition(960, 540);
    listening = screen->view->addEventListener(categoryLayout::kChannel, [this](const engine::ComponentEvent& e) { events.push_back(e); });
  }
  // An opening as the shell makes it, and the host's first reply: 32 ranking games, 10 puzzles.
  void open() {
    screen->platformId = "FC";
    screen->reset();
    screen->setName("Famicom");
    screen->onFocus();
    screen->setCategory(kCategories);
    screen->setGames({{"downloadorder", games(32, "r")}, {"12", games(10, "p")}}, 1);
    events.clear();
  }
  grids::PagedGridPanel& grid() const { return *screen->categoryPanel; }
  categorySelector& selector() const { return *screen->selector; }
  grids::PanelTile& tile(int number) const { return *grid().tile(number); }
  void press(const std::string& name) { screen->onKeyEvent(testing_support::key(name)); }
  // The "requestCategory" events since the last clear, as "structId page".
  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    for (const auto& e : events) {
      if (e.evtType == "requestCategory") {
        EXPECT_EQ(e.value["platformId"].asString(), "FC");
        out.push_back(e.value["structId"].toText() + " " + e.value["page"].toText());
      }
    }
    return out;
  }
  // Moves the focus from the grid's first column to the selector.
  void toSelector() {
    press("left");
    ASSERT_TRUE(selector().isOnFocus);
    events.clear();
  }

  std::unique_ptr<categoryLayout> screen;
  std::vector<engine::ComponentEvent> events;
  engine::Subscription listening;
};

TEST_F(CategoryLayoutTest, TheFirstReplyShowsTheRankingWithDownloadsAndStoresTheOtherCategories) {
  open();
  EXPECT_EQ(screen->title->text(), "Famicom");
  EXPECT_EQ(selector().getCurrentCategory(), "113");
  EXPECT_EQ(grid().structId, "113");
  EXPECT_EQ(grid().resultCount, 32);
  EXPECT_TRUE(grid().showDownloadNumber);
  EXPECT_EQ(tile(1).captionText, "1. r1");
  EXPECT_TRUE(tile(1).corner->isVisible());
  EXPECT_EQ(tile(1).cornerText->text(), "Downloads: 1");
  ASSERT_EQ(screen->allGameInfo.count("12"), 1u);
  EXPECT_EQ(screen->allGameInfo.at("12").size(), 10u);
  EXPECT_EQ(screen->allGameInfo.at("113").size(), 32u);  // stored under the ranking's id
  EXPECT_TRUE(grid().isOnFocus);
  EXPECT_TRUE(tile(1).isOnFocus);

  // A later page of a category not shown is stored, and the grid keeps the ranking.
  screen->setGames({{"12", games(10, "q")}}, 1);
  EXPECT_EQ(screen->allGameInfo.at("12")[0].name, "q1");
  EXPECT_EQ(tile(1).captionText, "1. r1");
}

TEST_F(CategoryLayoutTest, SwitchingShowsTheStoredListAtOnceAndAsksForItsSecondPage) {
  open();
  toSelector();
  press("down");  // Puzzle: 10 games, numbered, no download numbers
  EXPECT_EQ(selector().getCurrentCategory(), "12");
  EXPECT_EQ(grid().structId, "12");
  EXPECT_EQ(grid().resultCount, 10);
  EXPECT_FALSE(grid().showDownloadNumber);
  EXPECT_EQ(tile(10).captionText, "10. p10");
  EXPECT_FALSE(tile(10).corner->isVisible());
  EXPECT_FALSE(tile(11).view->isVisible());
  EXPECT_EQ(requests(), (std::vector<std::string>{"12 2"}));

  events.clear();
  press("up");  // back to the ranking: all of it, with downloads, asking for page 2 in its request name
  EXPECT_EQ(grid().resultCount, 32);
  EXPECT_TRUE(tile(3).corner->isVisible());
  EXPECT_EQ(requests(), (std::vector<std::string>{"downloadorder 2"}));

  // Up from the first entry wraps to the last, for which nothing is stored: its first page is asked for.
  events.clear();
  press("up");
  EXPECT_EQ(selector().getCurrentCategory(), "14");
  EXPECT_EQ(grid().resultCount, 0);
  EXPECT_EQ(requests(), (std::vector<std::string>{"14 1", "14 2"}));
  press("down");  // and down from the last to the first
  EXPECT_EQ(selector().getCurrentCategory(), "113");
  EXPECT_EQ(grid().resultCount, 32);
}

TEST_F(CategoryLayoutTest, FurtherPagesJoinTheirCategoryAfterWhatIsStored) {
  open();
  screen->setGames({{"downloadorder", games(32, "r", 33)}, {"12", games(5, "p", 11)}}, 2);
  EXPECT_EQ(screen->allGameInfo.at("113").size(), 64u);
  EXPECT_EQ(screen->allGameInfo.at("113")[40].name, "r41");
  EXPECT_EQ(grid().resultCount, 64);  // the category shown takes its page
  // Puzzle's first page held 10: its page 2 would start at 33 and leave a hole, so it is dropped.
  EXPECT_EQ(screen->allGameInfo.at("12").size(), 10u);
  // A page that arrives again is written over the same items.
  screen->setGames({{"downloadorder", games(32, "again", 33)}}, 2);
  EXPECT_EQ(screen->allGameInfo.at("113").size(), 64u);
  EXPECT_EQ(screen->allGameInfo.at("113")[32].name, "again33");
}

TEST_F(CategoryLayoutTest, AskingForAFurtherPageNeedsTheFocusAndAPageAfterTheFirst) {
  open();
  grid().report(widgets::events::updatePage, 1);
  screen->lostFocus();
  grid().report(widgets::events::updatePage, 3);
  EXPECT_TRUE(requests().empty());
  screen->onFocus();
  grid().report(widgets::events::updatePage, 3);
  EXPECT_EQ(requests(), (std::vector<std::string>{"downloadorder 3"}));
}

TEST_F(CategoryLayoutTest, TheFocusMovesBetweenTheSelectorAndTheGrid) {
  open();
  // Left from the grid's first column: the selector's entry takes the focused look and the line.
  press("left");
  EXPECT_TRUE(selector().isOnFocus);
  EXPECT_FALSE(grid().isOnFocus);
  EXPECT_EQ(selector().buttons[0]->mode, Mode::focused);
  EXPECT_TRUE(selector().focusLine->isVisible());
  EXPECT_EQ(selector().getCurrentCategory(), "113");  // nothing new selected

  press("left");  // does nothing
  EXPECT_TRUE(selector().isOnFocus);

  // Right goes to the grid's top, whatever it showed: tile 1 at cell (1, 1).
  grid().visibleCellTop = 5;
  grid().updateScrollView();
  press("right");
  EXPECT_FALSE(selector().isOnFocus);
  EXPECT_EQ(selector().buttons[0]->mode, Mode::selected);
  EXPECT_FALSE(selector().focusLine->isVisible());
  EXPECT_TRUE(grid().isOnFocus);
  EXPECT_EQ(grid().focusedButton, grid().tile(1));
  EXPECT_EQ(grid().visibleCellTop, 1);

  // Back leaves from either part.
  press("back");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().evtType, "back");
  EXPECT_EQ(events.back().value.asString(), "categoryLayout");
}

// Posters of the category shown are painted at once while the screen has the focus; one that
// arrives while it has none (a game's detail opened quickly over it) is kept, the latest for its
// tile, and painted when the screen has the focus again. A poster of another category, or one
// kept for a category since left or for an opening since ended, is never painted.
TEST_F(CategoryLayoutTest, ImageRepliesPaintTheCategoryShownOnceTheScreenHasTheFocus) {
  open();
  screen->updateButtonImage("12", 1, "other.png");
  EXPECT_EQ(tile(1).posterImage, nullptr);
  screen->updateButtonImage("113", 2, "two.png");
  ASSERT_NE(tile(2).posterImage, nullptr);
  EXPECT_EQ(tile(2).posterImage->source().file, "two.png");

  screen->lostFocus();
  screen->updateButtonImage("113", 1, "early.png");
  screen->updateButtonImage("113", 1, "late.png");
  screen->updateButtonImage("12", 3, "other.png");
  screen->updateButtonImage("113", 999, "nowhere.png");
  EXPECT_EQ(tile(1).posterImage, nullptr);  // covered: kept for later
  screen->onFocus();
  ASSERT_NE(tile(1).posterImage, nullptr);
  EXPECT_EQ(tile(1).posterImage->source().file, "late.png");
  EXPECT_EQ(tile(3).posterImage, nullptr);
  screen->onFocus();  // painted once
  EXPECT_FALSE(tile(1).placeHolder->isVisible());

  // Kept for the category the user then leaves: dropped.
  screen->lostFocus();
  screen->updateButtonImage("113", 4, "ranking.png");
  screen->onFocus();
  EXPECT_NE(tile(4).posterImage, nullptr);
  screen->lostFocus();
  screen->updateButtonImage("113", 5, "ranking.png");
  selector().onFocus();
  selector().goDown();  // to "12": its first page shows
  screen->onFocus();
  EXPECT_EQ(tile(5).posterImage, nullptr);

  // Kept when the screen closes: the next opening starts without it.
  screen->lostFocus();
  screen->updateButtonImage("12", 6, "closing.png");
  open();
  EXPECT_EQ(tile(6).posterImage, nullptr);
}

// A poster that fails to load, after a good one on the same tile, leaves the good one; so does a
// failing one kept while the screen had no focus.
TEST_F(CategoryLayoutTest, AFailingPosterLeavesTheGoodOneShown) {
  testing_support::FakeImageLoader images;
  stage.setImageLoader(&images);
  open();
  const auto shows = [this](const char* file) {
    const grids::PanelTile& t = tile(1);
    return t.posterImage != nullptr && t.posterImage->isVisible() && t.posterImage->source().file == file && !t.placeHolder->isVisible();
  };
  screen->updateButtonImage("113", 1, "good.png");
  images.answer("good.png", true);
  ASSERT_TRUE(shows("good.png"));
  screen->updateButtonImage("113", 1, "broken.png");
  images.answer("broken.png", false);
  EXPECT_TRUE(shows("good.png"));
  screen->lostFocus();
  screen->updateButtonImage("113", 1, "broken.png");
  screen->onFocus();
  images.answer("broken.png", false);
  EXPECT_TRUE(shows("good.png"));
}

TEST_F(CategoryLayoutTest, ItsImageRequestsCarryTheCategoryAndGameOpeningsLeaveTheScreen) {
  screen->platformId = "FC";
  screen->reset();
  screen->onFocus();
  screen->setCategory(kCategories);
  events.clear();
  screen->setGames({{"downloadorder", games(2, "r")}}, 1);
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].evtType, "javaLoadImage");
  const auto& requests = testing_support::imageRequestsOf(events[0]);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].receipt, testing_support::receipt(1, "category", "113"));

  events.clear();
  press("enter");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].evtType, "loadGameDetail");
  EXPECT_EQ(events[0].value.asString(), "r-1");
}

TEST_F(CategoryLayoutTest, RepliesThatCannotBeShownChangeNothingShown) {
  open();
  toSelector();
  press("down");  // Puzzle
  events.clear();
  screen->setGames({{"12", games(3, "x")}}, 3);  // page 3 before page 2: a hole
  screen->setGames({{"12", games(3, "x")}}, 0);
  screen->setGames({{"12", games(3, "x")}}, 1 << 30);
  screen->setGames({{"99", games(3, "x")}}, 4);  // a category never seen, past its first page
  screen->setCategory({});                        // an empty list
  screen->setCategory(kCategories);               // the same list again keeps the selection
  EXPECT_EQ(screen->allGameInfo.at("12").size(), 10u);
  EXPECT_EQ(screen->allGameInfo.count("99"), 0u);
  EXPECT_EQ(selector().getCurrentCategory(), "12");
  EXPECT_EQ(grid().resultCount, 10);
  EXPECT_EQ(selector().buttons.size(), 3u);
  EXPECT_TRUE(events.empty());
}

TEST_F(CategoryLayoutTest, ResetForgetsTheLastOpening) {
  open();
  toSelector();
  press("down");
  screen->lostFocus();
  screen->reset();
  EXPECT_TRUE(screen->allGameInfo.empty());
  EXPECT_TRUE(selector().buttons.empty());
  EXPECT_EQ(selector().getCurrentCategory(), std::nullopt);
  EXPECT_EQ(grid().resultCount, 0);
  screen->setCategory({{"7", "Arcade"}});
  EXPECT_EQ(selector().getCurrentCategory(), "7");
  EXPECT_FALSE(grid().showDownloadNumber);  // only the ranking shows download numbers
}

}  // namespace

// The grid shows two rows of tiles level with the selector, the focused one whole wherever the
// focus goes; the next rows show nothing until they scroll in, and nothing lies under the
// footer's hints.
TEST_F(CategoryLayoutTest, TwoRowsShowAboveTheFooterAndTheFocusedTileWhole) {
  open();
  std::vector<const widgets::cellButton*> tiles;
  for (const auto& t : grid().buttons) tiles.push_back(t.get());
  for (const char* key : {"right", "right", "right", "down", "down", "right", "down", "left", "up", "up", "up"}) {
    press(key);
    advance(800);
    SCOPED_TRACE(std::string(key) + " to tile " + std::to_string(static_cast<grids::PanelTile*>(grid().focusedButton)->number));
    ASSERT_TRUE(grid().focusedButton->isOnFocus);
    widgets_testing::expectGridSeenWhole(tiles, *grid().focusedButton);
    int whole = 0;
    for (const widgets::cellButton* t : tiles) whole += t->view->isVisible() && widgets_testing::isWhole(*t->posterBorder) ? 1 : 0;
    EXPECT_EQ(whole, 6);  // two rows of three
  }
}
