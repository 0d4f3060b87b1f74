#include "pages/cell_layout.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/image_requests.h"
#include "support/keys.h"
#include "support/stage_fixture.h"

namespace engine {
// Readable failure messages for event values.
void PrintTo(const Value& value, std::ostream* out) {
  if (value.isList()) {
    *out << "[";
    for (const Value& item : value.asList()) {
      PrintTo(item, out);
      *out << " ";
    }
    *out << "]";
  } else if (value.isRecord()) {
    *out << "{";
    for (const auto& [key, item] : value.asRecord()) {
      *out << key << ": ";
      PrintTo(item, out);
      *out << " ";
    }
    *out << "}";
  } else {
    *out << '"' << value.toText() << '"';
  }
}
}  // namespace engine

namespace {

using engine::TouchPhase;
using engine::Value;
using model::CellDesc;
using model::CellRect;
using model::ImageRequest;
using pages::cellLayout;
using pages::LayoutTile;
using testing_support::imageRequestsOf;
using testing_support::receipt;
using widgets::Direction;

CellDesc game(const std::string& caption, CellRect cell, const std::string& onClick = "game_detail") {
  CellDesc record;
  record.cell = cell;
  record.caption = caption;
  record.onClick = onClick;
  record.appId = "id-" + caption;
  record.structId = "struct-" + caption;
  record.icon_1 = "tall/" + caption;
  record.icon_3 = "wide/" + caption;
  record.ctrlType = "s";
  record.platform = "FC";
  return record;
}

// A full 16 x 4 layout:
//   A A A A B B B D D E E G G H H H
//   A A A A B B B D D E E G G I I I
//   A A A A C C C F F F F G G K K K
//   A A A A C C C F F F F J L K K K
std::vector<CellDesc> fullLayout() {
  return {game("A", {1, 1, 4, 4}),   game("B", {5, 1, 7, 2}),   game("C", {5, 3, 7, 4}),    game("D", {8, 1, 9, 2}),
          game("E", {10, 1, 11, 2}), game("F", {8, 3, 11, 4}),  game("G", {12, 1, 13, 3}),  game("H", {14, 1, 16, 1}),
          game("I", {14, 2, 16, 2}), game("J", {12, 4, 12, 4}), game("L", {13, 4, 13, 4}),  game("K", {14, 3, 16, 4})};
}

class CellLayoutTest : public testing_support::StageTest {
 protected:
  // Lies beneath the page and counts the touches that reach it.
  engine::Rect* beneath = root().add<engine::Rect>(1920, 1080);
  int touchesBeneath = 0;
  std::unique_ptr<cellLayout> page = makePage("EN");
  std::vector<engine::ComponentEvent> events;   // "cellLayout"
  std::vector<engine::ComponentEvent> touches;  // "cellButton"
  engine::Subscription countingBeneath;
  std::vector<engine::Subscription> listening;

