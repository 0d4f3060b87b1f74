#include "device/device_manager.h"

#include <gtest/gtest.h>

#include "device_fixture.h"

using device::deviceManager;
using device_testing::DeviceManagerTest;
using model::DeviceStatus;
using model::GamepadInfo;
using Tile = device::deviceManager::Tile;

namespace {

// A tile without a status line gives "(none)", so a comparison fails with a readable text instead
// of following a null pointer.
std::string status(const widgets::SettingButton& b) { return b.status != nullptr ? b.status->text() : "(none)"; }

// The start texts are not those of a default record. The take-over tile starts as "Inactived",
// whereas a status with the switch off writes "Click to active"; the USB tile starts as "Enable"
// while the mouse tile starts as "Inactived".
TEST_F(DeviceManagerTest, BeforeAnyStatusTheTilesShowTheirStartTextsAndOffIcons) {
  EXPECT_EQ(status(dm.tile(Tile::autoSetting)), "Inactived");
  EXPECT_EQ(status(dm.tile(Tile::update)), "4.0.0.0 Beta");
  EXPECT_EQ(status(dm.tile(Tile::takeover)), "Inactived");
  EXPECT_EQ(status(dm.tile(Tile::assistantTile)), "Inactived");
  EXPECT_EQ(status(dm.tile(Tile::storage)), "Local");
  EXPECT_EQ(status(dm.tile(Tile::about)), "Tolvane");
  for (const auto* icons : {&dm.autoSettingIcons, &dm.takeoverIcons, &dm.assistantIcons}) {
    EXPECT_TRUE(icons->off->isVisible());
    EXPECT_FALSE(icons->on->isVisible());
  }
  EXPECT_TRUE(dm.rootBadges[0]->isVisible());
  EXPECT_TRUE(dm.rootBadges[1]->isVisible());
  EXPECT_EQ(status(dm.advancedPanel->tile(device::advancedSettings::mouse)), "Inactived");
  EXPECT_EQ(status(dm.advancedPanel->tile(device::advancedSettings::usb)), "Enable");
  EXPECT_EQ(dm.tile(Tile::takeover).posterBody->fill(), (engine::Color{0.988f, 0.500f, 0.109f, 1}));
  // Every dialog waits hidden.
  for (device::subDialog* dialog : dm.dialogs()) EXPECT_FALSE(shown(*dialog));
}

// One switch of the status record at a time, off and on: its tile's text and icons follow.
TEST_F(DeviceManagerTest, EachSwitchShowsItsOnOrOffTextAndIcon) {
  using device::advancedSettings;
  // `field` is a pointer to member, so one loop can set a different switch for each row. `tile`
  // and `icons` point into `dm` and are valid as long as the fixture lives.
  struct Row {
    bool DeviceStatus::*field;
    widgets::SettingButton* tile;
    const device::SwitchIcons* icons;
    const char* off;
    const char* on;
  };
  const Row rows[] = {
      {&DeviceStatus::autoSetting, &dm.tile(Tile::autoSetting), &dm.autoSettingIcons, "Inactived", "Actived"},
      {&DeviceStatus::takeoverMode, &dm.tile(Tile::takeover), &dm.takeoverIcons, "Click to active", "Activating..."},
      {&DeviceStatus::gamepadAssistant, &dm.tile(Tile::assistantTile), &dm.assistantIcons, "Inactived", "Actived"},
      {&DeviceStatus::supportMouse, &dm.advancedPanel->tile(advancedSettings::mouse), &dm.advancedIcons[0], "Inactived", "Actived"},
      {&DeviceStatus::supportTouch, &dm.advancedPanel->tile(advancedSettings::touch), &dm.advancedIcons[1], "Inactived", "Actived"},
      {&DeviceStatus::wifiConnect, &dm.advancedPanel->tile(advancedSettings::wifi), &dm.advancedIcons[2], "Disable", "Enable"},
      {&DeviceStatus::usbConnect, &dm.advancedPanel->tile(advancedSettings::usb), &dm.advancedIcons[3], "Disable", "Enable"},
      {&DeviceStatus::bluetoothConnect, &dm.advancedPanel->tile(advancedSettings::bluetooth), &dm.advancedIcons[4], "Disable",
       "Enable"},
  };
  for (const Row& row : rows) {
    for (bool on : {false, true}) {
      DeviceStatus record;  // every other switch on
      // With the other switches on, a tile that followed the wrong field would still show its on
      // text when its own switch is off, and the row would fail. For example, takeoverMode alone
      // off must give "Click to active" and the off icon.
      record.*row.field = on;
      dm.setStatus(record);
      EXPECT_EQ(status(*row.tile), on ? row.on : row.off) << row.off << " " << on;
      EXPECT_EQ(row.icons->on->isVisible(), on) << row.off << " " << on;
      EXPECT_EQ(row.icons->off->isVisible(), !on) << row.off << " " << on;
    }
  }
}

TEST_F(DeviceManagerTest, TextsOfTheStatusAreShownAndAMissingOneKeepsWhatIsShown) {
  DeviceStatus record;
  record.versionName = "5.1";
  record.storagePath = "Card";
  record.aboutUs = "v7";
  dm.setStatus(record);
  EXPECT_EQ(status(dm.tile(Tile::update)), "5.1");
  EXPECT_EQ(status(dm.tile(Tile::storage)), "Card");
  EXPECT_EQ(status(dm.tile(Tile::about)), "v7");

  // A record without texts must not blank the tiles: "5.1" and "Card" stay from the status before.
  dm.setStatus(DeviceStatus{});
  EXPECT_EQ(status(dm.tile(Tile::update)), "5.1");
  EXPECT_EQ(status(dm.tile(Tile::storage)), "Card");

  record.versionName = std::string(10000, 'x') + "\n\x01";
  dm.setStatus(record);
  // The limit counts characters while size() counts bytes. Three bytes for each character leaves
  // room for the replacement character, which takes three in UTF-8, and the last 3 are for the
  // ellipsis.
  EXPECT_LE(dm.tile(Tile::update).status->text().size(), 3 * deviceManager::kMaxNameChars + 3);
}

TEST_F(DeviceManagerTest, ChineseStatusTexts) {
  // A second manager on the same stage, beside the fixture's English one. Its captions are Chinese
  // from the start, but its status texts turn Chinese with the first setStatus.
  deviceManager chinese(root(), "CHN");
  // Before the first status the texts are those of every language.
  EXPECT_EQ(status(chinese.tile(Tile::takeover)), "Inactived");
  EXPECT_EQ(status(chinese.advancedPanel->tile(device::advancedSettings::wifi)), "Enable");
  DeviceStatus record;
  record.usbConnect = false;
  // Just the USB switch is off here, so take-over shows its on text; the second record turns it
  // off as well.
  chinese.setStatus(record);
  EXPECT_EQ(status(chinese.tile(Tile::takeover)), "接管中...");
  EXPECT_EQ(status(chinese.tile(Tile::autoSetting)), "启用");
  EXPECT_EQ(status(chinese.advancedPanel->tile(device::advancedSettings::usb)), "禁止扫描");
  EXPECT_EQ(chinese.tile(Tile::search).caption->text(), "查找手柄");
  record.takeoverMode = false;
  chinese.setStatus(record);
  EXPECT_EQ(status(chinese.tile(Tile::takeover)), "点击启用");
}

TEST_F(DeviceManagerTest, RootReportsShowOrHideTheEmulatorBadges) {
  dm.setIsRoot(true);
  EXPECT_FALSE(dm.rootBadges[0]->isVisible());
  EXPECT_FALSE(dm.rootBadges[1]->isVisible());
  // The default record passes through setStatus without touching the badges, so only setIsRoot
  // moves them: true hides both, false shows both.
  dm.setStatus(DeviceStatus{});  // the status leaves them alone
  EXPECT_FALSE(dm.rootBadges[0]->isVisible());
  dm.setIsRoot(false);
  EXPECT_TRUE(dm.rootBadges[0]->isVisible());
  EXPECT_TRUE(dm.rootBadges[1]->isVisible());
}

TEST_F(DeviceManagerTest, GamepadNameLinesShowTheFirstFourNamesSafely) {
  const auto names = [this] {
    std::vector<std::string> shown;
    for (engine::Text* line : dm.gamepadNames) shown.push_back(line->text());
    return shown;
  };
  // Centred on the tile's axis, below its centre.
  EXPECT_EQ(dm.gamepadNames[0]->y(), 155);
  EXPECT_EQ(dm.gamepadNames[3]->y(), 260);
  EXPECT_EQ(dm.gamepadNames[2]->x(), 0);

  // Four lines take five names, so "Pad E" is dropped.
  dm.setGamePadInfo({{"Pad A"}, {"Pad B"}, {"Pad C"}, {"Pad D"}, {"Pad E"}});
  EXPECT_EQ(names(), (std::vector<std::string>{"Pad A", "Pad B", "Pad C", "Pad D"}));
  dm.setGamePadInfo({{"Pad A"}, {"Pad A"}});
  // Equal names are both kept, since two pads of one model can be connected, and the lines left
  // over are emptied so that "Pad C" and "Pad D" do not linger.
  EXPECT_EQ(names(), (std::vector<std::string>{"Pad A", "Pad A", "", ""}));
  dm.setGamePadInfo({});
  EXPECT_EQ(names(), (std::vector<std::string>{"", "", "", ""}));

  dm.setGamePadInfo({{std::string(10000, 'n')}, {"Tab\tPad\x07!"}});
  // The cut keeps kMaxNameChars characters and adds an ellipsis, the three bytes E2 80 A6 in
  // UTF-8.
  EXPECT_EQ(dm.gamepadNames[0]->text(), std::string(deviceManager::kMaxNameChars, 'n') + "\xE2\x80\xA6");
  // A tab becomes a space and another control character becomes U+FFFD, bytes EF BF BD. In both
  // literals the "!" ends the hex escape, as it is no hex digit.
  EXPECT_EQ(dm.gamepadNames[1]->text(), "Tab Pad\xEF\xBF\xBD!");
}

// A gamepad tile of the search dialog shows the "connected" picture only while its gamepad is.
TEST_F(DeviceManagerTest, SearchedGamepadTilesShowTheConnectedPictureOnlyWhenConnected) {
  const auto connectedPictures = [this] {
    std::vector<bool> on;
    for (const auto& icons : dm.gamepadPanel->gamepadIcons) {
      EXPECT_NE(icons.showsOn(), icons.off->isVisible());  // always exactly one of the two
      on.push_back(icons.showsOn());
    }
    return on;
  };
  EXPECT_EQ(connectedPictures(), (std::vector<bool>{false, false, false, false}));
  dm.setSearchGamepadResult({{"A", 1, "", 20}, {"B", 2, "", 22}, {"C", 3, "", 21}, {"D", 4, "", 24}});
  EXPECT_EQ(connectedPictures(), (std::vector<bool>{false, true, false, false}));
  dm.setSearchGamepadResult({{"A", 1, "", 22}, {"B", 2, "", 20}, {"C", 3, "", 23}, {"D", 4, "", {}}});
  EXPECT_EQ(connectedPictures(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(DeviceManagerTest, ArrowKeysMoveBetweenTheTilesAndStopAtTheEdges) {
  struct Row {
    Tile from;
    const char* key;
    const char* to;
  };
  // `to` is a caption because focusedTile() returns one. The rows where it names the tile started
  // from, such as take-over with right, are the edges where the focus stays.
  const Row rows[] = {
      {Tile::search, "right", "Auto Setting"},
      {Tile::assistantTile, "left", "Search Gamepads"},
      {Tile::storage, "right", "About Us"},
      {Tile::about, "up", "Takeover Mode"},
      {Tile::takeover, "right", "Takeover Mode"},
      {Tile::search, "down", "Search Gamepads"},
      {Tile::update, "down", "Advanced Settings"},
  };
  open();
  for (const Row& row : rows) {
    // Placing the focus directly makes each row independent of where the one before ended.
    dm.basicGrid->setButtonFocus(&dm.tile(row.from));
    press(row.key);
    EXPECT_EQ(focusedTile(), row.to) << row.key;
  }
  EXPECT_TRUE(taken().empty());  // leaving over an edge is not reported upwards
}

TEST_F(DeviceManagerTest, EveryOpeningStartsOnSearchGamepads) {
  open();
  dm.basicGrid->setButtonFocus(&dm.tile(Tile::about));
  // Losing the focus takes the glow off the About tile without lighting another; the return to
  // Search Gamepads shows once the screen is opened again.
  dm.lostFocus();
  EXPECT_FALSE(dm.tile(Tile::about).posterGlow->isVisible());
  EXPECT_FALSE(dm.tile(Tile::search).posterGlow->isVisible());
  open();
  EXPECT_EQ(focusedTile(), "Search Gamepads");
  EXPECT_TRUE(dm.tile(Tile::search).posterGlow->isVisible());
}

TEST_F(DeviceManagerTest, BackOnTheGridAsksToCloseAndKeysNeedTheFocus) {
  press("back");
  EXPECT_TRUE(taken().empty());
  open();
  press("back");
  EXPECT_EQ(taken(), std::vector<std::string>{"back"});
}

TEST_F(DeviceManagerTest, TakeoverTileSwitchesAtOnceInTakeoverModeAndOtherwiseOpensTheGuide) {
  open();
  DeviceStatus record;
  // With take-over on, the tile sends its event directly and the grid keeps the focus. With it
  // off, the guide opens first and nothing is sent until its button is pressed.
  dm.setStatus(record);  // take-over on
  choose(Tile::takeover);
  EXPECT_EQ(taken(), std::vector<std::string>{"changeSetting takeover"});
  EXPECT_FALSE(shown(*dm.takeoverGuide));
  EXPECT_TRUE(dm.basicGrid->isOnFocus);

  record.takeoverMode = false;
  dm.setStatus(record);
  choose(Tile::takeover);
  EXPECT_TRUE(taken().empty());
  EXPECT_TRUE(shown(*dm.takeoverGuide));
  EXPECT_FALSE(dm.basicGrid->isOnFocus);
  // Back reads the guide without switching.
  pressAndSettle("back");
  EXPECT_TRUE(taken().empty());
  EXPECT_FALSE(shown(*dm.takeoverGuide));
  EXPECT_TRUE(dm.basicGrid->isOnFocus);
  // "Continue >>>" switches and closes.
  choose(Tile::takeover);
  EXPECT_EQ(dm.takeoverGuide->button->caption->text(), "Continue >>>");
  pressAndSettle("enter");
  EXPECT_EQ(taken(), std::vector<std::string>{"changeSetting takeover"});
  EXPECT_FALSE(shown(*dm.takeoverGuide));
  EXPECT_TRUE(dm.basicGrid->isOnFocus);
}

TEST_F(DeviceManagerTest, AutoSettingAndAssistantAskForTheInputMethodAndTheGuideWaitsForTheHost) {
  open();
  choose(Tile::autoSetting);
  // The switch event goes out before the input method check. The assistant tile further down opens
  // the same guide but sends the check alone.
  EXPECT_EQ(taken(), (std::vector<std::string>{"changeSetting auto_setting", "checkIME"}));
  EXPECT_TRUE(dm.assistantGuide->isOnFocus);
  press("enter");  // "To Settings >>>"
  EXPECT_EQ(taken(), std::vector<std::string>{"assistant"});
  // 600 ms would be enough for a closing animation to end, so a guide still shown proves that its
  // button did not close it. It closes on the host's quitAssistantSetting or on back.
  advance(600);
  EXPECT_TRUE(shown(*dm.assistantGuide));
  dm.quitAssistantSetting();  // the host reports the method set
  advance(600);
  EXPECT_FALSE(shown(*dm.assistantGuide));
  EXPECT_TRUE(dm.basicGrid->isOnFocus);

  choose(Tile::assistantTile);
  EXPECT_EQ(taken(), std::vector<std::string>{"checkIME"});
  pressAndSettle("back");
  EXPECT_FALSE(shown(*dm.assistantGuide));
  EXPECT_TRUE(dm.basicGrid->isOnFocus);

  // A late report with the guide closed takes nothing from whatever has the focus.
  choose(Tile::about);
  dm.quitAssistantSetting();
  // Handing the focus to the grid here would send the keys to the tiles beneath the open about
  // screen.
  EXPECT_TRUE(dm.aboutScreen->isOnFocus);
  EXPECT_FALSE(dm.basicGrid->isOnFocus);
}

TEST_F(DeviceManagerTest, TheUpdateIconTurnsUntilDismissed) {
  open();
  choose(Tile::update);
  EXPECT_EQ(taken(), std::vector<std::string>{"checkUpdate"});
  EXPECT_TRUE(dm.basicGrid->isOnFocus);
  play(500);
  // Half a turn in 500 ms means a full one in 1000 ms, so after 1250 ms the icon stands at 90 in
  // its second turn.
  EXPECT_NEAR(dm.updateIcon->rotation(), 180, 1);
  play(750);  // a second turn has begun
  EXPECT_NEAR(dm.updateIcon->rotation(), 90, 1);
  dm.setUpdateStatus("something else");
  // An unknown status leaves the icon turning: 1250 + 250 ms is half way through the second turn,
  // about 180, well past 100. "dismiss_loading" then sets it upright at once, without finishing
  // the turn.
  play(250);
  EXPECT_GT(dm.updateIcon->rotation(), 100);
  dm.setUpdateStatus("dismiss_loading");
  EXPECT_EQ(dm.updateIcon->rotation(), 0);
  play(2000);
  EXPECT_EQ(dm.updateIcon->rotation(), 0);
  // The host can start it too, with the screen closed.
  dm.lostFocus();
  dm.setUpdateStatus("show_loading");
  // Two full turns and a quarter, which shows that the turning repeats although the screen has no
  // focus.
  play(2250);
  EXPECT_NEAR(dm.updateIcon->rotation(), 90, 1);
}

TEST_F(DeviceManagerTest, TheSearchGlassCirclesUprightWhileTheSearchRuns) {
  open();
  choose(Tile::search);
  EXPECT_EQ(taken(), (std::vector<std::string>{"startSearch", "reportPage searchGamepad"}));
  play(1250);
  EXPECT_NEAR(dm.searchIconGroup->rotation(), 90, 1);
  // The glass turns against its group by the same angle, 90 - 90 = 0, and so stays upright while
  // it is carried round.
  EXPECT_NEAR(dm.searchGlass->rotation(), -90, 1);
  press("enter");  // the control tile stops the search
  EXPECT_EQ(taken(), std::vector<std::string>{"cancelSearch"});
  // Both angles return to 0 without the clock moving, and the second that follows shows that no
  // turn is left running.
  EXPECT_EQ(dm.searchIconGroup->rotation(), 0);
  EXPECT_EQ(dm.searchGlass->rotation(), 0);
  play(1000);
  EXPECT_EQ(dm.searchIconGroup->rotation(), 0);
}

// Each level closes with back, one at a time, and the keys follow the focus down the levels.
TEST_F(DeviceManagerTest, BackClosesEachLevel) {
  open();
  choose(Tile::search);
  // Drops the events of opening the search, so that the next check sees the cancel by itself.
  taken();
  pressAndSettle("back");  // a running search is cancelled before the dialog closes
  EXPECT_EQ(taken(), std::vector<std::string>{"cancelSearch"});
  EXPECT_FALSE(shown(*dm.gamepadPanel));
  EXPECT_TRUE(dm.basicGrid->isOnFocus);

  choose(Tile::advanced);
  // Two levels are open from here on: the notice lies over the advanced panel. The first back
  // closes the notice and returns the focus to the panel's tiles, the second closes the panel and
  // returns it to the grid.
  dm.advancedPanel->oneAdvancedPanel->setButtonFocus(&dm.advancedPanel->tile(device::advancedSettings::intro));
  pressAndSettle("enter");
  EXPECT_TRUE(shown(*dm.advancedPanel->notice));
  pressAndSettle("enter");  // nothing in the introduction
  pressAndSettle("back");
  EXPECT_FALSE(shown(*dm.advancedPanel->notice));
  EXPECT_TRUE(shown(*dm.advancedPanel));
  EXPECT_TRUE(dm.advancedPanel->oneAdvancedPanel->isOnFocus);
  pressAndSettle("back");
  EXPECT_FALSE(shown(*dm.advancedPanel));
  EXPECT_TRUE(dm.basicGrid->isOnFocus);

  for (Tile tile : {Tile::storage, Tile::about}) {
    choose(tile);
    taken();
    pressAndSettle("enter");
    pressAndSettle("back");
    EXPECT_TRUE(dm.basicGrid->isOnFocus) << tile;
    for (device::subDialog* dialog : dm.dialogs()) EXPECT_FALSE(shown(*dialog)) << tile;
  }
  // Nothing was sent by enter or back inside the storage and about dialogs: the storage list has
  // not come, so there is nothing to choose. The next back reaches the grid and asks to close the
  // screen.
  EXPECT_TRUE(taken().empty());
  press("back");
  EXPECT_EQ(taken(), std::vector<std::string>{"back"});
}

TEST_F(DeviceManagerTest, KeysGoToTheOpenDialogAndNotToTheGrid) {
  open();
  choose(Tile::advanced);
  press("right");
  EXPECT_EQ(dm.advancedPanel->oneAdvancedPanel->focusedButton, &dm.advancedPanel->tile(device::advancedSettings::touch));
  // The grid still remembers the tile that opened the dialog, so the right key moved the focus
  // inside the dialog alone.
  EXPECT_EQ(focusedTile(), "Advanced Settings");
  press("enter");
  EXPECT_EQ(taken(), std::vector<std::string>{"changeSetting emu_touch"});
  // The switch waits for the host's status.
  EXPECT_EQ(status(dm.advancedPanel->tile(device::advancedSettings::touch)), "Inactived");
}

TEST_F(DeviceManagerTest, DialogsAnimateIndependently) {
  open();
  choose(Tile::about);
  advance(600);
  EXPECT_EQ(dm.aboutScreen->outerView->alpha(), 1);
  press("back");
  advance(200);
  // This works because back returned the focus to the grid at once, while the about screen was
  // still fading. That fade has run 300 ms at the next check and 600 ms at the one after, when the
  // screen must be hidden.
  choose(Tile::advanced);  // opens while the about screen still fades out
  advance(100);
  EXPECT_TRUE(shown(*dm.aboutScreen));
  EXPECT_LT(dm.aboutScreen->outerView->alpha(), 1);
  advance(300);
  EXPECT_FALSE(shown(*dm.aboutScreen));
  EXPECT_TRUE(shown(*dm.advancedPanel));
  // The advanced panel has now had 100 + 300 + 200 = 600 ms since it was opened, enough to reach
  // full alpha whatever the other dialog did.
  advance(200);
  EXPECT_EQ(dm.advancedPanel->outerView->alpha(), 1);

  // Reopened while it closes, a dialog stays shown and grows back from where it was.
  press("back");
  advance(100);
  choose(Tile::advanced);
  // Runs well past the end of the interrupted closing: if that still took effect, it would hide
  // the reopened dialog or leave it small or faint.
  advance(1000);
  EXPECT_TRUE(shown(*dm.advancedPanel));
  EXPECT_EQ(dm.advancedPanel->outerView->xScale(), 1);
  EXPECT_EQ(dm.advancedPanel->outerView->alpha(), 1);
}

TEST_F(DeviceManagerTest, StorageTileWaitsForTheListThenChoosesAStorage) {
  open();
  choose(Tile::storage);
  EXPECT_EQ(taken(), std::vector<std::string>{"reportPage storage"});
  EXPECT_TRUE(dm.storagePanel->isLoading);
  press("enter");  // nothing to choose yet
  EXPECT_TRUE(taken().empty());
  // The list ends the loading and makes the entries available. Right moves from the first to the
  // second, and the event carries that entry's id "card", not its shown name "Card".
  dm.setStorageInfo({{"local", "Local", "1", "3 GB"}, {"card", "Card", "0", "12 GB"}});
  EXPECT_FALSE(dm.storagePanel->isLoading);
  press("right");
  press("enter");
  EXPECT_EQ(taken(), std::vector<std::string>{"changeStoragePath card"});
}

}  // namespace
