// The platform list: its tiles and their texts, the wrapping arrow keys, the scrolling by blocks
// of four rows, the drag, and opening a platform by key or tap.
#include "catalogue/emu_panel2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/keys.h"
#include "support/stage_fixture.h"
#include "widgets/shown_area.h"

namespace {

using catalogue::emuPanel2;
using catalogue::PlatformTile;
using model::PlatformDesc;

// A platform on the cells (left, top, right, bottom), named and keyed by `name`.
PlatformDesc platform(const std::string& name, int left, int top, int right, int bottom, const std::string& games = "10",
                      const std::string& newGames = "0") {
  return {model::CellRect{left, top, right, bottom}, name, name + " name", games, newGames, "id-" + name};
}

// Four 4 x 2 tiles in each of rows 1-2 and 3-4, and two in rows 5-6 (columns 1 to 8):
//   A B C D
//   E F G H
//   I J
std::vector<PlatformDesc> threeRows() {
  std::vector<PlatformDesc> out;
  const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
  for (int i = 0; i < 10; ++i) {
    const int column = i % 4, row = i / 4;
    out.push_back(platform(names[i], column * 4 + 1, row * 2 + 1, column * 4 + 4, row * 2 + 2));
  }
  return out;
}

class EmuPanelTest : public testing_support::StageTest {
 protected:
  void make(const std::string& lang = "EN") {
    panel = std::make_unique<emuPanel2>(root(), lang);
    panel->outerView->setPosition(960, 540);  // as the shell places every overlay screen
    panel->onFocus();
    listening = panel->view->addEventListener(emuPanel2::kChannel, [this](const engine::ComponentEvent& e) { events.push_back(e); });
  }
  void SetUp() override { make(); }
  std::string focused() const { return panel->focusedButton != nullptr ? panel->focusedButton->onClick.substr(3) : ""; }
  PlatformTile& tile(size_t index) const { return *panel->buttons.at(index); }
  void press(const std::string& name) { panel->onKeyEvent(testing_support::key(name)); }
  void drag(double fromY, double toY, double x = 300) {
    stage.touch(engine::TouchPhase::began, x, fromY);
    stage.touch(engine::TouchPhase::moved, x, (fromY + toY) / 2);
    stage.touch(engine::TouchPhase::ended, x, toY);
  }

  std::unique_ptr<emuPanel2> panel;
  std::vector<engine::ComponentEvent> events;
  engine::Subscription listening;
};

TEST_F(EmuPanelTest, ArrowsWrapAtEveryEdgeAndSearchOnWhereNoTileCovers) {
  struct Case {
    const char* from;
    const char* key;
    const char* to;
  };
  const Case cases[] = {
      {"A", "up", "I"},     // top row to the bottom row, same column
      {"C", "up", "J"},     // nothing below C in the bottom row: one row up, then leftwards
      {"I", "down", "A"},   // bottom row to the top row
      {"G", "down", "J"},   // nothing under G: one row down, then leftwards
      {"D", "right", "A"},  // last of the row to the first of the same row
      {"A", "left", "D"},   // and back
      {"J", "right", "I"},  // past the row's last tile, round to its first
      {"I", "left", "J"},   // leftwards from the left edge, wrapping to the right
      {"F", "up", "B"},
      {"B", "down", "F"},
  };
  panel->createBasicButtons(threeRows());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.key);
    for (const auto& t : panel->buttons) {
      if (t->onClick == std::string("id-") + c.from) panel->setButtonFocus(t.get());
    }
    press(c.key);
    EXPECT_EQ(focused(), c.to);
  }
}

TEST_F(EmuPanelTest, ASearchAlongARowNoTileCoversEndsWithTheFocusUnchanged) {
  // Rows 3 and 4 are empty: down from A looks in row 4 from right to left, all round.
  panel->createBasicButtons({platform("A", 1, 1, 4, 2), platform("B", 1, 5, 4, 6)});
  press("down");
  EXPECT_EQ(focused(), "A");
  EXPECT_TRUE(tile(0).button->isOnFocus);
  EXPECT_FALSE(tile(1).button->isOnFocus);
}