  void SetUp() override {
    beneath->setAnchor(0, 0);
    countingBeneath = beneath->setTouchListener([this](const engine::TouchEvent&) {
      ++touchesBeneath;
      return true;
    });
    listen(*page);
  }
  std::unique_ptr<cellLayout> makePage(const std::string& lang) { return std::make_unique<cellLayout>(root(), lang); }
  void listen(cellLayout& p) {
    listening.push_back(p.view->addEventListener(p.channel, [this](const engine::ComponentEvent& e) { events.push_back(e); }));
    listening.push_back(p.view->addEventListener(widgets::cellButton::kChannel,
                                                 [this](const engine::ComponentEvent& e) { touches.push_back(e); }));
  }
  LayoutTile* tile(const std::string& name) const {
    for (const auto& t : page->buttons) {
      if (t->name == name) return t.get();
    }
    ADD_FAILURE() << "no tile " << name;
    return nullptr;
  }
  std::string focused() const { return page->focusedButton != nullptr ? page->focusedButton->name : "none"; }
  void press(const std::string& key) { page->onKeyEvent(testing_support::key(key)); }
  // The only event reported since the last clear, as "evtType value".
  std::string reported() const {
    if (events.size() != 1) return std::to_string(events.size()) + " events";
    return events[0].evtType + " " + events[0].value.toText();
  }
  // Canvas position of a tile's centre.
  engine::Point centreOf(const LayoutTile& t) const { return t.view->worldTransform().apply({0, 0}); }
  void tap(engine::Point at, double dx, double dy) {
    stage.touch(TouchPhase::began, at.x, at.y);
    stage.touch(TouchPhase::moved, at.x + dx / 2, at.y + dy / 2);
    stage.touch(TouchPhase::ended, at.x + dx, at.y + dy);
  }
};

// ---- building ---------------------------------------------------------------------------------

TEST_F(CellLayoutTest, TilesStandOnTheirCellsWithTheLayoutsBoundingBox) {
  EXPECT_EQ(page->tag, "untitled");
  EXPECT_FALSE(page->hasButtons);
  page->createBasicButtons(fullLayout());
  ASSERT_EQ(page->buttons.size(), 12u);
  EXPECT_TRUE(page->hasButtons);
  EXPECT_EQ(page->buttons[1]->name, "B");  // layout order
  const LayoutTile& b = *tile("B");
  EXPECT_EQ(b.view->x(), 4 * 108 + 3 * 54);
  EXPECT_EQ(b.view->y(), 2 * 81);
  EXPECT_EQ(b.imageWidth, 304);
  EXPECT_EQ(b.imageHeight, 304);
  EXPECT_EQ(tile("K")->view->y(), 2 * 162 + 2 * 81);
  EXPECT_EQ(b.appId, "id-B");
  EXPECT_EQ(b.structId, "struct-B");
  EXPECT_EQ((CellRect{b.left, b.top, b.right, b.bottom}), (CellRect{5, 1, 7, 2}));
  EXPECT_EQ((CellRect{page->cellsLeft, page->cellsTop, page->cellsRight, page->cellsBottom}), (CellRect{1, 1, 16, 4}));
  // Tiles lie above the mirror images.
  EXPECT_EQ(&page->view->child(0), page->reflectView);
}

TEST_F(CellLayoutTest, CaptionModeFollowsTheActionAndTheWidth) {
  page->createBasicButtons({game("narrow", {1, 1, 2, 2}), game("wide", {3, 1, 5, 2}), game("topic", {6, 1, 9, 1}, "topic")});
  // Narrow games hide the platform badge, wide ones show it; topics show neither icon.
  EXPECT_TRUE(tile("narrow")->ctrlIcon->isVisible());
  EXPECT_FALSE(tile("narrow")->platformIcon->isVisible());
  EXPECT_TRUE(tile("wide")->platformIcon->isVisible());
  EXPECT_FALSE(tile("topic")->ctrlIcon->isVisible());
  EXPECT_FALSE(tile("topic")->platformIcon->isVisible());
  EXPECT_EQ(tile("wide")->captionText, "wide");
}

TEST_F(CellLayoutTest, FocusedTilesGrowByFortyEightPixelsInHeight) {
  page->createBasicButtons({game("1", {1, 1, 1, 1}), game("2", {2, 1, 2, 2}), game("3", {3, 1, 3, 3}), game("4", {4, 1, 4, 4})});
  const std::vector<std::pair<std::string, double>> cases{{"1", 189.0 / 141}, {"2", 351.0 / 303}, {"3", 513.0 / 465}, {"4", 675.0 / 627}};
  for (const auto& [name, s] : cases) {
    page->setButtonFocus(tile(name));
    advance(300);
    EXPECT_DOUBLE_EQ(tile(name)->view->xScale(), s) << name;
    EXPECT_DOUBLE_EQ(tile(name)->view->yScale(), s) << name;
  }
  // The last focused one is in front; the earlier ones went back to their size.
  EXPECT_EQ(&page->view->child(page->view->numChildren() - 1), tile("4")->view);
  EXPECT_DOUBLE_EQ(tile("1")->view->xScale(), 1);
}

// A record without a cell on the grid is left out, and every record keeps its number: record i
// is tile i for the host, in the poster requests and replies.
TEST_F(CellLayoutTest, HostCellsOutsideTheGridAreLeftOutAndTheOthersKeepTheirNumbers) {
  CellDesc noCell = game("nocell", {});
  noCell.cell.reset();
  page->createBasicButtons({game("first", {1, 1, 2, 2}), noCell, game("wide", {15, 1, 17, 1}), game("deep", {3, 4, 3, 5}),
                            game("inverted", {6, 2, 5, 1}), game("last", {3, 1, 4, 2})});
  ASSERT_EQ(page->buttons.size(), 2u);
  EXPECT_EQ(page->cellsRight, 4);
  page->loadImages();
  ASSERT_EQ(events.size(), 1u);
  const auto& requests = imageRequestsOf(events[0]);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].receipt, receipt(1, "untitled"));
  EXPECT_EQ(requests[1], (ImageRequest{"tall/last?imageView2/2/h/256", receipt(6, "untitled")}));  // the sixth record
  EXPECT_EQ(page->tileNumber(6), tile("last"));
  EXPECT_EQ(page->tileNumber(2), nullptr);
  page->updateButtonImage(2, "stray.jpg");  // a number without a tile changes nothing
  page->updateButtonImage(6, "last.jpg");
  EXPECT_EQ(tile("last")->posterImage->source().file, "last.jpg");
  EXPECT_EQ(tile("first")->posterImage, nullptr);
}

