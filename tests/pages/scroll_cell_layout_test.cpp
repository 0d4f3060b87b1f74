#include "pages/scroll_cell_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/stage_fixture.h"
#include "widgets/shown_area.h"

namespace {

using engine::TouchPhase;
using model::CellRect;
using pages::LayoutTile;
using pages::scrollCellLayout;

constexpr int kRows = 12;

// Twelve rows of two tiles, each one row high: "r<row>c1" on columns 1-4 and "r<row>c2" on 5-8.
std::vector<CellRect> twoColumns() {
  std::vector<CellRect> cells;
  for (int row = 1; row <= kRows; ++row) {
    cells.push_back({1, row, 4, row});
    cells.push_back({5, row, 8, row});
  }
  return cells;
}

class ScrollCellLayoutTest : public testing_support::StageTest {
 protected:
  // Declared before the vectors and the subscriptions: members are destroyed in reverse order, so
  // the subscriptions go first, then the vectors their callbacks write to, and the grid last.
  scrollCellLayout grid{root(), 1728, 648};
  std::vector<engine::ComponentEvent> events;   // "cellLayout"
  std::vector<std::string> touches;             // "cellButton" phases
  std::vector<engine::Subscription> listening;

  void SetUp() override {
    grid.setPageLayout(twoColumns());
    for (const auto& t : grid.buttons) {
      t->name = "r" + std::to_string(t->top) + (t->left == 1 ? "c1" : "c2");
      // With this onClick a tap is reported as "loadGameDetail" carrying the appId, which is set
      // to the name so that an event identifies its tile.
      t->onClick = "game_detail";
      t->appId = t->name;
    }
    listening.push_back(grid.view->addEventListener(grid.channel, [this](const engine::ComponentEvent& e) { events.push_back(e); }));
    listening.push_back(grid.view->addEventListener(widgets::cellButton::kChannel,
                                                    [this](const engine::ComponentEvent& e) { touches.push_back(e.evtType); }));
  }
  LayoutTile* tile(const std::string& name) const {
    for (const auto& t : grid.buttons) {
      if (t->name == name) return t.get();
    }
    // ADD_FAILURE records the missing name but does not leave the function, so the null return
    // follows. Callers use the result unchecked and must pass a name made in SetUp.
    ADD_FAILURE() << "no tile " << name;
    return nullptr;
  }
  std::string focused() const { return grid.focusedButton != nullptr ? grid.focusedButton->name : "none"; }
  double scrollY() const { return grid.scrollView->y(); }
  void focusAndSettle(const std::string& name) {
    grid.setButtonFocus(tile(name));
    advance(500);
  }
  engine::Point centreOf(const std::string& name) const { return tile(name)->view->worldTransform().apply({0, 0}); }
};

TEST_F(ScrollCellLayoutTest, TheWindowLeavesRoomForTheFocusedTileAndTheFirstTileIsRememberedUnlit) {
  EXPECT_EQ(grid.windowWidth(), 1728);
  EXPECT_EQ(grid.windowHeight(), 648);
  // One-row tiles zoom by 189 / 141, and the curve passes that by a tenth of the change: the glow
  // ring (14 px outside the poster) then reaches 87 px past a tile's cells across, 36 px down.
  EXPECT_EQ(grid.windowReach(), (widgets::WindowReach{87, 36, 87, 36}));
  ASSERT_TRUE(grid.view->mask().has_value());
  const engine::Mask& mask = *grid.view->mask();
  EXPECT_EQ(mask.image.file, "mask.png");
  EXPECT_DOUBLE_EQ(mask.x, 864);
  EXPECT_DOUBLE_EQ(mask.y, 324);
  EXPECT_DOUBLE_EQ(mask.xScale, (1728.0 + 2 * 87) / 200);
  EXPECT_DOUBLE_EQ(mask.yScale, (648.0 + 2 * 36) / 200);
  EXPECT_EQ(grid.buttons.size(), 2u * kRows);
  EXPECT_EQ(tile("r1c1")->view->parent(), grid.scrollView);
  EXPECT_EQ(focused(), "r1c1");
  EXPECT_FALSE(tile("r1c1")->isOnFocus);
  EXPECT_EQ(grid.cellsBottom, kRows);
  // A new layout forgets the old tiles and the remembered one.
  grid.setPageLayout({{1, 1, 4, 2}});
  EXPECT_EQ(grid.buttons.size(), 1u);
  EXPECT_EQ(grid.scrollView->numChildren(), 1u);
  EXPECT_EQ(grid.focusedButton, grid.buttons[0].get());
  EXPECT_EQ(grid.windowReach(), (widgets::WindowReach{43, 33, 43, 33}));  // 4 x 2 tiles zoom by 351 / 303
}

// The focused tile is drawn whole, its zoom at its height and at rest, at every edge of the
// window and after a scroll; the rows scrolled away show nothing, not even a sliver in the room
// left for the focused tile.
TEST_F(ScrollCellLayoutTest, TheFocusedTileShowsWholeAndRowsOutsideTheWindowNotAtAll) {
  grid.view->setPosition(96, 275);
  grid.onFocus();
  for (const char* name : {"r1c1", "r1c2", "r4c1", "r4c2", "r2c2", "r5c1", "r8c2", "r9c1", "r12c2", "r3c1"}) {
    SCOPED_TRACE(name);
    const int block = grid.visibleCellTop;
    grid.setButtonFocus(tile(name));
    advance(174);  // the zoom at the top of its overshoot (a tile of another block still scrolls in)
    if (grid.visibleCellTop == block) {
      EXPECT_TRUE(widgets_testing::isWhole(*tile(name)->posterGlow));
    }
    advance(500);
    ASSERT_TRUE(tile(name)->posterGlow->isVisible());
    EXPECT_TRUE(widgets_testing::isWhole(*tile(name)->posterGlow));
    for (const auto& other : grid.buttons) {
      const bool inWindow = other->top >= grid.visibleCellTop && other->top < grid.visibleCellTop + 4;
      if (inWindow) {
        EXPECT_TRUE(widgets_testing::isWhole(*other->poster)) << other->name;
      } else {
        EXPECT_TRUE(widgets_testing::isHidden(*other->posterBorder)) << other->name;
      }
    }
  }
}

TEST_F(ScrollCellLayoutTest, FocusSnapsTheWindowToTheBlockOfTheTilesTopRow) {
  struct Case {
    int limit;
    const char* tile;
    int top;
  };
  // The expected top is ((row - 1) / limit) * limit + 1 in whole numbers: row 6 with limit 4 gives
  // 5 / 4 = 1, so 5, and row 6 with limit 6 gives 1.
  const Case cases[] = {{4, "r6c1", 5}, {4, "r4c2", 1}, {4, "r9c1", 9}, {4, "r8c2", 5}, {6, "r7c1", 7}, {6, "r6c2", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tile);
    grid.scrollCellLimit = c.limit;
    focusAndSettle(c.tile);
    EXPECT_EQ(grid.visibleCellTop, c.top);
    // A row is 162 pixels high, a quarter of 648, for either limit: top row 7 means -972.
    EXPECT_DOUBLE_EQ(scrollY(), (c.top - 1) * -162.0);
    EXPECT_TRUE(tile(c.tile)->isOnFocus);
  }
}

TEST_F(ScrollCellLayoutTest, TheScrollTakesFiveHundredMillisecondsAndANewOneStartsFromWhereItIs) {
  grid.setButtonFocus(tile("r6c1"));
  advance(250);
  const double halfway = scrollY();
  // Half time leaves 1/32 of the way: -648 * 31 / 32 = -627.75.
  EXPECT_LT(halfway, -600);  // easeOutExpo is nearly there at half time
  EXPECT_GT(halfway, -648);
  EXPECT_TRUE(grid.transScroll.isRunning());
  advance(250);
  EXPECT_DOUBLE_EQ(scrollY(), -648);
  EXPECT_FALSE(grid.transScroll.isRunning());

  // Focusing a tile of the same block scrolls again, to the same place.
  grid.setButtonFocus(tile("r5c2"));
  EXPECT_TRUE(grid.transScroll.isRunning());
  grid.setButtonFocus(tile("r1c1"));
  advance(100);
  // Still below zero after 100 ms, since the new scroll set out from -648 and gets its own full
  // 500 ms.
  EXPECT_LT(scrollY(), 0);
  advance(400);
  EXPECT_DOUBLE_EQ(scrollY(), 0);
  EXPECT_FALSE(tile("r5c2")->isOnFocus);
}

TEST_F(ScrollCellLayoutTest, SetButtonFocusWithoutATileFocusesTheFirst) {
  focusAndSettle("r6c2");
  grid.setButtonFocus(nullptr);
  advance(500);
  EXPECT_EQ(focused(), "r1c1");
  EXPECT_DOUBLE_EQ(scrollY(), 0);
}

TEST_F(ScrollCellLayoutTest, AReleasedDragTurnsFourRowsOnlyBeyondEightyPixels) {
  struct Case {
    const char* from;
    double dy;
    const char* focused;
    double settledY;
  };
  // r6c2 has top row 5: a drag of 80 stays in that block, 81 goes to 5 - 4 = 1. From top row 1,
  // going up would give -3 and is held at 1. From top row 9, going down would give 13, past row
  // 12, so the window keeps its -1296 and the 81 dragged pixels.
  const Case cases[] = {
      {"r6c2", 80, "r5c1", -648},        // snaps back to the column-1 tile of the top row
      {"r6c2", -80, "r5c1", -648},
      {"r6c2", 81, "r1c1", 0},           // four rows up
      {"r2c2", 81, "r1c1", 0},           // never above row 1
      {"r2c1", -81, "r5c1", -648},       // four rows down
      {"r10c1", -81, "r10c1", -1296 - 81},  // beyond the last row: nothing found, the window stays put
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.dy));
    focusAndSettle(c.from);
    const double before = scrollY();
    const double x = 1200, y = 300;
    stage.touch(TouchPhase::began, x, y);
    stage.touch(TouchPhase::moved, x, y + c.dy / 2);
    EXPECT_DOUBLE_EQ(scrollY(), before + c.dy / 2);  // the window follows the finger
    stage.touch(TouchPhase::moved, x, y + c.dy);
    stage.touch(TouchPhase::ended, x, y + c.dy);
    advance(500);
    EXPECT_EQ(focused(), c.focused);
    EXPECT_DOUBLE_EQ(scrollY(), c.settledY);
  }
  EXPECT_TRUE(events.empty());  // drags click nothing
}