TEST_F(EmuPanelTest, TilesShowTheLogoNameAndCountsOfTheirPlatform) {
  panel->createBasicButtons({platform("AFBA", 1, 1, 4, 2, "120", "3"), platform("MAME", 5, 1, 8, 2, "7", "0"),
                             platform("XYZ", 9, 1, 10, 4, "2", "a lot"), platform("FC", 11, 1, 14, 2, "12", "")});
  EXPECT_EQ(panel->buttons.size(), 4u);
  // The two arcade keys share a logo; a key without one shows none.
  ASSERT_NE(tile(0).logo, nullptr);
  ASSERT_NE(tile(1).logo, nullptr);
  EXPECT_EQ(tile(0).logo->source(), (engine::ImageSource{engine::Folder::assets, "emuicons.png", 1}));
  EXPECT_EQ(tile(1).logo->source(), tile(0).logo->source());
  EXPECT_EQ(tile(2).logo, nullptr);
  EXPECT_EQ(tile(3).logo->source().frame, 21);

  // A wide tile's logo is 0.45 of its height and 2.3 times as wide.
  EXPECT_DOUBLE_EQ(tile(0).logo->height(), 304 * 0.45);
  EXPECT_DOUBLE_EQ(tile(0).logo->width(), 304 * 0.45 * 2.3);
  EXPECT_DOUBLE_EQ(tile(0).logo->x(), 0);

  EXPECT_EQ(tile(0).gamesText->text(), "120 games");
  ASSERT_NE(tile(0).weeklyText, nullptr);
  EXPECT_EQ(tile(0).weeklyText->text(), "3 new games added this week");
  EXPECT_EQ(tile(1).weeklyText, nullptr);  // no new games, no line
  EXPECT_EQ(tile(2).weeklyText, nullptr);  // a count that is no number counts as none
  EXPECT_EQ(tile(0).button->captionText, "AFBA name");
  // Focused, a tile grows by 48 px across, on both axes.
  EXPECT_DOUBLE_EQ(*tile(0).button->zoomInX, (412.0 + 48) / 412);
  EXPECT_DOUBLE_EQ(*tile(0).button->zoomInY, (412.0 + 48) / 412);
  EXPECT_EQ(focused(), "AFBA");
}

// The logo lies between the count lines and the title bar, over no text, at the same height on
// every tile of a row whether or not it has a weekly line; where there is no room for it, it
// shrinks, and on a tile too short for one it is not shown.
TEST_F(EmuPanelTest, TheLogoCoversNoText) {
  panel->createBasicButtons({platform("GBA", 1, 1, 4, 2, "120", "12"), platform("MD", 5, 1, 8, 2, "7", "0"),
                             platform("PS", 9, 1, 10, 4, "45", "3"), platform("FC", 11, 1, 14, 1, "9", "2")});
  using widgets_testing::canvasBox;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const PlatformTile& t = tile(i);
    ASSERT_NE(t.logo, nullptr);
    ASSERT_TRUE(t.logo->isVisible());
    const engine::Bounds logo = canvasBox(*t.logo);
    EXPECT_TRUE(logo.intersect(canvasBox(*t.gamesText)).isEmpty());
    if (t.weeklyText != nullptr) {
      EXPECT_TRUE(logo.intersect(canvasBox(*t.weeklyText)).isEmpty());
    }
    EXPECT_TRUE(logo.intersect(canvasBox(*t.button->titleBar)).isEmpty());
    EXPECT_TRUE(logo.intersect(canvasBox(*t.button->capContainer)).isEmpty());
    EXPECT_LE(logo.width, t.button->imageWidth);
  }
  EXPECT_DOUBLE_EQ(tile(0).logo->y(), tile(1).logo->y());
  EXPECT_DOUBLE_EQ(tile(2).logo->width(), 196 - 20);  // a tall tile's logo is 20 px narrower than it
  EXPECT_FALSE(tile(3).logo->isVisible());            // one row: the texts and the title bar fill it
}