TEST_F(CellLayoutTest, ANewLayoutReplacesTheOldOne) {
  page->createBasicButtons(fullLayout());
  page->createBasicButtons({game("X", {1, 1, 2, 1})});
  ASSERT_EQ(page->buttons.size(), 1u);
  EXPECT_TRUE(page->reflects.empty());
  EXPECT_EQ(focused(), "X");
  EXPECT_EQ(page->cellsBottom, 1);
  EXPECT_EQ(page->view->numChildren(), 2u);  // the mirror layer and X
}

TEST_F(CellLayoutTest, ALayoutHoldsAtMostOneTilePerCellOfTheGrid) {
  // Thousands of records on one cell, as a hostile host might send: the first 64 become tiles.
  std::vector<CellDesc> pile;
  for (int i = 1; i <= 3000; ++i) pile.push_back(game(std::to_string(i), {1, 1, 1, 1}));
  page->createBasicButtons(pile);
  ASSERT_EQ(page->buttons.size(), cellLayout::kMaxTiles);
  EXPECT_EQ(page->tileNumber(64)->name, "64");
  page->onFocus();
  page->loadImages();
  EXPECT_EQ(imageRequestsOf(events.back()).size(), 64u);

  // A layout that fills every cell with its own tile keeps them all, mirrors too.
  std::vector<CellDesc> everyCell;
  for (int row = 1; row <= 4; ++row) {
    for (int column = 1; column <= 16; ++column) everyCell.push_back(game(std::to_string(row) + "," + std::to_string(column), {column, row, column, row}));
  }
  page->createBasicButtons(everyCell);
  EXPECT_EQ(page->buttons.size(), 64u);
  EXPECT_EQ(page->reflects.size(), 16u);
}

TEST_F(CellLayoutTest, AReplacedLayoutLeavesNoMemoryBehind) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps books of its own";
#else
  std::vector<CellDesc> pile;
  for (int i = 1; i <= 3000; ++i) pile.push_back(game(std::to_string(i % 100), {1 + i % 16, 1 + i % 4, 1 + i % 16, 1 + i % 4}));
  const auto buildAndReplace = [&] {
    page->createBasicButtons(pile);
    advance(1);  // removed objects are freed at the end of a step
    page->createBasicButtons({});
    advance(1);
  };
  for (int i = 0; i < 3; ++i) buildAndReplace();  // fills what is kept for good (the lists of the clock)
  const size_t before = mallinfo2().uordblks;
  for (int i = 0; i < 10; ++i) buildAndReplace();
  // One layout of 64 tiles takes about 800 kB; the allocator's own books vary by a few kB.
  EXPECT_LE(mallinfo2().uordblks, before + 16 * 1024);
  EXPECT_EQ(page->view->numChildren(), 1u);  // the mirror layer alone
