// The input line and the on-screen keyboard: what they hold, how the keys move and what they
// report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/event_log.h"
#include "search/input_panel.h"
#include "search/input_text.h"
#include "support/keys.h"
#include "support/stage_fixture.h"

namespace {

using engine::TouchPhase;
using search::inputPanel;
using search::inputText;
using search_tests::EventLog;
using testing_support::key;
using Events = std::vector<std::string>;

// The line is built before the log and so destroyed after it: the log subscribes to a view that
// already exists and lets go while it still does. Each test starts with an empty line and an empty
// log.
class InputTextTest : public testing_support::StageTest {
 protected:
  inputText line{root(), "EN"};
  EventLog log{*line.view, inputText::kChannel};
  std::string shown() const { return line.shownText->text(); }
};

TEST_F(InputTextTest, KeepsAtMostTwentyCharacters) {
  // One character a call, 'A' up to 'A' + 19 = 'T', fills the line exactly. The "Z" after it is
  // the twenty-first and must be dropped, not put in place of the last one.
  for (int i = 0; i < 20; ++i) line.input(std::string(1, static_cast<char>('A' + i)));
  EXPECT_EQ(line.getString(), "ABCDEFGHIJKLMNOPQRST");
  line.input("Z");
  EXPECT_EQ(line.getString(), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(shown(), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(InputTextTest, ShowsThePromptWhileEmptyButNeverGivesIt) {
  EXPECT_EQ(shown(), "Input here ...");
  EXPECT_EQ(line.getString(), "");
  line.input("K");
  line.input("7");
  EXPECT_EQ(shown(), "K7");
  // The return value is the text that remains, not the character taken away: "K7" gives "K", then
  // "".
  EXPECT_EQ(line.deleteLast(), "K");
  EXPECT_EQ(shown(), "K");
  EXPECT_EQ(line.deleteLast(), "");
  EXPECT_EQ(shown(), "Input here ...");
  EXPECT_EQ(line.deleteLast(), "");  // on the empty line too
  EXPECT_EQ(shown(), "Input here ...");
  line.input("Q");
  line.clean();
  EXPECT_EQ(line.getString(), "");
  EXPECT_EQ(shown(), "Input here ...");
}

TEST_F(InputTextTest, ReportsEveryKeyByNameForItsOwnerToDecide) {
  for (const char* name : {"up", "down", "left", "right", "enter", "back", "button_x", "button_y"}) line.onKeyEvent(key(name));
  line.onKeyEvent(testing_support::unnamedKey());
  // The whole sequence is compared, so the unnamed key, sent last, must add no event: eight names
  // in, eight events out.
  EXPECT_EQ(log.take(), (Events{"focusLost up", "focusLost down", "focusLost left", "focusLost right", "focusLost enter",
                                "focusLost back", "focusLost button_x", "focusLost button_y"}));
}

TEST_F(InputTextTest, OutlineIsWhiteWhileFocusedAndGreyAfter) {
  EXPECT_EQ(line.border->strokeWidth(), 0);  // none before the first focus change
  line.onFocus();
  EXPECT_EQ(line.border->stroke(), (engine::Color{1, 1, 1, 1}));
  line.lostFocus();
  EXPECT_EQ(line.border->stroke(), (engine::Color{0.3f, 0.3f, 0.3f, 0.5f}));
  EXPECT_EQ(line.border->strokeWidth(), 2);
}

// Builds a stage of its own because the fixture's line is fixed to "EN".
TEST(InputTextChinese, HasTheChinesePrompt) {
  engine::Scheduler scheduler;
  engine::ApproximateTextMetrics metrics;
  engine::Stage stage{scheduler, metrics};
  inputText line{stage.root(), "CHN"};
  EXPECT_EQ(line.shownText->text(), "按确认键输入...");
}

class InputPanelTest : public testing_support::StageTest {
 protected:
  // The body runs once panel and log both exist. The panel must have the focus here because it
  // ignores keys without it.
  InputPanelTest() { panel.onFocus(); }
  inputPanel panel{root(), "EN"};
  EventLog log{*panel.view, inputPanel::kChannel};

  std::string focused() const { return panel.focusedButton->caption->text(); }
  // Puts the focus on a key directly, with no key event. The caption must exist, since
  // keyCaptioned gives null for an unknown one.
  void focus(const char* caption) { panel.setButtonFocus(panel.keyCaptioned(caption)); }
  // The canvas position of a key's centre.
  engine::Point centreOf(const char* caption) {
    return panel.keyCaptioned(caption)->view->worldTransform().apply({0, 0});
  }
};

TEST_F(InputPanelTest, KeysSitOnTheirCellsWithTheirSpans) {
  // Three rows of seven keys and three of five keys plus a wide one: 21 + 18 = 39.
  ASSERT_EQ(panel.buttons.size(), 39u);
  struct Case {
    const char* caption;
    double x, y, width;
  };
  // Columns are 110 apart from 55 and rows 88 apart from 44, so G, the seventh key, is at 55 + 6 *
  // 110 = 715. A wide key spans the last two columns: its centre is (605 + 715) / 2 = 660 and its
  // width 90 + 110 = 200.
  for (const Case& c : {Case{"A", 55, 44, 90}, Case{"G", 715, 44, 90}, Case{"U", 715, 220, 90}, Case{"Search", 660, 308, 200},
                        Case{"1", 55, 396, 90}, Case{"Delete", 660, 396, 200}, Case{"0", 495, 484, 90},
                        Case{"Reset", 660, 484, 200}}) {
    const search::InputKey* k = panel.keyCaptioned(c.caption);
    ASSERT_NE(k, nullptr) << c.caption;
    EXPECT_EQ(k->view->x(), c.x) << c.caption;
    EXPECT_EQ(k->view->y(), c.y) << c.caption;
    EXPECT_EQ(k->posterBorder->width(), c.width) << c.caption;
    EXPECT_EQ(k->posterBorder->height(), 76) << c.caption;
  }
}

TEST_F(InputPanelTest, ArrowsMoveAndWrapAtThreeEdges) {
  struct Case {
    const char* from;
    const char* key;
    const char* to;
  };
  // A wide key is entered from either column it covers but left by the first of them: U goes down
  // to Search, yet Search goes up to T, and Reset wraps down to F.
  for (const Case& c : {Case{"A", "up", "6"}, Case{"6", "down", "A"}, Case{"Reset", "down", "F"}, Case{"1", "left", "Delete"},
                        Case{"V", "left", "Search"}, Case{"Search", "up", "T"}, Case{"U", "down", "Search"},
                        Case{"F", "right", "G"}, Case{"Delete", "left", "5"}, Case{"A", "left", "G"}}) {
    focus(c.from);
    panel.onKeyEvent(key(c.key));
    EXPECT_EQ(focused(), c.to) << c.key << " from " << c.from;
  }
  // Wrapping stays inside the panel, so the owner hears nothing of it.
  EXPECT_EQ(log.take(), Events{});
}

TEST_F(InputPanelTest, RightFromTheLastColumnLeavesAndTheFocusStays) {
  // The last key of each of the six rows. Taking the log inside the loop checks that every press
  // reports exactly once.
  for (const char* last : {"G", "N", "U", "Search", "Delete", "Reset"}) {
    focus(last);
    panel.onKeyEvent(key("right"));
    EXPECT_EQ(focused(), last);
    EXPECT_EQ(log.take(), Events{"focusLost right"}) << last;
  }
}

TEST_F(InputPanelTest, EnterReportsTheKeysActionAndBackReportsBack) {
  for (const char* caption : {"Q", "7", "Search", "Delete", "Reset"}) {
    focus(caption);
    panel.onKeyEvent(key("enter"));
  }
  panel.onKeyEvent(key("back"));
  // Letters and digits share one event type with the caption as its value; the command keys have a
  // type each and no value. Reset reports "clean".
  EXPECT_EQ(log.take(), (Events{"input Q", "input 7", "search", "delete", "clean", "back inputPanel"}));
  panel.lostFocus();
  // Without the focus even "right" on a last-column key is not reported.
  panel.onKeyEvent(key("enter"));
  panel.onKeyEvent(key("right"));
  EXPECT_EQ(log.take(), Events{});
  EXPECT_EQ(focused(), "Reset");  // remembered while unfocused
}

TEST_F(InputPanelTest, FocusFadesTheFillOutAndTheOutlineInAndANewChangeSupersedes) {
  search::InputKey& a = *panel.keyCaptioned("A");
  // The fixture has already focused the panel, which starts A's fade; 300 is long enough for a
  // fade to finish.
  advance(300);
  EXPECT_NEAR(a.posterBorder->alpha(), 0.1, 1e-9);
  EXPECT_NEAR(a.posterBorder2->alpha(), 1.0, 1e-9);
  panel.lostFocus();
  // Short enough to leave the fade under way. Were it not superseded, it would go on towards a
  // full fill and no outline.
  advance(100);
  panel.onFocus();  // halfway back: the focus fade takes over from where it is
  advance(300);
  EXPECT_NEAR(a.posterBorder->alpha(), 0.1, 1e-9);
  EXPECT_NEAR(a.posterBorder2->alpha(), 1.0, 1e-9);
  focus("B");  // the old key fades back as the new one fades in
  advance(300);
  EXPECT_NEAR(a.posterBorder->alpha(), 1.0, 1e-9);
  EXPECT_NEAR(a.posterBorder2->alpha(), 0.0, 1e-9);
  EXPECT_NEAR(panel.keyCaptioned("B")->posterBorder2->alpha(), 1.0, 1e-9);
}

TEST_F(InputPanelTest, ATapClicksTheKeyFocusedOrNotAndADragDoesNot) {
  panel.lostFocus();
  const engine::Point k = centreOf("K");
  stage.touch(TouchPhase::began, k.x, k.y);
  stage.touch(TouchPhase::moved, k.x + 300, k.y + 300);  // the key holds the touch wherever it goes
  // Only the sideways distance between start and end decides: 9 is still a tap, despite 300
  // downwards and the detour before, while the 10 below makes a drag.
  stage.touch(TouchPhase::ended, k.x + 9, k.y + 300);
  EXPECT_EQ(log.take(), Events{"input K"});
  EXPECT_EQ(focused(), "K");
  const engine::Point d = centreOf("Delete");
  stage.touch(TouchPhase::began, d.x, d.y);
  stage.touch(TouchPhase::ended, d.x + 10, d.y);
  EXPECT_EQ(log.take(), Events{});
  // A drag does not move the focus either.
  EXPECT_EQ(focused(), "K");
}

TEST_F(InputPanelTest, KeysClaimTheirTouches) {
  auto* beneath = root().add<engine::Rect>(2000, 2000);
  // The rectangle was added last and so lies in front; the panel must be raised above it, or the
  // rectangle would get the touches first.
  root().toFront(*panel.view);
  int seen = 0;
  const auto subscription = beneath->setTouchListener([&seen](const engine::TouchEvent&) {
    ++seen;
    return true;
  });
  const engine::Point k = centreOf("K");
  stage.touch(TouchPhase::began, k.x, k.y);
  stage.touch(TouchPhase::ended, k.x, k.y);
  EXPECT_EQ(seen, 0);
}

TEST(InputPanelChinese, CommandKeysHaveChineseCaptions) {
  engine::Scheduler scheduler;
  engine::ApproximateTextMetrics metrics;
  engine::Stage stage{scheduler, metrics};
  inputPanel panel{stage.root(), "CHN"};
  EXPECT_NE(panel.keyCaptioned("搜索"), nullptr);
  EXPECT_NE(panel.keyCaptioned("删除"), nullptr);
  EXPECT_NE(panel.keyCaptioned("清除"), nullptr);
  // The Chinese captions replace the English ones, and a caption no key has gives null.
  EXPECT_EQ(panel.keyCaptioned("Search"), nullptr);
}

}  // namespace
