#include "grids/paged_grid_panel.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "support/image_requests.h"
#include "support/keys.h"
#include "support/stage_fixture.h"

namespace {

using model::GameEntry;
using model::HostNumber;
using model::ImageRequest;
using testing_support::imageRequestsOf;
using testing_support::receipt;
using widgets::Direction;
using grids::PagedGridPanel;
using grids::PanelKind;
using grids::PanelTile;

// Games numbered from `from`: name "g<n>", id "id<n>", poster "p/<n>", <n> downloads.
model::GameList games(int count, int from = 1, const std::string& prefix = "g") {
  model::GameList list;
  for (int n = from; n < from + count; ++n) {
    GameEntry game;
    game.appId = "id" + std::to_string(n);
    game.name = prefix + std::to_string(n);
    game.background = "p/" + std::to_string(n);
    // Differs from the poster path so that a request shows which of the two images a grid asked
    // for.
    game.icon = "i/" + std::to_string(n);
    game.platform = "FC";
    game.ctrlType = "s";
    game.onClick = "game_detail";
    // The count equals the game's number, so the corner text also tells which game a tile shows.
    game.downloadCount = std::to_string(n);
    list.push_back(std::move(game));
  }
  return list;
}

// The image request expected for game n: its poster path followed by the scaling suffix that the
// grid adds.
std::string poster(int n) { return "p/" + std::to_string(n) + "?imageView2/2/h/256"; }

// Holds one panel and the log of its channel. Tests that go through several configurations call
// make() for each, which starts the new panel with an empty log.
class PanelTest : public testing_support::StageTest {
 protected:
  std::unique_ptr<PagedGridPanel> panel;
  std::vector<engine::ComponentEvent> events;
  // Declared after the log and the panel, so it is destroyed before both and its callback can't
  // outlive the log it fills.
  engine::Subscription listening;

  void make(PanelKind kind, const std::string& lang = "EN") {
    panel = grids::makePanel(kind, root(), lang);
    events.clear();
    listening = panel->view->addEventListener(panel->channel, [this](const engine::ComponentEvent& e) { events.push_back(e); });
  }
  PanelTile& tile(int number) const { return *panel->tile(number); }
  int focused() const {
    // The panel keeps its focused button under a base type; the cast relies on each button of a
    // grid being a PanelTile. Tiles are numbered from 1, so 0 can stand for no focus.
    const auto* t = static_cast<const PanelTile*>(panel->focusedButton);
    return t != nullptr ? t->number : 0;
  }
  void press(const std::string& key, int times = 1) {
    for (int i = 0; i < times; ++i) panel->onKeyEvent(testing_support::key(key));
  }
  // The events of a type since the last clear, values as text.
  std::vector<std::string> sent(const std::string& evtType) const {
    std::vector<std::string> out;
    for (const auto& e : events) {
      if (e.evtType == evtType) out.push_back(e.value.toText());
    }
    return out;
  }
  const engine::ComponentEvent* last(const std::string& evtType) const {
    // Searches from the newest event back. The result points into the log, so it must not be used
    // after another event arrives or the log is cleared.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->evtType == evtType) return &*it;
    }
    return nullptr;
  }
  // The tile numbers on each window row from the top, as "first-last" of the row.
  std::string rowsOf(int number) const { return std::to_string(tile(number).top) + "-" + std::to_string(tile(number).bottom); }
};

// ---- the pool -----------------------------------------------------------------------------------

TEST_F(PanelTest, EveryConfigurationHasItsFixedPoolAndWindow) {
  struct Case {
    PanelKind kind;
    const char* tag;
    int pool, columns, tileCells, pageRows;
    double windowW, windowH;
  };
  const Case cases[] = {
      {PanelKind::allpeople, "topGameList", 24, 4, 4, 4, 1728, 648},
      {PanelKind::grid3x8, "topicLayout", 24, 4, 4, 4, 1728, 648},
      {PanelKind::grid3x6, "myGames", 18, 3, 4, 4, 1296, 648},
      {PanelKind::grid3x3, "guess", 9, 1, 4, 6, 432, 972},
      {PanelKind::category, "category", 18, 3, 4, 4, 1728, 648},  // two tile rows: a third would lie under the footer
      {PanelKind::searchResult, "searchResult", 24, 4, 2, 4, 864, 648},
  };
  for (const Case& c : cases) {
    make(c.kind);
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(panel->tag, c.tag);
    EXPECT_EQ(panel->buttons.size(), static_cast<size_t>(c.pool));
    EXPECT_EQ(panel->scrollCellLimit, c.pageRows);
    EXPECT_DOUBLE_EQ(panel->windowWidth(), c.windowW);
    EXPECT_DOUBLE_EQ(panel->windowHeight(), c.windowH);
    EXPECT_EQ(panel->cellsBottom, 2 * c.pool / c.columns);
    EXPECT_EQ(panel->cellsRight, c.columns * c.tileCells);
    // The last tile: last column, last tile row, numbered caption.
    const PanelTile& lastTile = tile(c.pool);
    EXPECT_DOUBLE_EQ(lastTile.view->x(), (c.columns - 1) * c.tileCells * 108 + c.tileCells * 54);
    EXPECT_DOUBLE_EQ(lastTile.view->y(), (c.pool / c.columns - 1) * 324 + 162);
    EXPECT_EQ(lastTile.captionText, std::to_string(c.pool) + ". ");
    EXPECT_EQ(lastTile.right - lastTile.left + 1, c.tileCells);
  }
  make(PanelKind::grid3x3);
  EXPECT_EQ(tile(5).view->x(), 216);  // the guess column stands at x = 216
  EXPECT_EQ(tile(1).posterBorder->strokeWidth(), 3);
}