#endif
}

// ---- summary tiles ----------------------------------------------------------------------------

TEST_F(CellLayoutTest, SummaryTilesShowTheirCountsInBothLanguages) {
  struct Case {
    const char* lang;
    const char* onClick;
    const char* gameCount;
    const char* newCount;
    const char* caption;
    const char* corner;
  };
  const Case cases[] = {
      {"EN", "remote_more", "120", "0", "120 more\nTV Remote Games", ""},
      {"EN", "remote_more", "120", "12", "120 more\nTV Remote Games", "12 new games"},
      {"CHN", "remote_more", "120", "12", "更多120款\n遥控器游戏", "新增12款"},
      {"CHN", "remote_more", "120", "0", "更多120款\n遥控器游戏", ""},
      {"EN", "gamepad_more", "35", "3", "35 more\nGamePad Games", "3 new games"},
      {"CHN", "gamepad_more", "35", "3", "更多35款\n手柄游戏", "新增3款"},
      {"EN", "remote_more", "7", "several", "7 more\nTV Remote Games", ""},
      {"EN", "gamepad_more", "7", "-2", "7 more\nGamePad Games", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + c.onClick + " new " + c.newCount);
    auto p = makePage(c.lang);
    CellDesc record = game("More", {1, 3, 3, 4}, c.onClick);
    record.gameCount = c.gameCount;
    record.newCount = c.newCount;
    p->createBasicButtons({record});
    const LayoutTile& t = *p->buttons.at(0);
    EXPECT_EQ(t.caption->text(), c.caption);
    EXPECT_EQ(t.cornerText->text(), c.corner);
    EXPECT_FALSE(t.titleBarBG->isVisible());
    EXPECT_FALSE(t.corner->isVisible());
    // The mirror shows the record's own caption, no counts, and keeps its title bar.
    const widgets::cellButton* mirror = p->reflectOf(t);
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->caption->text(), "More");
    EXPECT_EQ(mirror->cornerText->text(), "");
    EXPECT_TRUE(mirror->titleBarBG->isVisible());
  }
}

// ---- mirror images ----------------------------------------------------------------------------

TEST_F(CellLayoutTest, TilesOnTheBottomRowGetAFlippedFaintMirror) {
  page->createBasicButtons({game("low", {1, 3, 2, 4}), game("tall", {3, 1, 4, 3}), game("flat", {5, 4, 8, 4})});
  ASSERT_EQ(page->reflects.size(), 2u);
  EXPECT_EQ(tile("low")->reflectPair, 0);
  EXPECT_EQ(tile("tall")->reflectPair, -1);
  EXPECT_EQ(tile("flat")->reflectPair, 1);
  EXPECT_EQ(page->reflectView->y(), 186);

  struct Case {
    const char* name;
    double mirrorY;
  };
  for (const Case c : {Case{"low", 3 * 162 + 2 * 81 - 40}, Case{"flat", 3 * 162 + 81 - 40}}) {
    SCOPED_TRACE(c.name);
    const LayoutTile& t = *tile(c.name);
    const widgets::cellButton& mirror = *page->reflectOf(t);
    EXPECT_EQ(mirror.view->parent(), page->reflectView);
    EXPECT_EQ(mirror.view->x(), t.view->x());
    EXPECT_EQ(mirror.view->y(), c.mirrorY);
    EXPECT_EQ(mirror.view->yScale(), -1);
    EXPECT_EQ(mirror.view->xScale(), 1);
    EXPECT_DOUBLE_EQ(mirror.view->alpha(), 0.2);
    EXPECT_EQ(mirror.captionText, c.name);
    // The mirror's top edge lies 4 px below the tile's bottom edge.
    const double tileBottom = t.view->y() + t.imageHeight / 2;
    const double mirrorTop = page->reflectView->y() + mirror.view->y() - mirror.imageHeight / 2;
    EXPECT_EQ(mirrorTop - tileBottom, 4);
  }
}