TEST_F(EmuPanelTest, TheCountLinesInChinese) {
  make("CHN");
  panel->createBasicButtons({platform("GBA", 1, 1, 4, 2, "45", "3")});
  EXPECT_EQ(tile(0).gamesText->text(), "45 款");
  EXPECT_EQ(tile(0).weeklyText->text(), "本周新增 3 款");
}

TEST_F(EmuPanelTest, TheListScrollsInBlocksOfFourRowsToTheFocusedTile) {
  std::vector<PlatformDesc> list;
  for (int row = 0; row < 6; ++row) list.push_back(platform("P" + std::to_string(row), 1, row * 2 + 1, 4, row * 2 + 2));
  panel->createBasicButtons(list);
  press("down");
  press("down");  // rows 5-6: the second block
  EXPECT_EQ(focused(), "P2");
  EXPECT_EQ(panel->visibleCellTop, 5);
  EXPECT_EQ(panel->visibleCellBottom, 8);
  advance(500);
  EXPECT_DOUBLE_EQ(panel->scrollGroup->y(), 225 - 4 * 162);
  press("up");
  advance(500);
  EXPECT_DOUBLE_EQ(panel->scrollGroup->y(), 225);
}

// One block of four rows shows, under the header and above the footer's hints: the blocks
// before and after it show nothing, the focused tile shows whole, glow and zoom included.
TEST_F(EmuPanelTest, OneBlockShowsBetweenTheHeaderAndTheFooterAndTheFocusedTileWhole) {
  std::vector<PlatformDesc> list;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 4; ++column) {
      list.push_back(platform("P" + std::to_string(row) + std::to_string(column), column * 4 + 1, row * 2 + 1, column * 4 + 4, row * 2 + 2));
    }
  }
  panel->createBasicButtons(list);
  constexpr double kHeaderBottom = 130, kFooterHintsTop = 1000;
  for (const char* name : {"P00", "P03", "P13", "P21", "P30", "P33", "P52", "P40", "P12"}) {
    SCOPED_TRACE(name);
    const int block = panel->visibleCellTop;
    for (const auto& t : panel->buttons) {
      if (t->onClick == std::string("id-") + name) panel->setButtonFocus(t.get());
    }
    advance(174);  // the zoom at the top of its overshoot (a tile of another block still scrolls in)
    if (panel->visibleCellTop == block) {
      EXPECT_TRUE(widgets_testing::isWhole(*panel->focusedButton->button->posterGlow));
    }
    advance(500);
    EXPECT_TRUE(widgets_testing::isWhole(*panel->focusedButton->button->posterGlow));
    for (const auto& t : panel->buttons) {
      const bool inBlock = t->cell.top >= panel->visibleCellTop && t->cell.bottom <= panel->visibleCellBottom;
      if (inBlock) {
        EXPECT_TRUE(widgets_testing::isWhole(*t->button->posterBorder)) << t->onClick;
      } else {
        EXPECT_TRUE(widgets_testing::isHidden(*t->button->posterBorder)) << t->onClick;
      }
      const engine::Bounds shown = widgets_testing::shownArea(*t->button->view);
      EXPECT_GE(shown.y, kHeaderBottom);
      EXPECT_LE(shown.bottom(), kFooterHintsTop);
    }
  }
}