TEST_F(ScrollCellLayoutTest, ATapFocusesAndClicksItsTileOnlyWithinTenPixels) {
  struct Case {
    double dx, dy;
    bool clicks;
  };
  // The limit holds for each axis alone: (9, -9) is almost 13 pixels long and still clicks.
  const Case cases[] = {{0, 0, true}, {9, -9, true}, {10, 0, false}, {0, 10, false}, {-10, 0, false}, {0, -10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    focusAndSettle("r1c1");
    events.clear();
    touches.clear();
    const engine::Point at = centreOf("r3c2");
    stage.touch(TouchPhase::began, at.x, at.y);
    stage.touch(TouchPhase::moved, at.x + c.dx, at.y + c.dy);
    stage.touch(TouchPhase::ended, at.x + c.dx, at.y + c.dy);
    advance(500);
    if (c.clicks) {
      // The tapped tile keeps the focus: the release is no drag for the window.
      EXPECT_EQ(focused(), "r3c2");
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].evtType, "loadGameDetail");
      EXPECT_EQ(events[0].value.asString(), "r3c2");
    } else {
      // A drag of 10 pixels falls short of a page turn, so the window returns to r1c1.
      EXPECT_EQ(focused(), "r1c1");
      EXPECT_TRUE(events.empty());
    }
    EXPECT_EQ(touches, (std::vector<std::string>{"moved", "ended"}));
  }
}