TEST_F(CellLayoutTest, TheMirrorFollowsItsTilesFocus) {
  page->createBasicButtons({game("low", {1, 3, 2, 4}), game("other", {3, 3, 4, 4})});
  const widgets::cellButton& mirror = *page->reflectOf(*tile("low"));
  const double s = 351.0 / 303;
  page->setButtonFocus(tile("low"));
  advance(300);
  EXPECT_TRUE(mirror.isOnFocus);
  EXPECT_DOUBLE_EQ(mirror.view->xScale(), s);
  EXPECT_DOUBLE_EQ(mirror.view->yScale(), -s);
  page->setButtonFocus(tile("other"));
  advance(300);
  EXPECT_FALSE(mirror.isOnFocus);
  EXPECT_DOUBLE_EQ(mirror.view->xScale(), 1);
  EXPECT_DOUBLE_EQ(mirror.view->yScale(), -1);
  EXPECT_TRUE(page->reflectOf(*tile("other"))->isOnFocus);
}

// ---- posters ----------------------------------------------------------------------------------

TEST_F(CellLayoutTest, PosterRequestsAskForTheSizeTheTileShows) {
  struct Case {
    CellRect cell;
    const char* request;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, "tall/0?imageView2/2/h/256"},    // portrait, one row
      {{2, 1, 3, 2}, "tall/1?imageView2/2/h/256"},    // portrait, two rows
      {{4, 1, 5, 3}, "tall/2?imageView2/2/h/256"},    // portrait, three rows
      {{6, 1, 8, 4}, "tall/3?imageView2/2/h/512"},    // portrait, four rows
      {{9, 1, 11, 2}, "wide/4?imageView2/2/h/256"},   // square 304 x 304
      {{12, 1, 15, 1}, "wide/5?imageView2/2/h/256"},  // landscape
      {{16, 1, 16, 4}, "tall/6?imageView2/2/h/512"},
  };
  std::vector<CellDesc> layout;
  for (size_t i = 0; i < std::size(cases); ++i) layout.push_back(game(std::to_string(i), cases[i].cell));
  page->tag = "remoteGames";
  page->loadImages();
  EXPECT_TRUE(events.empty());  // nothing to ask for before a layout

  page->createBasicButtons(layout);
  EXPECT_TRUE(events.empty());  // an unfocused page asks only when its owner says so
  page->loadImages();
  page->loadImages();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].evtType, "javaLoadImage");
  EXPECT_EQ(imageRequestsOf(events[1]), imageRequestsOf(events[0]));  // every call asks for the whole list
  const auto& requests = imageRequestsOf(events[0]);
  ASSERT_EQ(requests.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(requests[i], (ImageRequest{cases[i].request, receipt(static_cast<std::int64_t>(i) + 1, "remoteGames")})) << i;
  }
}

TEST_F(CellLayoutTest, AFocusedPageAsksForItsPostersAsSoonAsTheLayoutArrives) {
  page->onFocus();
  page->createBasicButtons(fullLayout());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].evtType, "javaLoadImage");
  EXPECT_EQ(imageRequestsOf(events[0]).size(), 12u);
  EXPECT_TRUE(tile("A")->isOnFocus);
}

