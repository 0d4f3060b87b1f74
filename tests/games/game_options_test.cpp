// The options menu: the buttons of each state, their row, the wrap-around, and the events of a
// choice, which always end with "back".
#include "games/game_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/keys.h"
#include "support/stage_fixture.h"
#include "widgets/static_button.h"

namespace {

using games::gameOptions;
using testing_support::key;
using Names = std::vector<std::string>;

// One menu at a time with a log of what it sends on its channel. make() can run again within a
// test to change the language: it replaces the menu and the subscription but keeps the log, which
// sent() reads and empties.
class GameOptionsTest : public testing_support::StageTest {
 protected:
  std::unique_ptr<gameOptions> menu;
  std::vector<engine::ComponentEvent> events;
  // Declared last and so destroyed first, before the log its callback writes to and the menu it
  // listens on.
  engine::Subscription listening;

  void make(const std::string& lang = "EN") {
    menu = std::make_unique<gameOptions>(root(), lang);
    listening = menu->view->addEventListener(gameOptions::kChannel, [this](const engine::ComponentEvent& e) { events.push_back(e); });
    // The menu has the focus but no mode yet, so a test has to call setMode before a button can be
    // chosen.
    menu->onFocus();
    menu->currentAppId = "611";
  }
  void SetUp() override { make(); }
  void press(const std::string& name, int times = 1) {
    for (int i = 0; i < times; ++i) menu->onKeyEvent(key(name));
  }
  // The shown buttons, left to right, by action name.
  Names shown() const {
    Names out;
    for (const auto& action : gameOptions::actions()) {
      // The lookup also returns buttons that the present mode hides, hence the visibility check.
      const auto* b = menu->button(action.event.text());
      if (b->view->isVisible()) out.emplace_back(action.event.text());
    }
    // Sorting by x makes the expected names state the order on screen, whatever order actions()
    // has.
    std::sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
      return menu->button(a)->view->x() < menu->button(b)->view->x();
    });
    return out;
  }
  std::string focusedAction() const {
    std::string out;
    for (const auto& action : gameOptions::actions()) {
      const auto* b = menu->button(action.event.text());
      // Names are appended instead of returning the first hit, so two lit buttons would give a
      // joined name such as "startdetail" and fail the comparison.
      if (b->view->isVisible() && b->isOnFocus) out += std::string(action.event.text());
    }
    return out;
  }
  // Events as "type value".
  Names sent() {
    Names out;
    // An event without a value leaves its type and a trailing space, which is why the tests expect
    // "back " and not "back".
    for (const auto& e : events) out.push_back(e.evtType + " " + e.value.toText());
    events.clear();
    return out;
  }
};

TEST_F(GameOptionsTest, EachStateShowsItsButtonsCentredInOneRow) {
  struct Row {
    int state;
    Names buttons;
    double firstX;
  };
  // Buttons stand 216 apart and the row is centred on x = 960. Three start at 960 - 216 = 744, two
  // at 960 - 108 = 852 and four at 960 - 324 = 636.
  const Row rows[] = {
      {1, {"pause", "cancel", "detail"}, 744},
      {2, {"pause", "cancel", "detail"}, 744},
      {3, {"pause", "cancel", "detail"}, 744},
      {4, {"resume", "cancel", "detail"}, 744},
      {5, {"cancelUnzip", "detail"}, 852},
      {6, {"install", "detail", "uninstall"}, 744},
      {7, {"start", "detail", "uninstall"}, 744},
      {8, {"start", "update", "detail", "uninstall"}, 636},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("state " + std::to_string(row.state));
    // All rows use the same menu, so each setMode must also hide what the state before it showed.
    menu->setMode(row.state);
    EXPECT_EQ(shown(), row.buttons);
    for (size_t i = 0; i < row.buttons.size(); ++i) {
      const auto& b = *menu->button(row.buttons[i]);
      EXPECT_DOUBLE_EQ(b.view->x(), row.firstX + 216.0 * static_cast<double>(i));
      EXPECT_DOUBLE_EQ(b.view->y(), 540);
    }
    EXPECT_EQ(focusedAction(), row.buttons.front());
    EXPECT_EQ(menu->currentFocusedButtonId, 1);
  }
}

