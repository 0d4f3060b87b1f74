#include "widgets/page_selector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/keys.h"
#include "support/stage_fixture.h"

using engine::TouchPhase;
using widgets::ButtonMode;
using widgets::pageSelector;

namespace {

using Events = std::vector<std::string>;

// The strip as the shell leaves it after start-up: six tabs, tab 3 current, focused.
class PageSelectorTest : public testing_support::StageTest {
 protected:
  static constexpr double kStripY = 200;
  pageSelector strip{root(), "_eng"};
  Events events;
  engine::Subscription listening;

  void SetUp() override {
    strip.view->setY(kStripY);
    listening = strip.view->addEventListener(pageSelector::kChannel, [this](const engine::ComponentEvent& e) {
      events.push_back(e.evtType + (e.value.isNull() ? "" : " " + e.value.toText()));
    });
    strip.setButtons();
    strip.setButtonFocusById(3);
    strip.onFocus();
    events.clear();
  }
  void press(const std::string& key) { strip.onKeyEvent(testing_support::key(key)); }
  // Which tabs show their highlighted look, and the mode of each.
  std::vector<ButtonMode> modes() const {
    std::vector<ButtonMode> result;
    for (const auto& tab : strip.buttons) {
      EXPECT_EQ(tab.highlighted->isVisible(), tab.mode != ButtonMode::normal) << "tab " << tab.id;
      EXPECT_NE(tab.normal->isVisible(), tab.highlighted->isVisible()) << "tab " << tab.id;
      result.push_back(tab.mode);
    }
    return result;
  }
  // Only tab `id` is highlighted, in the given mode.
  static std::vector<ButtonMode> only(int id, ButtonMode mode) {
    std::vector<ButtonMode> result(pageSelector::kTabCount, ButtonMode::normal);
    result[static_cast<size_t>(id - 1)] = mode;
    return result;
  }
};

TEST_F(PageSelectorTest, TabsUseTheirFramePairsAndPlaces) {
  ASSERT_EQ(strip.buttons.size(), 6u);
  for (int id = 1; id <= 6; ++id) {
    const auto& tab = strip.buttons[static_cast<size_t>(id - 1)];
    EXPECT_EQ(tab.id, id);
    EXPECT_EQ(tab.view->x(), pageSelector::kTabX[static_cast<size_t>(id - 1)]);
    EXPECT_EQ(dynamic_cast<engine::Image&>(*tab.normal).source(),
              (engine::ImageSource{engine::Folder::assets, "pageselector_eng.png", 2 * id - 1}));
    EXPECT_EQ(dynamic_cast<engine::Image&>(*tab.highlighted).source().frame, 2 * id);
  }
  EXPECT_EQ(strip.redBackdrop->source().frame, 13);
  pageSelector chinese{root(), "_chs"};
  EXPECT_EQ(chinese.redBackdrop->source().file, "pageselector_chs.png");
}

TEST_F(PageSelectorTest, KeysMoveWithWrapAroundAndReportEdges) {
  struct Case {
    int start;
    std::string key;
    int current;
    Events reported;
  };
  const Case cases[] = {
      {3, "right", 4, {"flipPage 4"}},
      {3, "left", 2, {"flipPage 2"}},
      {6, "right", 1, {"flipPage 1"}},
      {1, "left", 6, {"flipPage 6"}},
      {3, "up", 3, {"focusLost up"}},
      {3, "down", 3, {"focusLost down"}},
      {3, "enter", 3, {}},
      {3, "back", 3, {}},
      {3, "button_x", 3, {}},
  };
  for (const Case& c : cases) {
    strip.setButtonFocusById(c.start);
    events.clear();
    press(c.key);
    EXPECT_EQ(strip.focusedButtonId, c.current) << c.start << " " << c.key;
    EXPECT_EQ(events, c.reported) << c.start << " " << c.key;
    EXPECT_EQ(modes(), only(c.current, ButtonMode::focused)) << c.start << " " << c.key;
  }  // A key code without a name changes nothing.
  strip.setButtonFocusById(3);
  events.clear();
  strip.onKeyEvent(testing_support::unnamedKey());
  EXPECT_EQ(strip.focusedButtonId, 3);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(modes(), only(3, ButtonMode::focused));
}

TEST_F(PageSelectorTest, WithoutFocusKeysAreIgnoredAndTheTabStaysHighlighted) {
  strip.lostFocus();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(modes(), only(3, ButtonMode::selected));
  EXPECT_FALSE(strip.focusLine->isVisible());
  for (const char* key : {"left", "right", "up", "down", "enter", "back"}) press(key);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(strip.focusedButtonId, 3);

  // The page flipper moves the tab along while the pages have the focus: nothing is reported.
  strip.setButtonFocusById(5);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(modes(), only(5, ButtonMode::selected));

  // Regaining the focus flips to the current tab again.
  strip.onFocus(widgets::Direction::left);
  EXPECT_EQ(events, (Events{"flipPage 5"}));
  EXPECT_EQ(modes(), only(5, ButtonMode::focused));
  EXPECT_TRUE(strip.focusLine->isVisible());
}

TEST_F(PageSelectorTest, UnknownTabsAreIgnored) {
  for (int id : {0, 7, -1}) strip.setButtonFocusById(id);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(strip.focusedButtonId, 3);

  pageSelector empty{root(), "_eng"};  // before setButtons
  empty.onFocus();
  empty.onKeyEvent(testing_support::key("right"));
  EXPECT_EQ(empty.focusedButtonId, 0);
}

TEST_F(PageSelectorTest, HighlightJumpsFirstThenSlidesAndANewerSlideTakesOver) {
  pageSelector fresh{root(), "_eng"};
  fresh.setButtons();
  fresh.setButtonFocusById(4);
  EXPECT_EQ(fresh.highlight->x(), 919);  // the first placement is immediate

  fresh.setButtonFocusById(5);
  advance(100);
  const double halfway = fresh.highlight->x();
  EXPECT_GT(halfway, 919);
  EXPECT_LT(halfway, 1214);
  fresh.setButtonFocusById(6);  // supersedes the slide to 5, from where it has got to
  advance(100);                  // the slide to 5 would have ended here
  EXPECT_NE(fresh.highlight->x(), 1214);
  EXPECT_GT(fresh.highlight->x(), halfway);
  advance(99);
  EXPECT_LT(fresh.highlight->x(), 1491);
  advance(1);
  EXPECT_EQ(fresh.highlight->x(), 1491);
  advance(500);
  EXPECT_EQ(fresh.highlight->x(), 1491);
}

TEST_F(PageSelectorTest, TouchMakesTheTabCurrentAndClaimsTheTouch) {
  strip.lostFocus();
  stage.touch(TouchPhase::began, 1214 + 100, kStripY + 20);  // tab 5, near its right end
  EXPECT_EQ(events, (Events{"focused"}));
  EXPECT_EQ(strip.focusedButtonId, 5);
  stage.touch(TouchPhase::moved, 300, 900);  // held by the tab wherever it goes
  stage.touch(TouchPhase::ended, 300, 900);
  EXPECT_EQ(events, (Events{"focused"}));

  // With the focus the tab is reported before "focused".
  strip.onFocus();
  events.clear();
  stage.touch(TouchPhase::began, 106, kStripY);
  stage.touch(TouchPhase::ended, 106, kStripY);
  EXPECT_EQ(events, (Events{"flipPage 1", "focused"}));

  // Between the tabs (over the red backdrop only) nothing is claimed.
  events.clear();
  stage.touch(TouchPhase::began, 485, kStripY);  // between tabs 2 and 3
  stage.touch(TouchPhase::ended, 485, kStripY);
  EXPECT_TRUE(events.empty());
}

// A strip that is destroyed takes its tabs off the screen: a touch where a tab stood reaches
// what lies beneath, and nothing of the strip.
class PageSelectorLifetimeTest : public testing_support::StageTest {};

TEST_F(PageSelectorLifetimeTest, ATouchWhereADestroyedStripsTabStoodReachesWhatLiesBeneath) {
  auto* beneath = root().add<engine::Rect>(1920, 1080);
  beneath->setAnchor(0, 0);
  int touchesBeneath = 0;
  const engine::Subscription counting = beneath->setTouchListener([&](const engine::TouchEvent&) {
    ++touchesBeneath;
    return true;
  });
  auto strip = std::make_unique<pageSelector>(root(), "_eng");
  strip->setButtons();
  strip->setButtonFocusById(3);
  strip.reset();
  EXPECT_EQ(root().numChildren(), 1u);
  stage.touch(TouchPhase::began, 106, 0);  // where tab 1 stood
  stage.touch(TouchPhase::ended, 106, 0);
  EXPECT_EQ(touchesBeneath, 2);
  advance(0);
}

}  // namespace
