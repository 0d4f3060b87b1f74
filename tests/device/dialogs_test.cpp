// The dialogs of the device manager on their own: the gamepad search, the storage choice, the
// advanced settings, the guides and the about screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/about_us.h"
#include "device/advanced_settings.h"
#include "device/assistant_notice.h"
#include "device/search_gamepads.h"
#include "device/shown_text.h"
#include "device/storage_settings.h"
#include "device/takeover_notice.h"
#include "support/keys.h"
#include "support/stage_fixture.h"

using model::GamepadInfo;
using model::StorageInfo;
using testing_support::key;

namespace {

// Records "evtType value" of a dialog's channel.
class Recorder {
 public:
  // The listener captures this, so a Recorder has to stay where it was built while the
  // subscription lives. The subscription is declared after the event list, so it is created later
  // and destroyed first, and the list exists whenever the listener could run.
  Recorder(widgets::FocusComponent& component, engine::EventName channel)
      : subscription_(component.view->addEventListener(channel, [this](const engine::ComponentEvent& e) {
          // An event without a value is recorded as its bare type with no trailing space, so a row
          // reads "startSearch" or "connectDevice 7".
          events.push_back(e.evtType + (e.value.toText().empty() ? "" : " " + e.value.toText()));
        })) {}
  // Hands over the list and leaves an empty one behind, so each check sees just the events since
  // the previous call.
  std::vector<std::string> taken() { return std::exchange(events, {}); }
  std::vector<std::string> events;