TEST_F(PanelTest, TheTileCountNeverGrowsWhateverTheListLength) {
  make(PanelKind::allpeople);
  constexpr int kGames = 10000;
  for (int page = 1; (page - 1) * 32 < kGames; ++page) {
    panel->setResult(games(std::min(32, kGames - (page - 1) * 32), (page - 1) * 32 + 1), page);
  }
  EXPECT_EQ(panel->resultCount, kGames);
  panel->onFocus(Direction::left);
  press("down", kGames / 4 - 1);  // to the last row: four games a row, two rows a display page
  EXPECT_EQ(panel->buttons.size(), 24u);
  // The focused tile is drawn above the window's clip, the others inside it.
  EXPECT_EQ(panel->scrollView->numChildren(), 23u);
  EXPECT_EQ(tile(focused()).view->parent()->name(), "focusLayer");
  EXPECT_EQ(panel->currentPage, kGames / 8);
  EXPECT_EQ(focused(), panel->referenceButton(kGames - 3).number);
  EXPECT_EQ(tile(focused()).captionText, "g" + std::to_string(kGames - 3));
  events.clear();
  press("down");
  EXPECT_EQ(sent("focusLost"), (std::vector<std::string>{"down"}));
  EXPECT_TRUE(sent("requestAllPeoplePage").empty());  // the last page was short
}

// ---- the window ---------------------------------------------------------------------------------

TEST_F(PanelTest, TheTopListWindowHoldsThePagesAroundTheCurrentOne) {
  make(PanelKind::allpeople);
  panel->setResult(games(32), 1);
  panel->setResult(games(32, 33), 2);
  // Entering with a direction puts the focus on the first row, here at its left end.
  panel->onFocus(Direction::left);
  EXPECT_EQ(focused(), 1);

  // Four rows down from game 1 is game 17, the first of display page 3 (games 17-24).
  press("down", 4);  // display page 3
  EXPECT_EQ(panel->currentPage, 3);
  EXPECT_EQ(focused(), 17);
  // Pages 2, 3 and 4 use tiles 9-16, 17-24 and 1-8: tiles 1-4 moved below tiles 17-24 and show games 25-28.
  EXPECT_EQ(rowsOf(9), "5-6");
  EXPECT_EQ(rowsOf(17), "9-10");
  EXPECT_EQ(rowsOf(1), "13-14");
  EXPECT_EQ(rowsOf(5), "15-16");
  // Tile 1 now shows game 25 in the seventh tile row, so its centre lies six rows of 324 below
  // that of the first row.
  EXPECT_EQ(tile(1).view->y(), 6 * 324 + 162);
  EXPECT_EQ(tile(4).captionText, "g28");
  // The cells end with display page 4: 32 games in 8 tile rows of two cells each.
  EXPECT_EQ(panel->cellsBottom, 16);

  press("down", 4);  // display page 5: pages 4, 5, 6 on tiles 1-8, 9-16, 17-24
  EXPECT_EQ(panel->currentPage, 5);
  EXPECT_EQ(rowsOf(1), "13-14");
  EXPECT_EQ(rowsOf(9), "17-18");
  EXPECT_EQ(rowsOf(17), "21-22");
  EXPECT_EQ(rowsOf(24), "23-24");
  EXPECT_EQ(panel->cellsBottom, 24);
  EXPECT_EQ(tile(9).captionText, "g33");
  // Scrolling takes time, so the clock has to run before the resting position can be read. Sixteen
  // cells of 162 lie above display page 5.
  advance(500);
  EXPECT_DOUBLE_EQ(panel->scrollView->y(), -16 * 162.0);  // display page 5 at the top of the window

  // Six rows up from game 33 is game 9. Pages 1 to 3 are then the ones bound, and each tile must
  // be back at the place it had at first.
  press("up", 6);  // back to display page 2: the home layout
  EXPECT_EQ(panel->currentPage, 2);
  for (int k : {1, 9, 17, 24}) EXPECT_EQ(tile(k).view->y(), (k - 1) / 4 * 324 + 162) << k;
  EXPECT_EQ(tile(17).captionText, "g17");
  EXPECT_EQ(panel->cellsBottom, 12);
}