TEST_F(CellLayoutTest, ArrivedPostersFillTheTileOfTheirNumberAndItsMirror) {
  page->updateButtonImage(1, "early.jpg");  // before any layout: ignored
  page->createBasicButtons({game("up", {1, 1, 2, 2}), game("low", {3, 3, 4, 4})});
  page->updateButtonImage(2, "low.jpg");  // tile 2 is the second record's
  for (int none : {0, -1, 3}) page->updateButtonImage(none, "bad.jpg");

  const engine::ImageSource expected{engine::Folder::documents, "low.jpg", 0};
  for (const widgets::cellButton* t : {static_cast<widgets::cellButton*>(tile("low")), page->reflectOf(*tile("low"))}) {
    ASSERT_NE(t->posterImage, nullptr);
    EXPECT_EQ(t->posterImage->source(), expected);
    EXPECT_EQ(t->poster->alpha(), 1);
    EXPECT_FALSE(t->placeHolder->isVisible());
  }
  EXPECT_EQ(tile("up")->posterImage, nullptr);
  EXPECT_TRUE(tile("up")->placeHolder->isVisible());
}

// ---- the cell search and arrow steps ----------------------------------------------------------

TEST_F(CellLayoutTest, ArrowStepsOnAFullLayout) {
  struct Step {
    const char* from;
    const char* key;
    const char* to;  // a tile, or "lost <side>"
  };
  const Step steps[] = {
      // The grid's edges hand the focus on.
      {"H", "right", "lost right"}, {"K", "right", "lost right"}, {"C", "down", "lost down"},
      {"F", "down", "lost down"},   {"A", "down", "lost down"},   {"B", "up", "lost up"},
      {"H", "up", "lost up"},       {"A", "left", "lost left"},
      // Horizontal steps follow the top row.
      {"A", "right", "B"}, {"B", "right", "D"}, {"D", "right", "E"}, {"E", "right", "G"}, {"G", "right", "H"},
      {"C", "right", "F"}, {"F", "right", "G"}, {"J", "right", "L"}, {"L", "right", "K"}, {"K", "left", "G"},
      {"J", "left", "F"},  {"B", "left", "A"},  {"H", "left", "G"},  {"C", "left", "A"},
      // Vertical steps follow the left column, even when another tile lies under the right one.
      {"G", "down", "J"}, {"B", "down", "C"}, {"D", "down", "F"}, {"E", "down", "F"}, {"F", "up", "D"},
      {"K", "up", "I"},   {"I", "up", "H"},   {"H", "down", "I"}, {"I", "down", "K"}, {"L", "up", "G"},
  };
  page->createBasicButtons(fullLayout());
  page->onFocus();
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.from) + " " + s.key);
    page->setButtonFocus(tile(s.from));
    events.clear();
    press(s.key);
    const std::string to = s.to;
    if (to.starts_with("lost ")) {
      EXPECT_EQ(reported(), "focusLost " + to.substr(5));
      EXPECT_EQ(focused(), s.from);
      EXPECT_TRUE(tile(s.from)->isOnFocus);
    } else {
      EXPECT_TRUE(events.empty());
      EXPECT_EQ(focused(), to);
      EXPECT_TRUE(tile(to)->isOnFocus);
      EXPECT_FALSE(tile(s.from)->isOnFocus);
    }
  }
}

TEST_F(CellLayoutTest, TheSearchSkipsEmptyCellsAndHiddenTilesAndStopsAtTheBoundingBox) {
  //   P P . . R R S S X X
  //   P P Q Q R R . . Y
  // X and Y both cover (9, 1): the earlier record wins.
  page->createBasicButtons({game("P", {1, 1, 2, 2}), game("Q", {3, 2, 4, 2}), game("R", {5, 1, 6, 2}), game("S", {7, 1, 8, 1}),
                            game("X", {9, 1, 10, 1}), game("Y", {9, 1, 9, 2})});
  page->onFocus();
  EXPECT_EQ(focused(), "P");
  press("right");
  EXPECT_EQ(focused(), "R");
  press("right");
  EXPECT_EQ(focused(), "S");
  press("right");
  EXPECT_EQ(focused(), "X");
  press("right");
  EXPECT_EQ(reported(), "focusLost right");

  events.clear();
  page->setButtonFocus(tile("P"));
  tile("R")->view->setVisible(false);
  press("right");
  EXPECT_EQ(focused(), "S");
  EXPECT_TRUE(events.empty());
  // Without a direction the search looks at one cell only.
  EXPECT_EQ(page->focusButtonByCellXY(3, 1), nullptr);
  EXPECT_EQ(page->focusButtonByCellXY(4, 2), tile("Q"));
  EXPECT_EQ(page->focusButtonByCellXY(0, 1, Direction::right), nullptr);  // outside the box
}