TEST_F(EmuPanelTest, ADragBeyondEightyPixelsTurnsTheListByABlock) {
  std::vector<PlatformDesc> list;
  for (int row = 0; row < 6; ++row) list.push_back(platform("P" + std::to_string(row), 5, row * 2 + 1, 8, row * 2 + 2));
  list.push_back(platform("Q", 1, 5, 4, 6));
  panel->createBasicButtons(list);
  panel->setButtonFocus(panel->buttons[1].get());  // P1, in the first block
  drag(700, 619);  // 81 px up: the first column four rows further down
  EXPECT_EQ(focused(), "Q");
  EXPECT_EQ(panel->visibleCellTop, 5);
  EXPECT_DOUBLE_EQ(panel->touchArea->y(), 0);
  advance(500);
  EXPECT_DOUBLE_EQ(panel->scrollGroup->y(), 225 - 4 * 162);

  drag(700, 620);  // 80 px: back to the first column of this block's first row
  EXPECT_EQ(focused(), "Q");
  // 82 px down: four rows up. Nothing covers (1, 1); the search goes one row down and then
  // leftwards along row 2, round to P0 at its right end.
  drag(300, 382);
  EXPECT_EQ(focused(), "P0");
  EXPECT_EQ(panel->visibleCellTop, 1);
  advance(500);
  EXPECT_DOUBLE_EQ(panel->scrollGroup->y(), 225);
  EXPECT_TRUE(events.empty());
}

TEST_F(EmuPanelTest, EnterOrATapOpensThePlatformOnceTheScreenIsReady) {
  panel->createBasicButtons(threeRows());
  panel->isReady = false;  // the opening still runs
  press("enter");
  EXPECT_TRUE(events.empty());
  panel->isReady = true;
  press("enter");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].evtType, "loadCategories");
  EXPECT_EQ(events[0].value["id"].asString(), "id-A");
  EXPECT_EQ(events[0].value["name"].asString(), "A name");

  // A tap on F (cells 5-8, 3-4) focuses and opens it; the drag beneath leaves the focus there.
  events.clear();
  const double x = 96 + 6.5 * 108, y = 225 + 3.5 * 162;
  stage.touch(engine::TouchPhase::began, x, y);
  stage.touch(engine::TouchPhase::ended, x + 4, y + 4);
  EXPECT_EQ(focused(), "F");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].value["id"].asString(), "id-F");

  events.clear();
  press("back");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].evtType, "back");
  EXPECT_EQ(events[0].value.asString(), "emuPanel");
}

TEST_F(EmuPanelTest, KeysDoNothingWithoutTheFocus) {
  panel->createBasicButtons(threeRows());
  panel->lostFocus();
  press("right");
  press("enter");
  EXPECT_EQ(focused(), "A");
  EXPECT_TRUE(tile(0).button->isOnFocus);  // the highlight stays
  EXPECT_TRUE(events.empty());
}

TEST_F(EmuPanelTest, PlatformsThatCannotBePlacedAreLeftOutAndTheRestIsBuilt) {
  PlatformDesc noCell = platform("GB", 1, 1, 4, 2);
  noCell.cell.reset();
  const std::vector<PlatformDesc> list = {
      noCell,
      platform("N64", 5, 1, 4, 2),          // right of its left edge
      platform("PS", 13, 1, 17, 2),         // past column 16
      platform("PSP", 1, 1, 4, 9),          // taller than a block
      platform("GBC", 0, 1, 3, 2),          // column 0
      platform("WS", 1, 3, 4, 4, std::string(400, '9'), "99999999999999999999999"),  // huge counts
      platform("Vectrex", 5, 5, 8, 6),
  };
  panel->createBasicButtons(list);
  ASSERT_EQ(panel->buttons.size(), 2u);
  EXPECT_EQ(panel->cellsTop, 3);
  EXPECT_EQ(panel->cellsRight, 8);
  // Cell (1, 1) wraps to (1, 6), which no tile covers: the first tile takes the focus.
  EXPECT_EQ(focused(), "WS");
  EXPECT_EQ(tile(0).weeklyText, nullptr);
  press("down");
  EXPECT_EQ(focused(), "Vectrex");

  panel->createBasicButtons({});
  EXPECT_TRUE(panel->buttons.empty());
  EXPECT_EQ(panel->focusedButton, nullptr);
  press("down");
  press("enter");
  EXPECT_TRUE(events.empty());
}

}  // namespace
