#include "widgets/setting_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/keys.h"
#include "support/stage_fixture.h"

using engine::TouchPhase;
using engine::Value;
using widgets::settingLayout;
using widgets::SettingButton;
using widgets::SettingButtonDesc;

namespace {

constexpr engine::Color kRed{0.980f, 0.211f, 0.211f, 1};
constexpr engine::Color kOrange{0.988f, 0.5f, 0.109f, 1};

SettingButtonDesc desc(model::CellRect cell, std::string eng, Value onClick = {}, std::string chs = "") {
  return {cell, {std::move(chs), std::move(eng)}, kRed, std::move(onClick)};
}

// The device manager's basic grid: a 4 x 4 button, three 4 x 2 buttons across the first two rows,
// and under them two 4 x 2 and two 2 x 2 buttons.
std::vector<SettingButtonDesc> deviceGrid() {
  std::vector<SettingButtonDesc> list{
      desc({1, 1, 4, 4}, "Search Gamepads", "search", "查找手柄"),
      desc({5, 1, 8, 2}, "Auto Setting", "auto_setting", "自动设置"),
      desc({9, 1, 12, 2}, "Check Update", "update", "检测更新"),
      desc({13, 1, 16, 2}, "Takeover Mode", "takeover", "强制接管模式"),
      desc({5, 3, 8, 4}, "Gamepad Assistant Controller", "assistant", "手柄助手控制器"),
      desc({9, 3, 12, 4}, "Advanced Settings", "advanced", "高级设置"),
      desc({13, 3, 14, 4}, "Storage Path", "storage", "存储设置"),
      desc({15, 3, 16, 4}, "About Us", "aboutus", "关于我们"),
  };
  list[3].fillColor = kOrange;
  return list;
}

class SettingLayoutTest : public testing_support::StageTest {
 protected:
  static constexpr double kGridX = 96, kGridY = 275;
  settingLayout grid{root(), "ENG"};
  std::vector<std::string> events;   // "evtType value" on the channel "settingLayout"
  std::vector<std::string> touches;  // "evtType phase x y" on the channel "staticButton"
  engine::Subscription listening, touchListening;