TEST_F(CellLayoutTest, TheFocusEntersByTheSideItComesFrom) {
  page->createBasicButtons(fullLayout());
  EXPECT_EQ(focused(), "A");
  EXPECT_FALSE(tile("A")->isOnFocus);  // remembered, not shown, while the page is unfocused
  page->onFocus(Direction::right);
  EXPECT_TRUE(page->isOnFocus);
  EXPECT_EQ(focused(), "H");
  EXPECT_TRUE(tile("H")->isOnFocus);
  press("down");
  page->lostFocus();
  EXPECT_FALSE(tile("I")->isOnFocus);
  EXPECT_EQ(focused(), "I");
  page->onFocus();
  EXPECT_TRUE(tile("I")->isOnFocus);
  page->onFocus(Direction::left);
  EXPECT_EQ(focused(), "A");
  EXPECT_FALSE(tile("I")->isOnFocus);
}

TEST_F(CellLayoutTest, ALayoutWithoutColumnOneLeavesNoTileRemembered) {
  page->createBasicButtons({game("M", {3, 1, 4, 2}), game("N", {5, 1, 6, 2})});
  EXPECT_EQ(page->focusedButton, nullptr);
  page->onFocus(Direction::left);  // (1, 1) lies outside the box
  EXPECT_EQ(page->focusedButton, nullptr);
  page->onFocus();
  for (const char* key : {"right", "down"}) {
    events.clear();
    press(key);
    EXPECT_EQ(reported(), "focusLost up") << key;
  }
  page->onFocus(Direction::right);  // (16, 1) lies outside the box too
  EXPECT_EQ(page->focusedButton, nullptr);
}

TEST_F(CellLayoutTest, AnEmptyLayoutHasNothingToFocus) {
  page->createBasicButtons({});
  page->onFocus(Direction::right);
  press("left");
  press("enter");
  EXPECT_EQ(reported(), "focusLost up");
  page->updateButtonImage(1, "x.jpg");  // no tile 1: ignored
}

// ---- clicks and keys --------------------------------------------------------------------------

TEST_F(CellLayoutTest, EnterReportsTheEventOfTheTilesAction) {
  struct Case {
    const char* onClick;
    const char* evtType;  // empty: nothing is reported
    Value value;
  };
  const Case cases[] = {
      {"game_detail", "loadGameDetail", "id-T"},
      {"topic", "loadTopic", Value::Record{{"structId", "struct-T"}, {"topicName", "T"}}},
      {"remote_more", "loadPanel", Value::Record{{"panel", "categories"}, {"para", 0}}},
      {"gamepad_more", "loadPanel", Value::Record{{"panel", "platforms"}, {"para", 0}}},
      {"search", "onClick", "search"},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.onClick);
    page->createBasicButtons({game("T", {1, 1, 2, 2}, c.onClick)});
    press("enter");  // not focused: ignored
    page->onFocus();
    events.clear();
    press("enter");
    if (*c.evtType == '\0') {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "cellLayout");
    EXPECT_EQ(events[0].evtType, c.evtType);
    EXPECT_EQ(events[0].value, c.value);
    page->lostFocus();
  }
}

TEST_F(CellLayoutTest, BackIsReportedAndOtherKeysAreIgnored) {
  page->createBasicButtons(fullLayout());
  press("back");
  EXPECT_TRUE(events.empty());
  page->onFocus();
  press("button_x");
  page->onKeyEvent(testing_support::unnamedKey());
  EXPECT_TRUE(events.empty());
  press("back");
  EXPECT_EQ(reported(), "back cellLayout");
}