 private:
  engine::Subscription subscription_;
};

// The third field stays empty; these tests tell gamepads apart by name, id and state alone.
GamepadInfo pad(std::string name, int id, int state) { return {std::move(name), id, "", state}; }

// --- Gamepad search ----------------------------------------------------------------------------

class SearchGamepadsTest : public testing_support::StageTest {
 protected:
  device::searchGamepads dialog{root(), "ENG"};
  // Declared after the dialog because it subscribes to the dialog's view in its constructor.
  Recorder recorder{dialog, device::searchGamepads::kChannel};
  std::string controlText() const { return dialog.controlTile()->status->text(); }
  // The gamepad tiles count from 1, so element 0 of the result belongs to tile 1. The control tile
  // is not included.
  std::vector<bool> tilesShown() const {
    std::vector<bool> shown;
    for (int i = 1; i <= 4; ++i) shown.push_back(dialog.gamepadTile(i)->view->isVisible());
    return shown;
  }
  // Tile 0 stands for the control tile, 1 to 4 for the gamepad tiles. The focus is set directly,
  // so a test of Enter does not depend on how the arrow keys move.
  void enterOn(int tile) {
    dialog.oneGamepadPanel->setButtonFocus(tile == 0 ? dialog.controlTile() : dialog.gamepadTile(tile));
    dialog.onKeyEvent(key("enter"));
  }
};

TEST_F(SearchGamepadsTest, OpeningStartsASearchAndTheControlTileTogglesIt) {
  EXPECT_EQ(controlText(), "Click to start\nsearch gamepads");
  EXPECT_EQ(tilesShown(), (std::vector<bool>{false, false, false, false}));
  dialog.onFocus();
  EXPECT_EQ(recorder.taken(), std::vector<std::string>{"startSearch"});
  EXPECT_EQ(controlText(), "Click to stop\nsearch gamepads");
  enterOn(0);
  EXPECT_EQ(recorder.taken(), std::vector<std::string>{"cancelSearch"});
  EXPECT_EQ(controlText(), "Click to start\nsearch gamepads");
  dialog.cancelScan();  // idle: nothing to cancel, nothing echoed back
  EXPECT_TRUE(recorder.taken().empty());
  enterOn(0);
  EXPECT_EQ(recorder.taken(), std::vector<std::string>{"startSearch"});
  // The search is running again here, yet Back reports a single "back" and no "cancelSearch"
  // before it.
  dialog.onKeyEvent(key("back"));
  EXPECT_EQ(recorder.taken(), std::vector<std::string>{"back"});
}

TEST_F(SearchGamepadsTest, FoundGamepadsFillTheTilesAndEnterActsByTheirState) {
  dialog.onFocus();
  // Drops the "startSearch" that the opening reported, so that the checks below see the key
  // presses alone.
  recorder.taken();
  dialog.setDeviceInfo({pad("Blue Pad", 7, 20)});
  EXPECT_EQ(tilesShown(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(dialog.gamepadTile(1)->caption->text(), "Blue Pad");
  EXPECT_EQ(dialog.gamepadTile(1)->status->text(), "Device found\nClick to connect");
  dialog.onKeyEvent(key("right"));  // over the empty column to the gamepad
  EXPECT_EQ(dialog.oneGamepadPanel->focusedButton, dialog.gamepadTile(1));
  dialog.onKeyEvent(key("enter"));
  EXPECT_EQ(recorder.taken(), std::vector<std::string>{"connectDevice 7"});

  // One state of a gamepad, the status its tile shows and the event Enter reports; an empty event
  // means that Enter reports nothing.
  struct Row {
    int state;
    const char* status;
    const char* event;
  };
  const Row rows[] = {
      {20, "Device found\nClick to connect", "connectDevice 9"},
      {21, "Connecting", ""},
      {22, "Device connected\nClick to disconnect", "disconnectDevice 9"},
      {23, "Pairing", ""},
      {24, "Connection Failed\nPlease try again", "connectDevice 9"},
      {25, "", ""},
  };
  for (const Row& row : rows) {
    // The gamepad under test comes second, behind one in another state. An event carrying id 9
    // therefore proves that Enter used the focused tile's own gamepad and not the first in the
    // list.
    dialog.setDeviceInfo({pad("A", 1, 21), pad("B", 9, row.state)});
    EXPECT_EQ(dialog.gamepadTile(2)->status->text(), row.status) << row.state;
    enterOn(2);
    // For an empty string, event[0] is the terminating zero, which selects the empty list. A list
    // holding one empty string would not match a silent dialog.
    EXPECT_EQ(recorder.taken(), row.event[0] ? std::vector<std::string>{row.event} : std::vector<std::string>{}) << row.state;
  }
}

TEST_F(SearchGamepadsTest, LongListsShowFourAndShorterListsHideTheGamepadsThatWent) {
  dialog.onFocus();
  std::vector<GamepadInfo> many;
  // Both the number of gamepads and the length of their names are far beyond what the tiles can
  // show.
  for (int i = 0; i < 500; ++i) many.push_back(pad(std::string(10000, 'p'), i, 20));
  dialog.setDeviceInfo(many);
  EXPECT_EQ(tilesShown(), (std::vector<bool>{true, true, true, true}));
  EXPECT_LT(dialog.gamepadTile(4)->caption->text().size(), 200u);
  // Puts the focus on the tile that the next, shorter list takes away.
  dialog.oneGamepadPanel->setButtonFocus(dialog.gamepadTile(4));

  dialog.setDeviceInfo({pad("One", 1, 20)});
  EXPECT_EQ(tilesShown(), (std::vector<bool>{true, false, false, false}));
  // The focus must not stay on a hidden tile: it falls back to the control tile, and the glow
  // moves with it.
  EXPECT_EQ(dialog.oneGamepadPanel->focusedButton, dialog.controlTile());
  EXPECT_TRUE(dialog.controlTile()->posterGlow->isVisible());
  EXPECT_FALSE(dialog.gamepadTile(4)->posterGlow->isVisible());

  // A reset before the next opening starts on the control tile again, with no gamepads.
  dialog.oneGamepadPanel->setButtonFocus(dialog.gamepadTile(1));
  dialog.lostFocus();
  dialog.reset();
  EXPECT_EQ(tilesShown(), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(dialog.oneGamepadPanel->focusedButton, dialog.controlTile());
  // The line break turns into a space and the escape character into U+FFFD, whose UTF-8 bytes are
  // EF BF BD. The "[2J" after it is ordinary text and stays.
  dialog.setMessage("Searching\n\x1b[2J");
  EXPECT_EQ(dialog.message->text(), "Searching \xEF\xBF\xBD[2J");
  dialog.reset();
  EXPECT_EQ(dialog.message->text(), "");
}

// Status texts shrink until each of their lines fits the tile unwrapped (the stage measures each
// code point as half the font size wide; the tiles' status plates leave 276 px for text).
TEST_F(SearchGamepadsTest, StatusLinesShrinkToStayOneLineEach) {
  const std::pair<int, double> rows[] = {
      {22, 29},  // "Click to disconnect": 19 characters
      {21, 36},  // "Connecting" fits at the grid's size again
      {20, 34},  // "Click to connect" and "Device found"
  };
  for (const auto& [state, size] : rows) {
    dialog.setDeviceInfo({pad("Pad", 1, state)});
    EXPECT_EQ(dialog.gamepadTile(1)->status->style().fontSize, size) << state;
  }
  EXPECT_EQ(dialog.controlTile()->status->style().fontSize, 36);
}

// The state texts are indexed by the state minus 20: states[2] belongs to state 22 and states[4]
// to state 24.
TEST(SearchGamepadsTexts, Chinese) {
  const auto& texts = device::searchGamepads::textsFor("CHN");
  EXPECT_EQ(texts.stopSearch, "点击取消搜索手柄");
  EXPECT_EQ(texts.states[2], "设备已连接\n点击断开该设备");
  EXPECT_EQ(device::searchGamepads::textsFor("ENG").states[4], "Connection Failed\nPlease try again");
}

// --- Storage -----------------------------------------------------------------------------------

class StorageSettingsTest : public testing_support::StageTest {
 protected:
  device::storageSettings dialog{root(), "ENG"};
  Recorder recorder{dialog, device::storageSettings::kChannel};
  widgets::settingLayout& grid() { return *dialog.grid; }
  // One flag per tile in list order, true where the icon shows its "on" picture.
  std::vector<bool> onIcons() const {
    std::vector<bool> on;
    for (const auto& icons : dialog.icons) on.push_back(icons.showsOn());
    return on;
  }
  // Each test starts with the dialog focused, since the keys and the glow depend on it. The
  // opening itself reports no event, so the recorder needs no emptying.
  void SetUp() override { dialog.onFocus(); }
};

TEST_F(StorageSettingsTest, TilesAreCentredWithTheStorageInUseMarkedAndFocused) {
  // The fields are the id, the name, the mark ("1" for the storage in use) and the free space as a
  // finished text.
  dialog.createButtons({{"local", "Local", "0", "3.2 GB free"}, {"card", "SD Card", "1", "28 GB free"}});
  ASSERT_EQ(grid().buttons.size(), 2u);
  // The grid's left edge depends on the number of tiles: 744 for one, as checked below, and 162
  // less for each further one, so 744 - 162 = 582 for two.
  EXPECT_EQ(grid().view->x(), 582);
  EXPECT_EQ(grid().view->y(), 275);
  EXPECT_EQ(grid().button(0)->left, 1);
  EXPECT_EQ(grid().button(0)->right, 3);
  EXPECT_EQ(grid().button(1)->left, 5);
  EXPECT_EQ(grid().button(1)->right, 7);
  EXPECT_EQ(onIcons(), (std::vector<bool>{false, true}));
  EXPECT_EQ(dialog.icons[0].off->source().frame, device::storageSettings::kInternalOff);
  EXPECT_EQ(dialog.icons[1].on->source().frame, device::storageSettings::kCardOn);
  EXPECT_EQ(dialog.icons[1].on->y(), -64);
  // The focus goes to the storage in use, here the second tile, rather than to the first.
  EXPECT_EQ(grid().focusedButton, grid().button(1));
  EXPECT_TRUE(grid().button(1)->posterGlow->isVisible());
  EXPECT_EQ(grid().button(1)->status->text(), "28 GB free");
  EXPECT_EQ(grid().button(1)->caption->text(), "SD Card");
  EXPECT_DOUBLE_EQ(grid().button(1)->caption->y(), 233 * 0.25 + 32);

  // A second call replaces the tiles and icons instead of adding to them, and the grid is centred
  // anew.
  dialog.createButtons({{"local", "Local", "1", "3.2 GB free"}});
  EXPECT_EQ(grid().buttons.size(), 1u);
  EXPECT_EQ(grid().view->x(), 744);
  EXPECT_EQ(onIcons(), (std::vector<bool>{true}));
}

TEST_F(StorageSettingsTest, ChoosingAStorageMarksItAtOnceAndReportsIt) {
  dialog.createButtons({{"local", "Local", "0", "3 GB"}, {"card", "Card", "1", "9 GB"}});
  // The focus starts on the marked card, so one step to the left reaches the local storage.
  dialog.onKeyEvent(key("left"));
  dialog.onKeyEvent(key("enter"));
  // The mark has moved although no new list was handed in; the dialog does not wait for the host
  // to answer.
  EXPECT_EQ(onIcons(), (std::vector<bool>{true, false}));
  // The event carries the storage's id, "local", and not the name on its tile, "Local".
  EXPECT_EQ(recorder.taken(), std::vector<std::string>{"storagePath local"});
  dialog.onKeyEvent(key("back"));
  EXPECT_EQ(recorder.taken(), std::vector<std::string>{"back"});
}

TEST_F(StorageSettingsTest, ListsWithoutAMarkOrTooLongOrEmptyAreShownSafely) {
  // Neither "0" nor an empty mark counts as in use, so no icon is on and the focus falls back to
  // the first tile. The free space is shown as given, even when negative.
  dialog.createButtons({{"a", "A", "0", "1 GB"}, {"b", "B", "", "-5 GB"}});
  EXPECT_EQ(onIcons(), (std::vector<bool>{false, false}));
  EXPECT_EQ(grid().focusedButton, grid().button(0));
  EXPECT_EQ(grid().button(1)->status->text(), "-5 GB");

  std::vector<StorageInfo> many;
  // All 500 entries claim to be in use, so this list also checks that at most one tile ends up
  // marked.
  for (int i = 0; i < 500; ++i) many.push_back({std::to_string(i), std::string(10000, 'S'), "1", std::string(5000, '9')});
  dialog.createButtons(many);
  EXPECT_EQ(grid().buttons.size(), static_cast<size_t>(device::storageSettings::kMaxStorages));
  // With five tiles the left edge is at 744 - 4 * 162 = 96; a sixth would push it to -66.
  EXPECT_GE(grid().view->x(), 0);  // still on the screen
  EXPECT_EQ(onIcons(), (std::vector<bool>{false, false, false, false, true}));  // the last one marked
  EXPECT_LT(grid().button(0)->status->text().size(), 100u);

  dialog.createButtons({});
  EXPECT_TRUE(grid().buttons.empty());
  // With no tiles there is no button to move to or to choose, so these keys must pass without an
  // event.
  for (const char* name : {"left", "enter", "up"}) dialog.onKeyEvent(key(name));
  EXPECT_TRUE(recorder.taken().empty());
}

// --- Advanced settings -------------------------------------------------------------------------

class AdvancedSettingsTest : public testing_support::StageTest {
 protected:
  device::advancedSettings dialog{root(), "ENG"};
  Recorder recorder{dialog, device::advancedSettings::kChannel};
  void press(const char* name) { dialog.onKeyEvent(key(name)); }
  // Reads the panel's focus afresh on each call, so it can be compared before and after a key.
  widgets::SettingButton* focused() const { return dialog.oneAdvancedPanel->focusedButton; }
};

TEST_F(AdvancedSettingsTest, SwitchesAreReportedAndTheFocusIsRememberedBetweenOpenings) {
  using device::advancedSettings;
  dialog.onFocus();
  EXPECT_EQ(focused(), &dialog.tile(advancedSettings::mouse));
  // Pairs of a key and the event it must cause; an empty event marks a key that only moves the
  // focus. The path runs along the upper row from mouse over touch to WiFi, then down and back to
  // the left over Bluetooth to USB.
  const std::pair<const char*, const char*> walk[] = {
      {"enter", "setting emu_mouse"}, {"right", ""}, {"enter", "setting emu_touch"}, {"right", ""},
      {"enter", "setting scan_wifi"}, {"down", ""},  {"left", ""},  {"enter", "setting scan_bt"},
      {"left", ""},  {"enter", "setting scan_usb"},
  };
  for (const auto& [name, event] : walk) {
    press(name);
    EXPECT_EQ(recorder.taken(), event[0] ? std::vector<std::string>{event} : std::vector<std::string>{}) << name;
  }
  EXPECT_EQ(focused(), &dialog.tile(advancedSettings::usb));
  // Closing and opening again without a reset in between keeps the last tile focused and lights
  // its glow again.
  dialog.lostFocus();
  dialog.onFocus();
  EXPECT_EQ(focused(), &dialog.tile(advancedSettings::usb));
  EXPECT_TRUE(dialog.tile(advancedSettings::usb).posterGlow->isVisible());
  press("back");
  EXPECT_EQ(recorder.taken(), std::vector<std::string>{"back"});
}

TEST_F(AdvancedSettingsTest, TheIntroductionOpensOverTheGridAndBackReturnsToIt) {
  using device::advancedSettings;
  dialog.onFocus();
  dialog.oneAdvancedPanel->setButtonFocus(&dialog.tile(advancedSettings::intro));
  press("enter");
  // The notice takes the focus from the grid, so the dialog passes the following keys to the
  // notice.
  EXPECT_TRUE(dialog.notice->isOnFocus);
  EXPECT_FALSE(dialog.oneAdvancedPanel->isOnFocus);
  // These keys would move the grid's focus or choose a tile if they still reached it. The checks
  // below find the notice open and the introduction tile still focused.
  press("right");
  press("enter");
  advance(600);
  EXPECT_TRUE(dialog.notice->outerView->isVisible());
  EXPECT_EQ(focused(), &dialog.tile(advancedSettings::intro));
  press("back");
  // The notice is checked for being hidden only after 600 ms, which give its closing animation
  // time to end.
  advance(600);
  EXPECT_FALSE(dialog.notice->outerView->isVisible());
  EXPECT_TRUE(dialog.oneAdvancedPanel->isOnFocus);
  EXPECT_TRUE(recorder.taken().empty());  // the device manager hears nothing of it
  // The headings count from 0, so index 3 is the one numbered 4.
  EXPECT_EQ(dialog.notice->headings[3]->text(), "4. Scan WiFi, USB and Bluetooth Devices");
  EXPECT_EQ(dialog.notice->bodies[1]->y(), 500);
}

// --- Guides and about --------------------------------------------------------------------------

class GuidesTest : public testing_support::StageTest {};

TEST_F(GuidesTest, EachGuideConfirmsWithEnterOrATapAndReportsBack) {
  device::assistantNotice assistant(root(), "ENG");
  device::takeoverNotice takeover(root(), "ENG");
  Recorder assistantEvents(assistant, device::assistantNotice::kChannel);
  Recorder takeoverEvents(takeover, device::takeoverNotice::kChannel);
  // Ties a guide to the recorder of its own channel and to the event it reports on confirming, so
  // both guides go through the same steps.
  struct Row {
    device::guideNotice* guide;
    Recorder* recorder;
    const char* confirm;
  };
  for (const Row& row : {Row{&assistant, &assistantEvents, "goToSetting"}, Row{&takeover, &takeoverEvents, "enter"}}) {
    row.guide->onKeyEvent(key("enter"));  // nothing without the focus
    device::loadLayoutAnimation(*row.guide);
    advance(600);
    // Keys without a meaning here report nothing. The recorder has not been emptied since the
    // Enter before the opening, so the check after this loop covers that one as well.
    for (const char* name : {"up", "left", "button_x"}) row.guide->onKeyEvent(key(name));
    EXPECT_TRUE(row.recorder->taken().empty());
    row.guide->onKeyEvent(key("enter"));
    EXPECT_EQ(row.recorder->taken(), std::vector<std::string>{row.confirm});
    // The finger moves by 5 and 2 between touching and lifting, which still counts as a tap and
    // confirms just as Enter does.
    stage.touch(engine::TouchPhase::began, 960, 800);
    stage.touch(engine::TouchPhase::ended, 965, 802);
    EXPECT_EQ(row.recorder->taken(), std::vector<std::string>{row.confirm});
    stage.touch(engine::TouchPhase::began, 900, 800);  // a swipe over the button is no tap
    stage.touch(engine::TouchPhase::ended, 1000, 800);
    EXPECT_TRUE(row.recorder->taken().empty());
    row.guide->onKeyEvent(key("back"));
    EXPECT_EQ(row.recorder->taken(), std::vector<std::string>{"back"});
    EXPECT_FALSE(row.guide->button->posterGlow->isVisible());
    // Takes this guide away before the next one is loaded and touched at the same place.
    device::backLayoutAnimation(*row.guide);
    advance(600);
  }
}

TEST_F(GuidesTest, TheAssistantGuidesMiddleLineIsCentredWithTheNameBetween) {
  for (const char* lang : {"ENG", "CHN"}) {
    device::assistantNotice guide(root(), lang);
    // The line consists of three texts side by side with gaps of 5. Their widths differ between
    // the languages, so the test measures the whole span from the left edge of the first to the
    // right edge of the last, and its middle must be at 960.
    const double left = guide.middleBefore->x();
    const double right = guide.middleAfter->x() + guide.middleAfter->width();
    EXPECT_DOUBLE_EQ((left + right) / 2, 960) << lang;
    EXPECT_DOUBLE_EQ(guide.middleName->x(), left + guide.middleBefore->width() + 5) << lang;
    EXPECT_DOUBLE_EQ(guide.middleAfter->x(), guide.middleName->x() + guide.middleName->width() + 5) << lang;
    EXPECT_EQ(guide.middleName->style().fontSize, 36);
    EXPECT_EQ(guide.middleBefore->y(), 550);
  }
  device::assistantNotice chinese(root(), "CHN");
  EXPECT_EQ(chinese.middleName->text(), "手柄助手控制器");
  EXPECT_EQ(chinese.button->caption->text(), "进入设置界面 >>>");
}

TEST_F(GuidesTest, AboutScreenHoldsItsPicturesOnlyWhileFocusedAndOnlyOnce) {
  device::aboutus about(root(), "ENG");
  Recorder recorder(about, device::aboutus::kChannel);
  const auto pictures = [&about] {
    int count = 0;
    for (const auto& child : about.view->children()) {
      if (child->kind() == engine::ObjectKind::image && !child->isRemoved() &&
          static_cast<const engine::Image&>(*child).source().file == device::kAboutSheet) {
        ++count;
      }
    }
    return count;
  };
  EXPECT_EQ(pictures(), 0);
  for (int i = 0; i < 10; ++i) {
    device::loadLayoutAnimation(about);
    advance(100);
  }
  EXPECT_EQ(pictures(), 3);
  EXPECT_EQ(about.logo->x(), 500);
  EXPECT_EQ(about.groupCode->x(), 770);
  EXPECT_EQ(about.chatCode->y(), 610);
  // Everything on it stays above the footer's shade (the canvas's last 168 px).
  for (const auto& child : about.view->children()) {
    if (child->isRemoved() || !child->isVisible() || child->name() == "backdrop") continue;
    const engine::Bounds box = child->localBounds();
    EXPECT_LE(child->y() + box.bottom(), 1080 - 168) << child->kindName();
  }
  about.onKeyEvent(key("enter"));
  EXPECT_TRUE(recorder.taken().empty());
  about.onKeyEvent(key("back"));
  EXPECT_EQ(recorder.taken(), std::vector<std::string>{"back"});
  device::backLayoutAnimation(about);
  advance(600);
  EXPECT_EQ(pictures(), 0);
  EXPECT_EQ(about.title->text(), "Tolvane Center");
}

// --- Texts from the host -----------------------------------------------------------------------

TEST(ShownText, ControlsBecomeVisibleAndLongTextsAreCut) {
  // Inputs and results for a limit of 8. Line breaks and tabs become spaces; other controls, the
  // separator U+2028 and invalid bytes become U+FFFD. The limit counts code points, not bytes: ten
  // Chinese characters are cut to eight, which still take 24 bytes. A text of exactly 8 stays
  // whole, and the ellipsis comes on top of the limit.
  const std::pair<std::string, std::string> rows[] = {
      {"Pad", "Pad"},
      {"a\nb\tc\rd", "a b c d"},
      {"bell\x07", "bell\xEF\xBF\xBD"},
      {"del\x7F", "del\xEF\xBF\xBD"},
      {"c1\xC2\x85", "c1\xEF\xBF\xBD"},
      {"sep\xE2\x80\xA8", "sep\xEF\xBF\xBD"},
      {"bad\xFF", "bad\xEF\xBF\xBD"},
      {"手柄手柄手柄手柄手柄", "手柄手柄手柄手柄\xE2\x80\xA6"},
      {"abcdefgh", "abcdefgh"},
      {"abcdefghi", "abcdefgh\xE2\x80\xA6"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(device::shownText(in, 8), out) << in;
  // Ten characters of one byte each plus the three bytes of the ellipsis make 13.
  EXPECT_EQ(device::shownText(std::string(100000, 'x'), 10).size(), 13u);
}

}  // namespace