  void SetUp() override {
    grid.view->setPosition(kGridX, kGridY);
    listening = grid.view->addEventListener(settingLayout::kChannel, [this](const engine::ComponentEvent& e) {
      events.push_back(e.evtType + " " + (e.value.isRecord() ? "{" + e.value["panel"].toText() + "}" : e.value.toText()));
    });
    touchListening = grid.view->addEventListener(widgets::staticButton::kChannel, [this](const engine::ComponentEvent& e) {
      touches.push_back(e.evtType + " " + e.value["phase"].toText() + " " + e.value["x"].toText() + " " + e.value["y"].toText());
    });
  }
  void build(const std::vector<SettingButtonDesc>& list) {
    grid.createBasicButtons(list);
    events.clear();
  }
  void press(const std::string& name) { grid.onKeyEvent(testing_support::key(name)); }
  SettingButton& b(int number) { return *grid.button(number - 1); }  // buttons by their number in the list, from 1
  // The number of the remembered button, 0 for none.
  int focused() const {
    for (size_t i = 0; i < grid.buttons.size(); ++i) {
      if (grid.buttons[i].get() == grid.focusedButton) return static_cast<int>(i) + 1;
    }
    return 0;
  }
  // The numbers of the buttons showing a visible focus.
  std::vector<int> glowing() const {
    std::vector<int> numbers;
    for (size_t i = 0; i < grid.buttons.size(); ++i) {
      if (grid.buttons[i]->posterGlow->isVisible()) numbers.push_back(static_cast<int>(i) + 1);
    }
    return numbers;
  }
  // A touch on the canvas from (x, y) that ends moved by (dx, dy).
  void touch(double x, double y, double dx, double dy, TouchPhase end = TouchPhase::ended) {
    stage.touch(TouchPhase::began, x, y);
    stage.touch(TouchPhase::moved, x + dx / 2, y + dy / 2);
    stage.touch(end, x + dx, y + dy);
  }
  // The canvas position of a button's centre.
  double centreX(int number) { return kGridX + b(number).view->x(); }
  double centreY(int number) { return kGridY + b(number).view->y(); }
};

TEST_F(SettingLayoutTest, BuildsTheButtonsOnTheirCellsWithMirrorsUnderTheBottomRow) {
  build(deviceGrid());
  ASSERT_EQ(grid.buttons.size(), 8u);
  EXPECT_EQ(grid.cellsLeft, 1);
  EXPECT_EQ(grid.cellsTop, 1);
  EXPECT_EQ(grid.cellsRight, 16);
  EXPECT_EQ(grid.cellsBottom, 4);

  // Button 2 spans 5..8 x 1..2: 412 x 304, centred at (4 x 108 + 4 x 54, 0 + 2 x 81).
  EXPECT_EQ(b(2).imageWidth, 412);
  EXPECT_EQ(b(2).imageHeight, 304);
  EXPECT_EQ(b(2).view->x(), 648);
  EXPECT_EQ(b(2).view->y(), 162);
  EXPECT_DOUBLE_EQ(*b(2).zoomInX, (304.0 + 48) / 304);
  EXPECT_DOUBLE_EQ(*b(2).zoomInY, (304.0 + 48) / 304);
  EXPECT_EQ(*b(2).zoomOutX, 1);
  EXPECT_EQ(b(2).left, 5);
  EXPECT_EQ(b(2).bottom, 2);
  EXPECT_EQ(b(2).caption->text(), "Auto Setting");
  EXPECT_EQ(b(2).onClick, Value("auto_setting"));
  EXPECT_EQ(b(4).posterBody->fill(), kOrange);
  EXPECT_EQ(b(7).view->x(), 12 * 108 + 2 * 54);
  EXPECT_EQ(b(7).view->y(), 2 * 162 + 2 * 81);

  // The first button is remembered, without a visible focus.
  EXPECT_EQ(focused(), 1);
  EXPECT_TRUE(glowing().empty());
  EXPECT_FALSE(grid.isOnFocus);

  // Buttons ending on row 4 have a mirror: no texts, flipped, faint, its top 4 px under the button.
  ASSERT_EQ(grid.reflects.size(), 5u);
  EXPECT_EQ(b(1).reflectPair, 1);
  EXPECT_EQ(b(2).reflectPair, 0);
  EXPECT_EQ(grid.reflectOf(b(2)), nullptr);
  EXPECT_EQ(b(5).reflectPair, 2);
  widgets::staticButton& mirror = *grid.reflectOf(b(5));
  EXPECT_EQ(mirror.view->parent(), grid.reflectView);
  EXPECT_EQ(grid.reflectView->y(), 186);
  EXPECT_EQ(mirror.caption, nullptr);
  EXPECT_EQ(mirror.status, nullptr);
  EXPECT_EQ(mirror.view->x(), b(5).view->x());
  EXPECT_EQ(mirror.view->y(), 3 * 162 + 2 * 81 - 40);
  EXPECT_EQ(186 + mirror.view->y() - 152, b(5).view->y() + 152 + 4);
  EXPECT_EQ(mirror.view->yScale(), -1);
  EXPECT_DOUBLE_EQ(mirror.view->alpha(), 0.2);
  EXPECT_EQ(mirror.posterBody->fill(), kRed);
  EXPECT_DOUBLE_EQ(*mirror.zoomInY, -(304.0 + 48) / 304);
  EXPECT_EQ(*mirror.zoomOutY, -1);
  EXPECT_EQ(*mirror.zoomOutX, 1);

  // Ending on row 3 is not the bottom row.
  build({desc({1, 2, 3, 3}, "Search Gamepad"), desc({5, 1, 7, 3}, "Gamepad")});
  EXPECT_TRUE(grid.reflects.empty());
  EXPECT_EQ(grid.buttons[0]->reflectPair, 0);
}

TEST_F(SettingLayoutTest, CaptionsFollowTheLanguageAndTheStatusLineIsBlackAndLarger) {
  settingLayout chinese(root(), "CHN");
  chinese.createBasicButtons(deviceGrid());
  EXPECT_EQ(chinese.buttons[5]->caption->text(), "高级设置");
  EXPECT_EQ(chinese.lang, "CHN");

  build(deviceGrid());
  b(7).setStatus("Local");
  ASSERT_NE(b(7).status, nullptr);
  EXPECT_EQ(b(7).status->style().fontSize, 36);
  EXPECT_EQ(b(7).status->style().color, (engine::Color{0, 0, 0, 1}));
  EXPECT_DOUBLE_EQ(b(7).status->y(), 304 * 0.35);
  EXPECT_EQ(b(7).status->style().wrapWidth, b(7).imageWidth - 20);

  // The grid's factory makes the same kind of button for owners that build their own.
  auto extra = grid.createButton(3, 0.6, kRed);
  extra->setStatus("x");
  EXPECT_EQ(extra->status->style().fontSize, 36);
}

TEST_F(SettingLayoutTest, ArrowKeysStepBetweenButtonsAndReportLeavingTheBox) {
  struct Row {
    int from;
    const char* key;
    int to;               // the remembered button afterwards
    const char* report;   // what the grid reports, "" for nothing
  };
  const Row rows[] = {
      {4, "right", 4, "focusLost right"},  // the last button of the first row
      {2, "right", 3, ""},
      {3, "left", 2, ""},
      {2, "left", 1, ""},
      {1, "left", 1, "focusLost left"},
      {2, "up", 2, "focusLost up"},
      {2, "down", 5, ""},
      {3, "down", 6, ""},
      {5, "down", 5, "focusLost down"},  // its bottom row is the box's last
      {1, "down", 1, "focusLost down"},
      {6, "up", 3, ""},
      {5, "left", 1, ""},   // column 4 of row 3 belongs to the tall first button
      {7, "right", 8, ""},
      {8, "right", 8, "focusLost right"},
      {1, "right", 2, ""},  // rightwards along its top row
  };
  for (const Row& row : rows) {
    build(deviceGrid());
    grid.onFocus();
    grid.setButtonFocus(&b(row.from));
    events.clear();
    press(row.key);
    EXPECT_EQ(focused(), row.to) << row.from << " " << row.key;
    EXPECT_EQ(glowing(), std::vector<int>{row.to}) << row.from << " " << row.key;
    EXPECT_EQ(events, row.report[0] ? std::vector<std::string>{row.report} : std::vector<std::string>{})
        << row.from << " " << row.key;
  }
}

TEST_F(SettingLayoutTest, AStepInsideTheBoxWrapsPastEmptyCellsAndHiddenButtons) {
  // A row (or a column) of five with all but one hidden: the step walks past the hidden ones,
  // wraps at the far edge of the box and comes round to where it began, which takes the focus again.
  struct Row {
    bool across;
    int start;
    const char* key;
  };
  const Row rows[] = {{true, 1, "right"}, {true, 5, "left"}, {false, 1, "down"}, {false, 5, "up"}};
  for (const Row& row : rows) {
    std::vector<SettingButtonDesc> list;
    for (int n = 0; n < 5; ++n) {
      list.push_back(row.across ? desc({1 + 3 * n, 1, 3 + 3 * n, 2}, "a") : desc({1, 1 + n, 2, 1 + n}, "a"));
    }
    build(list);
    for (int n = 1; n <= 5; ++n) b(n).view->setVisible(n == row.start);
    grid.onFocus();
    grid.setButtonFocus(&b(row.start));
    advance(300);
    b(row.start).view->setScale(1);  // so that a focus animation that starts again shows
    press(row.key);
    EXPECT_EQ(focused(), row.start) << row.key;
    EXPECT_TRUE(events.empty()) << row.key;
    advance(300);
    EXPECT_DOUBLE_EQ(b(row.start).view->xScale(), *b(row.start).zoomInX) << row.key;
  }

  // Downwards over an empty cell, past the bottom of the box and on from its top row.
  build({desc({1, 2, 1, 2}, "middle"), desc({2, 1, 2, 3}, "tall"), desc({1, 1, 1, 1}, "top")});
  grid.onFocus();
  press("down");
  EXPECT_EQ(focused(), 3);
  EXPECT_TRUE(events.empty());
  press("up");  // row 0 is outside the box
  EXPECT_EQ(events, std::vector<std::string>{"focusLost up"});
  events.clear();
  press("down");
  EXPECT_EQ(focused(), 1);
  press("right");
  EXPECT_EQ(focused(), 2);
  press("right");
  EXPECT_EQ(events, std::vector<std::string>{"focusLost right"});

  // A line with no visible button at all (the remembered one was hidden): the search ends.
  build({desc({1, 1, 1, 1}, "alone"), desc({1, 2, 2, 2}, "below")});
  grid.onFocus();
  b(1).view->setVisible(false);
  press("right");
  EXPECT_EQ(focused(), 1);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(grid.focusButtonByCellXY(2, 1, widgets::Direction::right), nullptr);
  EXPECT_EQ(grid.focusButtonByCellXY(2, 2), &b(2));  // without a direction: just that cell
  EXPECT_EQ(grid.focusButtonByCellXY(2, 1), nullptr);
}

TEST_F(SettingLayoutTest, EnterClicksBackReportsAndAnUnfocusedGridIgnoresKeys) {
  build(deviceGrid());
  press("enter");
  press("right");
  press("back");
  EXPECT_TRUE(events.empty());

  grid.onFocus();
  press("enter");
  grid.setButtonFocus(&b(8));
  press("enter");
  b(8).onClick = Value::Record{{"panel", "aboutus"}};  // any value is an action
  press("enter");
  b(8).onClick = Value();  // none: the button does nothing
  press("enter");
  press("back");
  press("button_x");
  grid.onKeyEvent(testing_support::unnamedKey());
  EXPECT_EQ(events, (std::vector<std::string>{"onClick search", "onClick aboutus", "onClick {aboutus}", "back settingLayout"}));

  // Without a remembered button an arrow hands the focus upwards.
  build({});
  events.clear();
  press("left");
  press("enter");
  EXPECT_EQ(events, std::vector<std::string>{"focusLost up"});
}

TEST_F(SettingLayoutTest, FocusComesBackToTheRememberedButtonWithItsMirror) {
  build(deviceGrid());
  grid.onFocus();
  EXPECT_EQ(glowing(), std::vector<int>{1});
  EXPECT_TRUE(grid.reflectOf(b(1))->posterGlow->isVisible());
  press("right");
  EXPECT_EQ(glowing(), std::vector<int>{2});
  EXPECT_FALSE(grid.reflectOf(b(1))->posterGlow->isVisible());
  press("down");
  EXPECT_TRUE(grid.reflectOf(b(5))->posterGlow->isVisible());
  // The focused button is drawn above its neighbours.
  EXPECT_EQ(&grid.view->child(grid.view->numChildren() - 1), b(5).view.get());

  grid.lostFocus();
  EXPECT_FALSE(grid.isOnFocus);
  EXPECT_TRUE(glowing().empty());
  EXPECT_FALSE(grid.reflectOf(b(5))->posterGlow->isVisible());
  advance(300);
  EXPECT_DOUBLE_EQ(grid.reflectOf(b(5))->view->yScale(), -1);
  EXPECT_EQ(focused(), 5);
  grid.onFocus();
  EXPECT_EQ(glowing(), std::vector<int>{5});
  advance(300);
  EXPECT_DOUBLE_EQ(grid.reflectOf(b(5))->view->yScale(), -(304.0 + 48) / 304);

  grid.removeButtonFocus(nullptr);
  grid.setButtonFocus(nullptr);
  EXPECT_EQ(focused(), 5);
}

TEST_F(SettingLayoutTest, ATapFocusesAndClicksAButtonWhetherOrNotTheGridHasTheFocus) {
  build(deviceGrid());
  const double x = centreX(3), y = centreY(3);
  touch(x, y, 9, 40);  // sideways within the slop; vertical movement does not count
  EXPECT_EQ(focused(), 3);
  EXPECT_EQ(glowing(), std::vector<int>{3});
  EXPECT_EQ(events, std::vector<std::string>{"onClick update"});
  const auto text = [](double v) { return Value(v).toText(); };
  EXPECT_EQ(touches, (std::vector<std::string>{"began began " + text(x) + " " + text(y),
                                               "moved moved " + text(x + 4.5) + " " + text(y + 20),
                                               "ended ended " + text(x + 9) + " " + text(y + 40)}));

  events.clear();
  touch(centreX(2), centreY(2), 10, 0);  // a swipe
  touch(centreX(2), centreY(2), -10, 0);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(focused(), 3);

  touch(centreX(2), centreY(2), -3, 0, TouchPhase::cancelled);
  EXPECT_EQ(events, std::vector<std::string>{"onClick auto_setting"});
  EXPECT_EQ(focused(), 2);
}

TEST_F(SettingLayoutTest, AButtonHoldsItsTouchesAndClaimsThem) {
  int beneath = 0;
  auto* under = root().add<engine::Rect>(1920, 1080);
  under->setAnchor(0, 0);
  under->toFront();
  grid.view->toFront();
  engine::Subscription underTouches = under->setTouchListener([&](const engine::TouchEvent&) {
    ++beneath;
    return true;
  });
  build(deviceGrid());

  // Started on button 6 and ended far below it, over nothing of the grid: still the button's.
  stage.touch(TouchPhase::began, centreX(6), centreY(6));
  stage.touch(TouchPhase::moved, centreX(6), 1000);
  stage.touch(TouchPhase::ended, centreX(6) + 2, 1050);
  EXPECT_EQ(events, std::vector<std::string>{"onClick advanced"});
  EXPECT_EQ(beneath, 0);
  EXPECT_EQ(stage.touchFocus(), nullptr);  // released

  // Hidden buttons and the mirrors take no touches.
  b(2).view->setVisible(false);
  touch(centreX(2), centreY(2), 0, 0);
  touch(centreX(5), kGridY + 186 + grid.reflectOf(b(5))->view->y(), 0, 0);
  EXPECT_EQ(beneath, 6);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(SettingLayoutTest, ANewListReplacesTheButtonsEvenFromInsideAClick) {
  build(deviceGrid());
  grid.onFocus();
  grid.setButtonFocus(&b(6));
  build({desc({1, 1, 3, 3}, "Internal", "internal"), desc({5, 1, 7, 3}, "Card", "card")});
  EXPECT_EQ(grid.buttons.size(), 2u);
  EXPECT_TRUE(grid.reflects.empty());
  EXPECT_EQ(grid.view->numChildren(), 3u);  // the mirror group and two buttons
  EXPECT_EQ(grid.reflectView->numChildren(), 0u);
  EXPECT_EQ(grid.cellsRight, 7);
  EXPECT_EQ(grid.cellsBottom, 3);
  EXPECT_EQ(focused(), 1);

  // An owner that rebuilds the grid when a button is tapped (the storage dialog) does so safely.
  engine::Subscription rebuild = grid.view->addEventListener(settingLayout::kChannel, [this](const engine::ComponentEvent& e) {
    if (e.evtType == "onClick") grid.createBasicButtons({desc({1, 1, 3, 3}, "Internal", "internal")});
  });
  touch(centreX(2), centreY(2), 0, 0);
  advance(1);
  EXPECT_EQ(grid.buttons.size(), 1u);
  EXPECT_EQ(touches.back().substr(0, 5), "ended");

  grid.clearButtons();
  EXPECT_TRUE(grid.buttons.empty());
  EXPECT_EQ(focused(), 0);
  EXPECT_EQ(grid.view->numChildren(), 1u);
  events.clear();
  press("down");
  EXPECT_EQ(events, std::vector<std::string>{"focusLost up"});
}

}  // namespace