// ---- touches ----------------------------------------------------------------------------------

TEST_F(CellLayoutTest, OnlySidewaysMovementCancelsATap) {
  struct Case {
    double dx, dy;
    bool clicks;
  };
  for (const Case c : {Case{9, 0, true}, Case{-9, 0, true}, Case{10, 0, false}, Case{-10, 0, false}, Case{0, 60, true},
                       Case{5, -60, true}}) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    page->createBasicButtons(fullLayout());
    events.clear();
    tap(centreOf(*tile("A")), c.dx, c.dy);
    if (c.clicks) {
      EXPECT_EQ(reported(), "loadGameDetail id-A");
    } else {
      EXPECT_TRUE(events.empty());
    }
    // Taps work on an unfocused page; the tile gets the visible focus with the click.
    EXPECT_EQ(tile("A")->isOnFocus, c.clicks);
  }
}

TEST_F(CellLayoutTest, TapsAreReportedAndPassOnToWhatLiesBeneath) {
  page->createBasicButtons(fullLayout());
  const engine::Point at = centreOf(*tile("D"));
  tap(at, 3, 0);
  EXPECT_EQ(focused(), "D");
  EXPECT_EQ(touchesBeneath, 3);  // began, moved and ended all reach the swipe area beneath
  ASSERT_EQ(touches.size(), 2u);  // moves are not reported
  EXPECT_EQ(touches[0].evtType, "began");
  EXPECT_EQ(touches[0].value, Value(Value::Record{{"phase", "began"}, {"x", at.x}, {"y", at.y}}));
  EXPECT_EQ(touches[1].value["phase"], Value("ended"));
  EXPECT_EQ(touches[1].value["x"], Value(at.x + 3));
}

TEST_F(CellLayoutTest, ATouchTapsOnlyTheTileItBeganAndEndedOn) {
  page->createBasicButtons({game("left", {1, 1, 1, 1}), game("right", {2, 1, 2, 1})});
  // A touch that began on another tile and ends here is no tap, wherever an earlier tap began.
  const engine::Point left = centreOf(*tile("left")), right = centreOf(*tile("right"));
  tap(right, 0, 0);
  events.clear();
  stage.touch(TouchPhase::began, left.x, left.y);
  stage.touch(TouchPhase::ended, right.x, right.y + 5);
  EXPECT_TRUE(events.empty());

  // The enlarged focused tile's glow reaches over its neighbour: a tap on the neighbour's poster
  // clicks the neighbour alone.
  page->setButtonFocus(tile("left"));
  advance(300);
  const engine::Point edge{right.x - 40, right.y};
  tap(edge, 0, 0);
  EXPECT_EQ(reported(), "loadGameDetail id-right");
}

// The click of a tap may replace the layout. The enlarged focused tile reaches over its
// neighbour, so the same touch was about to reach the neighbour too: it goes on to what lies
// beneath the page instead, and to none of the old layout's tiles.
TEST_F(CellLayoutTest, ATapWhoseClickReplacesTheLayoutReachesNoTileOfTheOldLayout) {
  page->createBasicButtons({game("wide", {1, 1, 4, 1}), game("next", {5, 1, 5, 1})});
  page->setButtonFocus(tile("wide"));
  advance(300);
  const engine::Point next = centreOf(*tile("next"));
  const engine::Point overBoth{next.x - 20, next.y};  // on the enlarged poster and on the neighbour's
  const engine::Subscription replacing = page->view->addEventListener(page->channel, [&](const engine::ComponentEvent& e) {
    if (e.is(widgets::events::loadGameDetail)) page->createBasicButtons({game("new", {1, 1, 2, 2})});
  });
  tap(overBoth, 0, 0);
  EXPECT_EQ(reported(), "loadGameDetail id-wide");
  EXPECT_EQ(touchesBeneath, 3);
  ASSERT_EQ(page->buttons.size(), 1u);
  EXPECT_EQ(page->buttons[0]->name, "new");
  advance(0);
}

}  // namespace
