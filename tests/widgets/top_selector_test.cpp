/*
 * Exercises a strip of buttons on a test stage: key and touch handling, the highlight that slides
 * between buttons, and the user button's switch between a label and a logged-in name with an
 * avatar. The fixture builds the strip, listens on its channel and records reports as text, so a
 * test drives the strip and then compares the recorded list, the current button id and the
 * positions on screen. That list keeps growing within a test, so a test clears it after set-up
 * calls whose reports should not count. Animated moves finish only when the test advances time.
 */
#include "widgets/top_selector.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/keys.h"
#include "support/stage_fixture.h"

using engine::TouchPhase;
using widgets::topSelector;

namespace {

using Events = std::vector<std::string>;

// The strip as the shell leaves it after start-up: button 1 current, no focus. The test text
// metrics make every character of a 32-px name 16 px wide.
class TopSelectorTest : public testing_support::StageTest {
 protected:
  static constexpr double kStripX = 1400;
  topSelector strip{root(), "_eng"};
  Events events;
  engine::Subscription listening;

  void SetUp() override {
    strip.view->setX(kStripX);
    // An event without a value is stored as its bare type, one with a value as "type value", so
    // "loadPanel userLogin" is a single entry.
    listening = strip.view->addEventListener(topSelector::kChannel, [this](const engine::ComponentEvent& e) {
      events.push_back(e.evtType + (e.value.isNull() ? "" : " " + e.value.toText()));
    });
    strip.setButtonFocusById(1);
    strip.lostFocus();
    // Cleared last, so nothing reported by the two calls above reaches a test's expectations.
    events.clear();
  }
  void press(const std::string& key) { strip.onKeyEvent(testing_support::key(key)); }
  const widgets::StripButton& user() const { return strip.buttons[0]; }
  // The ids of the buttons showing their highlighted look.
  std::vector<int> highlighted() const {
    std::vector<int> ids;
    for (const auto& b : strip.buttons) {
      // Exactly one of a button's two looks must be visible. The check is non-fatal, so the list
      // is still completed after a mismatch.
      EXPECT_NE(b.normal->isVisible(), b.highlighted->isVisible()) << "button " << b.id;
      if (b.highlighted->isVisible()) ids.push_back(b.id);
    }
    return ids;
  }
  // The cast to a reference throws when the look is not a text, so a call also proves that the
  // name has replaced the label image. userFrame proves the opposite in the same way.
  const engine::Text& userText(bool bright) const {
    return dynamic_cast<const engine::Text&>(bright ? *user().highlighted : *user().normal);
  }
  int userFrame(bool bright) const {
    return dynamic_cast<const engine::Image&>(bright ? *user().highlighted : *user().normal).source().frame;
  }
  // The middle step goes only half the distance: for dx = 10 the move is reported at 5 and the
  // full 10 is reached only by the closing phase.
  void touch(double x, double y, double dx, double dy, TouchPhase end = TouchPhase::ended) {
    stage.touch(TouchPhase::began, x, y);
    stage.touch(TouchPhase::moved, x + dx / 2, y + dy / 2);
    stage.touch(end, x + dx, y + dy);
  }
};

TEST_F(TopSelectorTest, KeysWhileFocused) {
  struct Case {
    int start;
    std::string key;
    int current;
    Events reported;
  };
  // Left from 1 and right from 2 both wrap round. Up and back change and report nothing even with
  // focus.
  const Case cases[] = {
      {1, "left", 2, {}},
      {2, "right", 1, {}},
      {1, "right", 2, {}},
      {1, "down", 1, {"focusLost down"}},
      {1, "enter", 1, {"loadPanel userLogin"}},
      {2, "enter", 2, {"loadPanel deviceManager"}},
      {1, "up", 1, {}},
      {2, "back", 2, {}},
      {1, "button_y", 1, {}},
  };
  strip.onFocus();
  for (const Case& c : cases) {
    strip.setButtonFocusById(c.start);
    events.clear();
    press(c.key);
    EXPECT_EQ(strip.focusedButtonId, c.current) << c.start << " " << c.key;
    EXPECT_EQ(events, c.reported) << c.start << " " << c.key;
    EXPECT_EQ(highlighted(), std::vector<int>{c.current}) << c.start << " " << c.key;
  }  // A key code without a name changes nothing.
  strip.setButtonFocusById(1);
  events.clear();
  strip.onKeyEvent(testing_support::unnamedKey());
  EXPECT_EQ(strip.focusedButtonId, 1);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(highlighted(), std::vector<int>{1});
}

TEST_F(TopSelectorTest, WithoutFocusNothingLooksSelectedAndKeysAreIgnored) {
  EXPECT_TRUE(highlighted().empty());
  EXPECT_FALSE(strip.redBackdrop->isVisible());
  for (const char* key : {"left", "right", "up", "down", "enter", "back"}) press(key);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(strip.focusedButtonId, 1);

  strip.onFocus();
  EXPECT_EQ(highlighted(), std::vector<int>{1});
  EXPECT_TRUE(strip.redBackdrop->isVisible());
  // Gaining focus puts the highlight under the current button at once, while a key press makes it
  // slide: still short of the target after 99, exactly there at 100.
  EXPECT_EQ(strip.highlight->x(), topSelector::kUserX);
  press("right");
  advance(99);
  EXPECT_LT(strip.highlight->x(), topSelector::kDeviceX);
  advance(1);
  EXPECT_EQ(strip.highlight->x(), topSelector::kDeviceX);

  strip.lostFocus();
  EXPECT_TRUE(highlighted().empty());
  EXPECT_FALSE(strip.redBackdrop->isVisible());
  // Nothing was cleared since SetUp, so direct calls of onFocus and lostFocus report nothing, and
  // neither does moving between buttons.
  EXPECT_TRUE(events.empty());
}

TEST_F(TopSelectorTest, TapsOpenThePanelDragsAndCancellationsDoNot) {
  struct Case {
    double dx, dy;
    TouchPhase end;
    Events reported;
  };
  // The tap limit lies above 9.2 px and at most at 10. It is not the sum of both axes, as 6 + 7 =
  // 13 still counts as a tap. In every row the touch has already taken the focus and made button 2
  // current, even when it is cancelled.
  const Case cases[] = {
      {0, 0, TouchPhase::ended, {"focused", "loadPanel deviceManager"}},
      {6, 7, TouchPhase::ended, {"focused", "loadPanel deviceManager"}},  // 9.2 px
      {10, 0, TouchPhase::ended, {"focused"}},
      {-300, 400, TouchPhase::ended, {"focused"}},  // dragged off the button: still held by it
      {0, 0, TouchPhase::cancelled, {"focused"}},
  };
  // Touches use stage coordinates, so the strip's own x is added to the button's x within the
  // strip.
  const double deviceX = kStripX + topSelector::kDeviceX + 40, deviceY = topSelector::kButtonY + 10;
  for (const Case& c : cases) {
    strip.setButtonFocusById(1);
    events.clear();
    touch(deviceX, deviceY, c.dx, c.dy, c.end);
    EXPECT_EQ(strip.focusedButtonId, 2) << c.dx << "," << c.dy;
    EXPECT_EQ(events, c.reported) << c.dx << "," << c.dy;
  }
  // A touch beside the buttons is not claimed.
  events.clear();
  touch(kStripX + 215, deviceY, 0, 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(TopSelectorTest, AvatarFramesFromIconNames) {
  struct Case {
    std::string avatar;
    std::optional<int> frame;
  };
  // The frame is 8 plus the icon number, for 0 to 19: icon7 gives 15, icon19 gives 27. The prefix
  // is optional but must stand at the very start. Case matters, and a leading zero or a sign is
  // rejected with an empty result.
  const Case cases[] = {
      {"icon7", 15},        {"tolvane_icon7", 15},  {"icon0", 8},         {"tolvane_icon19", 27},
      {"icon20", {}},       {"icon07", {}},         {"tolvane_icon", {}}, {"tolvane_", {}},
      {"", {}},             {"ICON7", {}},          {"icon-1", {}},       {"xxtolvane_icon7", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(topSelector::avatarFrame(c.avatar), c.frame) << '"' << c.avatar << '"';
}

TEST_F(TopSelectorTest, LoginShowsTheNameAndAvatarKeepingWideNamesRightAligned) {
  struct Case {
    std::string name;
    double buttonX;
    double avatarX;
  };
  // For the wide names, button x is 204 minus half the width: 204 - 80 = 124 and 204 - 128 = 76.
  // The same sum for 144 px gives 132, right of the usual 129, so that name stays put. The avatar
  // moves by the full extra width, 96 px further left from 160 to 256. Counted as 12 UTF-8 bytes,
  // the Chinese name would be 192 px wide and would move.
  const Case cases[] = {
      {"Ann", 129, 5},              // 48 px
      {"玩家一号", 129, 5},         // 64 px: characters, not bytes
      {"abcdefghi", 129, 5},        // 144 px
      {"abcdefghij", 124, -15},     // 160 px
      {"abcdefghijklmnop", 76, -111},  // 256 px: its right edge stays at 204
  };
  strip.onFocus();
  for (const Case& c : cases) {
    strip.login(c.name, "icon3");
    EXPECT_EQ(userText(true).text(), c.name);
    EXPECT_EQ(userText(true).style().fontSize, 32);
    EXPECT_EQ(user().view->x(), c.buttonX) << c.name;
    // No time is advanced here, so the highlight must jump with the name instead of sliding.
    EXPECT_EQ(strip.highlight->x(), c.buttonX) << c.name;  // the backdrop stays under the name
    EXPECT_EQ(strip.userIcon->x(), c.avatarX) << c.name;
    EXPECT_EQ(strip.userIcon->y(), 5) << c.name;
    EXPECT_EQ(strip.userIcon->width(), 40);
    // Frame 11 is 8 + 3 from icon3, and the file name carries the suffix given to the constructor.
    EXPECT_EQ(strip.userIcon->source(), (engine::ImageSource{engine::Folder::assets, "topSelector_eng.png", 11}));
  }
  EXPECT_EQ(highlighted(), std::vector<int>{1});
  EXPECT_EQ(userText(true).alpha(), 1);
  EXPECT_EQ(userText(false).alpha(), 0.5);
}

TEST_F(TopSelectorTest, TheNameArrivesBrightAndTakesTheHighlightWhateverIsCurrent) {
  for (bool focused : {false, true}) {
    SCOPED_TRACE(focused ? "focused" : "without focus");
    // Removes the name left by the previous pass, so both passes start from the label.
    strip.logout();
    if (focused) strip.onFocus();
    strip.setButtonFocusById(2);
    advance(100);
    // Fatal on purpose: the later check for 76 shows a move only if the highlight first stood
    // under the other button.
    ASSERT_EQ(strip.highlight->x(), topSelector::kDeviceX);

    strip.login("abcdefghijklmnop", "tolvane_icon7");
    EXPECT_TRUE(userText(true).isVisible());  // at full opacity
    EXPECT_FALSE(userText(false).isVisible());
    EXPECT_EQ(strip.userIcon->source().frame, 15);
    EXPECT_EQ(user().view->x(), 76);
    EXPECT_EQ(strip.highlight->x(), 76);  // with the name, though the device manager is current

    // The next change of the current button gives the buttons the looks of their modes again.
    strip.setButtonFocusById(1);
    // With focus only the current button is bright again; without it even the name goes dim.
    EXPECT_EQ(highlighted(), focused ? std::vector<int>{1} : std::vector<int>{});
    strip.lostFocus();
  }
  // A name that fits moves nothing: the highlight stays under the current button.
  strip.logout();
  strip.onFocus();
  strip.setButtonFocusById(2);
  advance(100);
  strip.login("Ann", "icon1");
  EXPECT_EQ(user().view->x(), topSelector::kUserX);
  EXPECT_EQ(strip.highlight->x(), topSelector::kDeviceX);
  EXPECT_TRUE(userText(true).isVisible());
}

TEST_F(TopSelectorTest, LoginWithUnknownAvatarOrEmptyName) {
  strip.login("Bob", "someone_elses_picture");
  // An unknown avatar falls back to the default icon's frame but keeps the avatar size and place,
  // 40 px at x 5, unlike after a logout.
  EXPECT_EQ(strip.userIcon->source().frame, topSelector::kUserIconFrame);
  EXPECT_EQ(strip.userIcon->width(), 40);
  EXPECT_EQ(strip.userIcon->x(), 5);

  // The text "Bob" is still showing, so this call has to bring the label images back. The avatar
  // is applied all the same: 8 + 2 = 10.
  strip.login("", "icon2");  // no name: the user-centre label stays
  EXPECT_EQ(userFrame(false), 1);
  EXPECT_EQ(userFrame(true), 2);
  EXPECT_EQ(user().view->x(), 129);
  EXPECT_EQ(strip.userIcon->source().frame, 10);
}

TEST_F(TopSelectorTest, LogoutRestoresLabelIconAndPlace) {
  for (bool focused : {true, false}) {
    if (focused) strip.onFocus();
    strip.login("abcdefghijklmnop", "icon5");
    strip.logout();
    EXPECT_EQ(userFrame(false), 1);
    EXPECT_EQ(userFrame(true), 2);
    EXPECT_EQ(highlighted(), focused ? std::vector<int>{1} : std::vector<int>{}) << focused;
    EXPECT_EQ(user().view->x(), 129);
    // The highlight returns together with the button, again without any time passing.
    EXPECT_EQ(strip.highlight->x(), 129);
    EXPECT_EQ(strip.userIcon->source().frame, topSelector::kUserIconFrame);
    EXPECT_EQ(strip.userIcon->width(), 50);
    EXPECT_EQ(strip.userIcon->x(), 0);
    EXPECT_EQ(strip.userIcon->y(), 0);
    EXPECT_FALSE(strip.userName.has_value());
    strip.lostFocus();
  }
  // The restored button still takes taps.
  touch(kStripX + 129, 25, 0, 0);
  // The list was not cleared in this test, so it also shows that the logins, logouts and focus
  // changes above reported nothing.
  EXPECT_EQ(events, (Events{"focused", "loadPanel userLogin"}));
}

}  // namespace