TEST_F(ScrollCellLayoutTest, TilesScrolledOutOfTheWindowTakeNoTaps) {
  focusAndSettle("r5c1");
  events.clear();
  // Row 4 now lies above the window, under whatever is drawn there.
  const engine::Point above = centreOf("r4c2");
  ASSERT_LT(above.y, 0);
  stage.touch(TouchPhase::began, above.x, above.y);
  stage.touch(TouchPhase::ended, above.x, above.y);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(focused(), "r5c1");
}

// The scroll's completion calls back into the grid: it goes with the grid, and so does the view.
TEST_F(ScrollCellLayoutTest, AGridDestroyedWhileItScrollsLeavesNothingRunning) {
  auto doomed = std::make_unique<scrollCellLayout>(root(), 1728, 648);
  doomed->setPageLayout(twoColumns());
  // This tile's row needs top row 9, so the scroll has 1296 pixels to go when the grid is
  // destroyed.
  doomed->setButtonFocus(doomed->button(2 * kRows - 1));
  ASSERT_TRUE(doomed->transScroll.isRunning());
  doomed.reset();
  EXPECT_FALSE(scheduler.isAnimating());
  EXPECT_EQ(root().numChildren(), 1u);  // the fixture's grid alone
  // Going past the 500 ms would fire a completion that was left behind, into the freed grid.
  advance(1000);
}

}  // namespace