TEST_F(PanelTest, DisplayPagesShareThirdsOfThePool) {
  make(PanelKind::allpeople);
  // A page takes third (page - 1) % 3 of the pool. Page 4 therefore reuses the tiles of page 1,
  // page 5 those of page 2 and page 9 those of page 3.
  EXPECT_EQ(panel->getButtonsByPage(4), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(panel->getButtonsByPage(5).front(), 9);
  EXPECT_EQ(panel->getButtonsByPage(9).back(), 24);
  make(PanelKind::grid3x3);
  EXPECT_EQ(panel->getButtonsByPage(2), (std::vector<int>{4, 5, 6}));
}

TEST_F(PanelTest, TheGuessColumnScrollsByThreeTiles) {
  make(PanelKind::grid3x3);
  panel->setResult(games(12), std::nullopt);
  panel->onFocus();
  press("down", 6);  // tile 7 of display page 3
  EXPECT_EQ(panel->currentPage, 3);
  // Game 7 is the seventh tile of a single column. Six tiles of two cells lie above it, so its
  // first cell is 13.
  EXPECT_EQ(panel->visibleCellTop, 13);
  EXPECT_EQ(rowsOf(4), "7-8");  // page 2 above, page 3 in the middle, page 4 below
  EXPECT_EQ(rowsOf(7), "13-14");
  EXPECT_EQ(rowsOf(1), "19-20");
  EXPECT_EQ(tile(1).captionText, "g10");
  // Game 10 is the tenth tile down: 9 * 324 + 162 = 3078, which is tile 1's old place of game 7
  // plus one display page of 972.
  EXPECT_EQ(tile(1).view->y(), 6 * 324 + 162 + 972);
}

// ---- further pages ------------------------------------------------------------------------------

TEST_F(PanelTest, TheTopListAsksForTheNextPageUntilItArrives) {
  make(PanelKind::allpeople);
  panel->setResult(games(32));
  panel->onFocus(Direction::left);
  press("down", 3);  // still display page 2: the window ends at 24
  EXPECT_TRUE(sent("requestAllPeoplePage").empty());
  press("down");  // display page 3: window end 32 reaches the 32 records held
  EXPECT_EQ(sent("requestAllPeoplePage"), (std::vector<std::string>{"2"}));
  // These three keys stay within display page 3. Each still runs a pass, and with the first
  // request that makes four; the grid doesn't remember that it has already asked.
  press("right");
  press("down");
  press("up");
  EXPECT_EQ(sent("requestAllPeoplePage").size(), 4u);  // every pass repeats it

  panel->setResult(games(32, 33), 2);
  events.clear();
  for (int presses = 0; panel->currentPage < 7; ++presses) {
    // Bounds the loop: a focus that got stuck would otherwise keep the test running forever.
    ASSERT_LT(presses, 32) << "display page 7 not reached, stuck on " << panel->currentPage;
    press("down");
    if (panel->currentPage < 7) {
      EXPECT_TRUE(sent("requestAllPeoplePage").empty()) << panel->currentPage;
    }
  }
  // Display page 7 ends at 64, the records held.
  EXPECT_EQ(sent("requestAllPeoplePage"), (std::vector<std::string>{"3"}));

  panel->setResult({}, 3);  // an empty page ends the list
  EXPECT_TRUE(panel->isAllResults);
  events.clear();
  // Goes to display page 6 and back to 7, the page that asked before. Only the end of the list
  // keeps it quiet now.
  press("up");
  press("down");
  EXPECT_TRUE(sent("requestAllPeoplePage").empty());
}

TEST_F(PanelTest, AShortFirstPageNeverAsksAndHidesTheRest) {
  make(PanelKind::allpeople);
  panel->setResult(games(20));
  for (int k = 1; k <= 24; ++k) EXPECT_EQ(tile(k).view->isVisible(), k <= 20) << k;
  panel->onFocus(Direction::left);
  // Twenty games make five rows, so the last presses meet the bottom edge. The window end of 32
  // lies beyond the 20 records, yet nothing is asked, since a first page under 32 is already the
  // whole list.
  press("down", 8);
  EXPECT_TRUE(sent("requestAllPeoplePage").empty());
  EXPECT_EQ(panel->currentPage, 3);
}

TEST_F(PanelTest, TheCategoryGridAsksByUpdatePageAndItsResetStartsOver) {
  make(PanelKind::category);
  panel->setResult(games(32), 1);
  panel->setResult(games(10, 33), 2);  // short: the list is complete
  panel->onFocus();
  // Reaches the end of the 42 records, where a list that isn't complete would ask for more.
  press("down", 8);
  EXPECT_TRUE(sent("updatePage").empty());

  events.clear();
  // The reset drops the records and also the mark that the list is complete. With that mark left,
  // the emptied grid would never ask again.
  panel->reset();
  EXPECT_FALSE(panel->hasResult());
  EXPECT_FALSE(panel->isAllResults);
  EXPECT_EQ(panel->maxSearchPage, 1);
  ASSERT_FALSE(sent("updatePage").empty());  // the empty list asks at once
  // The number is again the highest page plus one; the reset puts that back to 1, so page 2 is
  // asked for.
  EXPECT_EQ(sent("updatePage").back(), "2");
  EXPECT_EQ(focused(), 1);  // remembered, not lit
  EXPECT_FALSE(tile(1).isOnFocus);
  EXPECT_FALSE(tile(1).view->isVisible());
}

TEST_F(PanelTest, SearchResultsAskOnEveryPassAndANewKeywordStartsOver) {
  make(PanelKind::searchResult);
  panel->setResult("cat", 1, games(32));
  EXPECT_EQ(panel->searchKey, "cat");
  // The new keyword's reset pass asks for page 2 before the records are in.
  ASSERT_NE(last("search"), nullptr);
  // The request already carries the new keyword, so the key is stored before the pass that sends
  // it.
  EXPECT_EQ(events.front().evtType, "search");
  EXPECT_EQ(events.front().value["key"].asString(), "cat");
  EXPECT_EQ(events.front().value["page"].asInt(), 2);

  panel->setResult("cat", 2, games(5, 33));  // short pages do not stop the search grid
  panel->onFocus();
  events.clear();
  // From the first row to the end of the 37 records, so the window passes the records held and
  // asks for page 3.
  press("down", 8);
  ASSERT_NE(last("search"), nullptr);
  EXPECT_EQ(last("search")->value["page"].asInt(), 3);
  EXPECT_EQ(last("search")->value["key"].asString(), "cat");

  // Another keyword throws away the 37 records and the scroll position. Without that, old games
  // would follow the three new ones and the grid would stay scrolled down.
  panel->setResult("dog", 1, games(3, 1, "d"));
  EXPECT_EQ(panel->maxSearchPage, 1);
  EXPECT_EQ(panel->resultCount, 3);
  EXPECT_EQ(panel->currentPage, 1);
  EXPECT_EQ(tile(1).captionText, "d1");
  EXPECT_FALSE(tile(4).view->isVisible());
}

// ---- records ------------------------------------------------------------------------------------

TEST_F(PanelTest, ServerPagesLandOnTheirItemNumbersAndARepeatOverwrites) {
  make(PanelKind::allpeople);
  // Server page p starts at item (p - 1) * 32 + 1, so page 2 fills 33 to 64 even when it arrives
  // before page 1.
  panel->setResult(games(32, 33), 2);  // page 2 first
  panel->setResult(games(32), 1);
  // The repeated page replaces items 33 to 64 one for one. The count stays at 64, and item 32
  // beside them is untouched.
  panel->setResult(games(32, 33, "again"), 2);
  EXPECT_EQ(panel->resultCount, 64);
  EXPECT_EQ(panel->maxSearchPage, 2);
  EXPECT_EQ(panel->buttonInfo->at(33).caption, "again33");
  EXPECT_EQ(panel->buttonInfo->at(32).caption, "g32");
  EXPECT_EQ(panel->buttonInfo->at(64).appId, "id64");
}

TEST_F(PanelTest, ListsPlacedByPositionReplaceAllRecords) {
  for (PanelKind kind : {PanelKind::grid3x8, PanelKind::grid3x6}) {
    make(kind);
    panel->updatePage();  // before the first list there is nothing to fill
    EXPECT_EQ(tile(1).captionText, "1. ");
    model::GameList list = games(4);
    list[0].position = HostNumber{2, true};  // sent as the text "2"
    list[1].position = HostNumber{1, false};
    list[2].position.reset();  // not a number: its place in the list
    list[3].position = HostNumber{2.5, false};  // not a whole number: its place in the list
    panel->setResult(list);
    // The first two games change places by their positions, while the third and fourth keep their
    // places in the list.
    EXPECT_EQ(tile(1).captionText, "g2");
    EXPECT_EQ(tile(2).captionText, "g1");
    EXPECT_EQ(tile(3).captionText, "g3");
    EXPECT_EQ(tile(4).captionText, "g4");
    EXPECT_FALSE(tile(5).view->isVisible());

    // A list of one game that replaces four: the other records must go, or tile 2 would still show
    // an old one.
    panel->setResult(games(1, 7));
    EXPECT_EQ(panel->resultCount, 1);
    EXPECT_EQ(tile(1).captionText, "g7");
    EXPECT_FALSE(tile(2).view->isVisible());
  }
}

TEST_F(PanelTest, TheGuessColumnShowsItsListWhateverThePageNumber) {
  make(PanelKind::grid3x3);
  for (std::optional<int> page : {std::optional<int>(4), std::optional<int>(), std::optional<int>(1)}) {
    // The page number has no effect here. If page 4 were used as an offset, game 5 would land on
    // item 97 and tile 1 would stay empty.
    panel->setResult(games(2, 5), page);
    EXPECT_EQ(tile(1).captionText, "g5");
    EXPECT_EQ(tile(2).captionText, "g6");
    EXPECT_FALSE(tile(3).view->isVisible());
  }
}

TEST_F(PanelTest, OddHostPagesChangeNothing) {
  make(PanelKind::allpeople);
  panel->setResult(games(32));
  events.clear();
  // Numbering starts from page 1, and for INT_MAX the first item number, (page - 1) * 32 + 1,
  // would not fit an int. Such a page is dropped whole: no event, no record, no change of the
  // highest page.
  for (int page : {0, -3, INT_MAX}) panel->setResult(games(32, 1, "odd"), page);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(panel->resultCount, 32);
  EXPECT_EQ(panel->maxSearchPage, 1);
  // The last usable page still numbers its records within range.
  panel->setResult(games(70), INT_MAX / 32);
  EXPECT_EQ(panel->buttonInfo->rbegin()->first, INT_MAX);
}

// ---- tile contents ------------------------------------------------------------------------------

TEST_F(PanelTest, TilesShowTheirGameAsTheConfigurationSays) {
  struct Case {
    PanelKind kind;
    const char* lang;
    const char* caption;
    bool ctrlIcon, platformIcon;
    const char* corner;  // nullptr: no corner
  };
  const Case cases[] = {
      {PanelKind::allpeople, "EN", "g1", true, true, "Downloads: 1"},
      {PanelKind::allpeople, "CHN", "g1", true, true, "下载: 1"},
      {PanelKind::grid3x8, "EN", "g1", true, true, nullptr},
      {PanelKind::category, "EN", "1. g1", true, false, nullptr},
      {PanelKind::searchResult, "EN", "g1", false, true, nullptr},
  };
  for (const Case& c : cases) {
    make(c.kind, c.lang);
    SCOPED_TRACE(panel->tag + " " + c.lang);
    panel->setResult(games(1));
    const PanelTile& t = tile(1);
    EXPECT_EQ(t.captionText, c.caption);
    EXPECT_EQ(t.ctrlIcon != nullptr && t.ctrlIcon->isVisible(), c.ctrlIcon);
    EXPECT_EQ(t.platformIcon != nullptr && t.platformIcon->isVisible(), c.platformIcon);
    EXPECT_EQ(t.corner->isVisible(), c.corner != nullptr);
    if (c.corner != nullptr) {
      EXPECT_EQ(t.cornerText->text(), c.corner);
    }
    EXPECT_EQ(t.appId, "id1");
    EXPECT_EQ(t.onClick, "game_detail");
  }
  // The search grid's badge takes the place of the control icon it has none of, inside the
  // poster, and the caption starts after it: the badge covers no letter.
  const PanelTile& result = tile(1);
  EXPECT_DOUBLE_EQ(result.platformIcon->x(), result.xIcon1);
  EXPECT_GE(result.platformIcon->x(), -result.imageWidth / 2);
  EXPECT_GE(result.capContainer->x() - result.capContainer->width() / 2, result.platformIcon->x() + result.platformIcon->width());
}

TEST_F(PanelTest, TheCategoryCornerFollowsShowDownloadNumber) {
  make(PanelKind::category);
  panel->showDownloadNumber = true;
  model::GameList list = games(2);
  list[1].downloadCount.reset();
  panel->setResult(list);
  EXPECT_EQ(tile(1).cornerText->text(), "Downloads: 1");
  EXPECT_FALSE(tile(2).corner->isVisible());  // no count sent
  panel->showDownloadNumber = false;
  // The new setting reaches the tiles with this pass, which clears the corner's text as well as
  // hiding it.
  panel->updatePage();
  EXPECT_FALSE(tile(1).corner->isVisible());
  EXPECT_EQ(tile(1).cornerText->text(), "");
}

TEST_F(PanelTest, ARecycledTileLosesTheBadgeOfItsFormerGame) {
  make(PanelKind::allpeople);
  panel->setResult(games(1));
  ASSERT_TRUE(tile(1).platformIcon->isVisible());
  // The same game again with only the platform changed, so the badge must follow the platform and
  // not just a change of game.
  model::GameList list = games(1);
  list[0].platform = "unknown";
  panel->setResult(list);
  EXPECT_FALSE(tile(1).platformIcon->isVisible());
}

TEST_F(PanelTest, EnterOnAHiddenTileDoesNothing) {
  make(PanelKind::grid3x8);
  panel->setResult(games(2));
  panel->onFocus(Direction::left);
  press("enter");
  EXPECT_EQ(sent("loadGameDetail"), (std::vector<std::string>{"id1"}));
  // The focus stays on tile 1 although it is now hidden. Its id has to be cleared, and Enter must
  // not send the id of the former game.
  panel->setResult({});  // a topic without games
  EXPECT_FALSE(tile(1).view->isVisible());
  EXPECT_EQ(tile(1).appId, "");
  events.clear();
  press("enter");
  EXPECT_TRUE(events.empty());
}

TEST_F(PanelTest, EveryFillPassRedressesTheTilesAndSoStopsTheFocusedMarquee) {
  make(PanelKind::allpeople);
  panel->setResult(games(32, 1, "A caption far too wide for its strip "));
  panel->onFocus(Direction::left);
  PanelTile& first = tile(1);
  // Only a caption too wide for its strip scrolls; without this the checks of its x position would
  // prove nothing.
  ASSERT_TRUE(first.isNeedLoop);
  advance(1000);
  EXPECT_LT(first.caption->x(), first.captionX);  // scrolling

  // The next server page arrives while the focus stays: the pass puts every caption at rest.
  panel->setResult(games(32, 33), 2);
  EXPECT_EQ(first.caption->x(), first.captionX);
  // A second later the caption hasn't moved, so the pass stopped the scrolling and didn't merely
  // set it back to its start.
  advance(1000);
  EXPECT_EQ(first.caption->x(), first.captionX);

  // A focus move starts it again, after the pass it causes.
  press("right");
  press("left");
  advance(1000);
  EXPECT_LT(first.caption->x(), first.captionX);

  // A pass redresses a tile whose record did not change too: what was put on it by hand goes.
  tile(2).setCaption("by hand", "c");
  tile(2).hideCorner();
  panel->updatePage();
  EXPECT_EQ(tile(2).captionText, "A caption far too wide for its strip 2");
  EXPECT_EQ(tile(2).cornerText->text(), "Downloads: 2");
}

// ---- images -------------------------------------------------------------------------------------

TEST_F(PanelTest, OnlyTilesWhoseSourceChangedAskForTheirImage) {
  make(PanelKind::allpeople);
  panel->setResult(games(32));
  const engine::ComponentEvent* first = last("javaLoadImage");
  ASSERT_NE(first, nullptr);
  const auto& requests = imageRequestsOf(*first);
  ASSERT_EQ(requests.size(), 24u);  // the window holds items 1-24
  for (size_t i = 0; i < requests.size(); ++i) {
    // The receipt holds either a number or a text as the button id. For tiles it is the number,
    // and the type has to match for the comparison to hold.
    EXPECT_EQ(requests[i].receipt.buttonId, (std::variant<std::int64_t, std::string>{static_cast<std::int64_t>(i) + 1}));  // tiles 1 .. 24 in tile order
  }
  EXPECT_EQ(requests[2], (ImageRequest{poster(3), receipt(3, "topGameList")}));

  // Until the next pass, every call asks again for the same images.
  events.clear();
  panel->loadImages();
  ASSERT_EQ(sent("javaLoadImage").size(), 1u);

  panel->updateButtonImage(3, "three.png");
  panel->updateButtonImage(5, "five.png");
  // Tiles are numbered 1 to 24. Images for 0 and 25 are ignored and don't end up on the tile
  // nearest to them, which the checks of tiles 1 and 24 confirm.
  for (int none : {0, 25}) panel->updateButtonImage(none, "none.png");
  EXPECT_EQ(tile(3).posterImage->source().file, "three.png");
  EXPECT_FALSE(tile(5).placeHolder->isVisible());
  EXPECT_EQ(tile(1).posterImage, nullptr);
  EXPECT_EQ(tile(24).posterImage, nullptr);

  // Same sources, new names: the posters stay, nothing is asked; the tiles take the new games.
  model::GameList renamed = games(32, 1, "new");
  // Index 4 is tile 5, which already has an image, so the test can also see its placeholder come
  // back.
  renamed[4].background = "p/changed";
  events.clear();
  panel->setResult(renamed);
  ASSERT_EQ(sent("javaLoadImage").size(), 1u);
  const auto& changed = imageRequestsOf(*last("javaLoadImage"));
  // Only tile 5 asks. Tiles such as 1 are still without an image, but their source is the same as
  // before, so a pass doesn't ask for them again.
  EXPECT_EQ(changed, (model::ImageRequestList{{"p/changed?imageView2/2/h/256", receipt(5, "topGameList")}}));
  EXPECT_TRUE(tile(3).posterImage->isVisible());
  EXPECT_EQ(tile(3).captionText, "new3");
  EXPECT_EQ(tile(3).appId, "id3");
  EXPECT_TRUE(tile(5).placeHolder->isVisible());

  events.clear();
  panel->updatePage();
  EXPECT_TRUE(sent("javaLoadImage").empty());  // the top list sends nothing when nothing is needed
}

TEST_F(PanelTest, NothingToAskIsReportedAsAnEmptyListByMostGrids) {
  struct Case {
    PanelKind kind;
    bool sendsEmpty;
  };
  const Case cases[] = {{PanelKind::allpeople, false}, {PanelKind::category, false}, {PanelKind::grid3x8, true},
                        {PanelKind::grid3x6, true},    {PanelKind::grid3x3, true},   {PanelKind::searchResult, true}};
  for (const Case& c : cases) {
    make(c.kind);
    SCOPED_TRACE(panel->tag);
    // Called on a new panel without any records, so no tile needs an image. The grids differ only
    // in whether they say so with an empty list or stay silent.
    panel->loadImages();
    ASSERT_EQ(sent("javaLoadImage").size(), c.sendsEmpty ? 1u : 0u);
    if (c.sendsEmpty) {
      EXPECT_TRUE(imageRequestsOf(events[0]).empty());
    }
  }
}

TEST_F(PanelTest, SomeGridsHaveImageRulesOfTheirOwn) {
  make(PanelKind::category);
  panel->structId = "113";
  panel->setResult(games(1));
  ASSERT_NE(last("javaLoadImage"), nullptr);
  // The category grid adds its structId to the receipt, after the tile number and the tag.
  EXPECT_EQ(imageRequestsOf(*last("javaLoadImage")).at(0).receipt, receipt(1, "category", "113"));

  make(PanelKind::searchResult);
  panel->setResult("k", 1, games(1));
  // The search grid asks for the icon where the others ask for the poster, with the same suffix.
  EXPECT_EQ(imageRequestsOf(*last("javaLoadImage")).at(0).request, "i/1?imageView2/2/h/256");

  // My games asks at the end of a pass only while focused; its owner asks after each list.
  make(PanelKind::grid3x6);
  panel->setResult(games(2));
  EXPECT_TRUE(sent("javaLoadImage").empty());
  panel->loadImages();
  EXPECT_EQ(imageRequestsOf(*last("javaLoadImage")).size(), 2u);
}

// ---- keys and focus -----------------------------------------------------------------------------

TEST_F(PanelTest, KeysAtTheEdgesFollowEachConfiguration) {
  struct Case {
    PanelKind kind;
    int records;
    int from;
    const char* key;
    int focusedAfter;      // tile number
    const char* reported;  // "focusLost" value, or nullptr for nothing
  };
  // The same place can act differently by configuration. With 18 records, "right" on tile 18 has
  // no neighbour: the top list reports the key, grid3x8 says nothing, and neither moves. In the
  // category and search grids "right" at the end of a full row goes back to its first column. Tile
  // 3 to 4 in the guess column crosses into the next display page.
  const Case cases[] = {
      {PanelKind::allpeople, 32, 1, "up", 1, "up"},
      {PanelKind::allpeople, 32, 5, "left", 5, "left"},
      {PanelKind::allpeople, 32, 8, "right", 8, "right"},
      {PanelKind::allpeople, 18, 18, "right", 18, "right"},  // end of a short row
      {PanelKind::allpeople, 18, 17, "down", 17, "down"},
      {PanelKind::allpeople, 32, 2, "down", 6, nullptr},
      {PanelKind::grid3x8, 24, 1, "up", 1, "up"},
      {PanelKind::grid3x8, 24, 4, "right", 4, "right"},
      {PanelKind::grid3x8, 18, 18, "right", 18, nullptr},
      {PanelKind::grid3x8, 18, 17, "down", 17, nullptr},
      {PanelKind::grid3x8, 18, 14, "down", 18, nullptr},
      {PanelKind::grid3x8, 18, 15, "down", 15, nullptr},  // the tile below is hidden
      {PanelKind::grid3x6, 18, 3, "right", 3, "right"},
      {PanelKind::grid3x6, 17, 17, "right", 17, "right"},
      {PanelKind::grid3x6, 17, 16, "down", 16, "down"},
      {PanelKind::grid3x3, 9, 1, "up", 1, "up"},
      {PanelKind::grid3x3, 9, 2, "left", 2, "left"},
      {PanelKind::grid3x3, 9, 2, "right", 2, "right"},
      {PanelKind::grid3x3, 9, 9, "down", 9, nullptr},
      {PanelKind::grid3x3, 9, 3, "down", 4, nullptr},
      {PanelKind::category, 18, 6, "right", 4, nullptr},  // back to the first column of the row
      {PanelKind::category, 18, 2, "up", 2, nullptr},
      {PanelKind::category, 18, 4, "left", 4, "left"},
      {PanelKind::category, 17, 17, "right", 17, nullptr},
      {PanelKind::category, 18, 17, "down", 17, nullptr},
      {PanelKind::searchResult, 24, 8, "right", 5, nullptr},
      {PanelKind::searchResult, 24, 3, "up", 3, nullptr},
      {PanelKind::searchResult, 24, 5, "left", 5, "left"},
  };
  for (const Case& c : cases) {
    make(c.kind);
    SCOPED_TRACE(panel->tag + " " + std::to_string(c.records) + " records, tile " + std::to_string(c.from) + " " + c.key);
    // The keyword form of setResult serves all the grids here; the keyword is left empty except
    // for the search grid.
    panel->setResult(c.kind == PanelKind::searchResult ? "k" : "", 1, games(c.records));
    panel->onFocus();
    // Puts the focus straight on the starting tile instead of walking there. The log is cleared
    // afterwards, so only the key under test is measured.
    panel->setButtonFocus(&tile(c.from));
    events.clear();
    press(c.key);
    EXPECT_EQ(focused(), c.focusedAfter);
    EXPECT_EQ(sent("focusLost"), c.reported != nullptr ? std::vector<std::string>{c.reported} : std::vector<std::string>{});
  }
}

TEST_F(PanelTest, TheTopListEntersAtTheTopByKeyAndWhereItWasOtherwise) {
  make(PanelKind::allpeople);
  panel->setResult(games(64));
  panel->onFocus(Direction::left);
  // Nine rows down and one to the right is game 38, on display page 5, well away from the first
  // layout.
  press("down", 9);
  press("right");
  const int remembered = focused();
  panel->lostFocus();
  EXPECT_FALSE(tile(remembered).isOnFocus);

  // Without a direction the grid returns to the tile and the display page it had when the focus
  // left.
  panel->onFocus();
  EXPECT_EQ(focused(), remembered);
  EXPECT_EQ(panel->currentPage, 5);

  panel->lostFocus();
  panel->onFocus(Direction::right);
  EXPECT_EQ(focused(), 4);  // the right end of the first row
  EXPECT_EQ(panel->currentPage, 1);
  advance(500);
  EXPECT_DOUBLE_EQ(panel->scrollView->y(), 0);

  // Moves to display page 3, where tiles 1 to 8 lie below the others. Entering by key, even
  // without losing the focus first, must bring them back to rows 1 and 2.
  press("down", 5);
  panel->onFocus(Direction::left);
  EXPECT_EQ(focused(), 1);
  EXPECT_TRUE(tile(1).isOnFocus);
  EXPECT_EQ(rowsOf(1), "1-2");
}

TEST_F(PanelTest, OtherGridsTakeTheFocusAsALayoutGridAndResetTheirOwnWay) {
  make(PanelKind::grid3x6);
  panel->setResult(games(6));
  panel->onFocus(Direction::left);
  EXPECT_EQ(focused(), 1);
  press("right");
  panel->lostFocus();
  panel->onFocus();
  EXPECT_EQ(focused(), 2);

  // The guess column focuses its first tile only when it shows one.
  make(PanelKind::grid3x3);
  panel->setResult(games(9));
  panel->onFocus();
  press("down", 4);
  panel->reset();
  EXPECT_EQ(focused(), 1);
  EXPECT_EQ(panel->resultCount, 0);
  EXPECT_EQ(tile(1).captionText, "g1");  // the records stay
  // With no tile visible the reset has nothing to focus, so the focus placed on tile 2 by hand
  // stays there.
  panel->setResult({});
  panel->setButtonFocus(&tile(2));
  panel->reset();
  EXPECT_EQ(focused(), 2);

  // The category grid's toTop keeps its records and remembers tile 1 unlit.
  make(PanelKind::category);
  panel->setResult(games(32));
  panel->onFocus();
  press("down", 5);
  panel->toTop();
  EXPECT_EQ(panel->currentPage, 1);
  EXPECT_EQ(focused(), 1);
  EXPECT_FALSE(tile(1).isOnFocus);
  EXPECT_TRUE(panel->hasResult());

  // The search grid's reset empties it and leaves the focus alone.
  make(PanelKind::searchResult);
  panel->setResult("k", 1, games(32));
  panel->onFocus();
  press("down", 4);
  const int before = focused();
  // Empties the grid and returns to display page 1 but keeps the focused tile, unlike the guess
  // and category grids, which go back to tile 1.
  panel->reset();
  EXPECT_EQ(focused(), before);
  EXPECT_EQ(panel->resultCount, 0);
  EXPECT_EQ(panel->currentPage, 1);
}

}  // namespace