TEST_F(GameOptionsTest, ACodeWithoutAModeOffersTheDetailAloneBeforeAnyModeEnterDoesNothing) {
  press("enter");
  EXPECT_TRUE(sent().empty());
  for (int code : {0, 9, 10, -1}) {
    // Starting from the three buttons of state 7 shows that the odd code really replaces the row
    // and moves the focus, instead of leaving an earlier detail button in place.
    menu->setMode(7);
    menu->setMode(code);
    EXPECT_EQ(shown(), Names{"detail"}) << code;
    EXPECT_DOUBLE_EQ(menu->button("detail")->view->x(), 960);
    EXPECT_EQ(focusedAction(), "detail");
  }
  press("enter");
  EXPECT_EQ(sent(), (Names{"detail 611", "back "}));
}

TEST_F(GameOptionsTest, LeftAndRightWrapAround) {
  menu->setMode(8);
  press("left");
  EXPECT_EQ(focusedAction(), "uninstall");
  press("right");
  EXPECT_EQ(focusedAction(), "start");
  press("right", 2);
  EXPECT_EQ(focusedAction(), "detail");
  press("up");
  press("down");
  EXPECT_EQ(focusedAction(), "detail");
  // The focused button is drawn above its neighbours.
  EXPECT_EQ(&menu->view->child(menu->view->numChildren() - 1), menu->button("detail")->view.get());
}

TEST_F(GameOptionsTest, EveryChoiceReportsItsActionAndThenBack) {
  struct Row {
    int state;
    int rights;
    const char* event;
  };
  // The middle number counts the presses of "right" from the first button. State 8 shows start,
  // update, detail, uninstall, so one press reaches update. Together the rows choose each of the
  // nine actions once.
  const Row rows[] = {
      {7, 0, "start"}, {6, 0, "install"}, {3, 0, "pause"}, {4, 0, "resume"}, {8, 1, "update"},
      {2, 1, "cancel"}, {5, 0, "cancelUnzip"}, {7, 2, "uninstall"}, {1, 2, "detail"},
  };
  for (const Row& row : rows) {
    // setMode puts the focus back on the first button, so the presses of a row don't depend on
    // where the previous row ended.
    menu->setMode(row.state);
    press("right", row.rights);
    press("enter");
    EXPECT_EQ(sent(), (Names{std::string(row.event) + " 611", "back "})) << row.event;
  }
  press("back");
  EXPECT_EQ(sent(), Names{"back "});
}

TEST_F(GameOptionsTest, ATapFocusesTheButtonAndItsReleaseChooses) {
  menu->setMode(7);
  // Touches are given in stage coordinates, so the button's own origin is converted through its
  // world transform.
  const engine::Point at = menu->button("uninstall")->view->worldTransform().apply({0, 0});
  stage.touch(engine::TouchPhase::began, at.x, at.y);
  EXPECT_EQ(focusedAction(), "uninstall");
  EXPECT_TRUE(sent().empty());
  stage.touch(engine::TouchPhase::ended, at.x, at.y);
  EXPECT_EQ(sent(), (Names{"uninstall 611", "back "}));
}

TEST_F(GameOptionsTest, CaptionsInBothLanguages) {
  menu->setMode(4);
  EXPECT_EQ(menu->button("resume")->caption->text(), "Resume\nDownload");
  EXPECT_EQ(menu->button("cancel")->caption->text(), "Cancel");
  // This button is hidden in state 4 but has its caption all the same: captions depend on the
  // language, not on the mode. The two cancel buttons read alike in English and differ in Chinese.
  EXPECT_EQ(menu->button("cancelUnzip")->caption->text(), "Cancel");
  make("CHN");
  EXPECT_EQ(menu->button("cancel")->caption->text(), "放弃下载");
  EXPECT_EQ(menu->button("cancelUnzip")->caption->text(), "放弃解压");
  EXPECT_EQ(menu->button("start")->caption->text(), "启动游戏");
}

}  // namespace
