// The device manager in the booted shell: opened with Y and from the top strip, its requests as
// the host receives them, and the host's device reports reaching its tiles and dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/device_manager.h"
#include "shell/features/device_manager.h"
#include "games/game_info_layout.h"
#include "support/booted_shell.h"
#include "support/draw_order.h"
#include "support/fake_video.h"
#include "widgets/top_selector.h"

namespace {

using C = protocol::JLCommunication;
using Sent = std::vector<std::string>;
using Tile = device::deviceManager::Tile;

// The page report the shell sends when another screen comes to the front. Tests compare it in
// full, quotes included, because the host receives exactly this text.
std::string page(const std::string& name) {
  return "{'action':'lua_action_current_page','key':'','data':{'current_page':'" + name + "'}}";
}

// Reports reach the screen by two routes: `status` uses the page data action for the full device
// status, `appStatus` the app status action for single facts. A report sent by the wrong route
// would not test its handler.
class DeviceManagerShellTest : public testing_support::BootedShellTest {
 protected:
  device::deviceManager& dm() { return *app.feature<shell::DeviceManagerFeature>()->screen(); }
  // Leaves the page report in the record; tests that check later messages have to drain it first.
  void openWithY() {
    press("button_y");
    advance(400);
  }
  void status(const std::string& json) { fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_MANAGEMENT_STATE, json); }
  void appStatus(std::string_view key, const std::string& data) { fromHost(C::J_ACTION_APP_STATUS, key, data); }
  // A tile without a status label reads as an empty text, so a missing label shows up as a failed
  // comparison instead of a crash.
  static std::string statusText(const widgets::SettingButton& b) { return b.status != nullptr ? b.status->text() : ""; }
};

TEST_F(DeviceManagerShellTest, YOpensItAboveEverythingAndBackGivesTheKeysBack) {
  // The focus before opening is kept to compare with after back. It must not be empty, or the
  // comparison could hold with nothing focused at all.
  const std::vector<std::string> before = focused();
  ASSERT_FALSE(before.empty());
  openWithY();
  // The exact list shows that opening sends the page report and nothing else.
  EXPECT_EQ(sent(), Sent{page("page_device_management")});
  EXPECT_TRUE(dm().isOnFocus);
  EXPECT_TRUE(dm().outerView->isVisible());
  press("right");  // the device manager takes the key, not the screen beneath it
  // Opening puts the focus on the search tile, so one step right lands on auto setting. It also
  // moves the focus away from the start, which gives the reopening check below something to prove.
  EXPECT_EQ(dm().basicGrid->focusedButton, &dm().tile(Tile::autoSetting));
  EXPECT_EQ(focused().front(), "deviceManager");
  press("button_y");  // open already: nothing
  EXPECT_TRUE(sent().empty());
  press("back");
  advance(400);
  EXPECT_EQ(sent(), Sent{page("page_main")});
  EXPECT_FALSE(dm().isOnFocus);
  EXPECT_FALSE(dm().outerView->isVisible());
  EXPECT_EQ(focused(), before);
  openWithY();
  EXPECT_EQ(dm().basicGrid->focusedButton, &dm().tile(Tile::search));  // every opening starts there
}

TEST_F(DeviceManagerShellTest, TheTopStripsDeviceButtonOpensItAndKeepsItsFocusBeneath) {
  // The event is sent from the strip's view, as its device button would, and its value names the
  // screen to open. It must lead to the same page report as Y.
  app.topStrip()->view->dispatchEvent({"topSelector", "loadPanel", engine::Value("deviceManager")});
  advance(400);
  EXPECT_EQ(sent(), Sent{page("page_device_management")});
  EXPECT_TRUE(dm().isOnFocus);
}

// Each event of the screen and the message the host receives for it.
TEST_F(DeviceManagerShellTest, ItsEventsBecomeTheHostsRequests) {
  // An empty `message` means the host must receive nothing, as with the unknown setting and the
  // storage id with quotes. Ids given as the number 7 go out as the text '7'.
  const struct {
    const char* type;
    engine::Value value;
    std::string message;
  } rows[] = {
      {"changeSetting", "auto_setting", "{'action':'lua_action_setting','key':switch_state,'data':{'key':'setting_auto'}}"},
      {"changeSetting", "emu_mouse", "{'action':'lua_action_setting','key':switch_state,'data':{'key':'setting_support_mouse'}}"},
      {"changeSetting", "emu_touch", "{'action':'lua_action_setting','key':switch_state,'data':{'key':'setting_support_touch'}}"},
      {"changeSetting", "scan_wifi", "{'action':'lua_action_setting','key':switch_state,'data':{'key':'setting_support_wifi'}}"},
      {"changeSetting", "scan_usb", "{'action':'lua_action_setting','key':switch_state,'data':{'key':'setting_usb'}}"},
      {"changeSetting", "scan_bt", "{'action':'lua_action_setting','key':switch_state,'data':{'key':'setting_bluetooth'}}"},
      {"changeSetting", "takeover", "{'action':'lua_action_gamepad','key':force_control,'data':''}"},
      {"changeSetting", "nonsense", ""},
      {"checkUpdate", "", "{'action':'lua_action_setting','key':check_update,'data':''}"},
      {"assistant", "", "{'action':'lua_action_setting','key':gamepad_assistant,'data':''}"},
      {"changeStoragePath", "card", "{'action':'lua_action_set_storage','key':'','data':{'storage_id':'card'}}"},
      {"changeStoragePath", "x','y", ""},  // refused: it would change the message
      {"startSearch", "", "{'action':'lua_action_gamepad','key':start_search,'data':''}"},
      {"cancelSearch", "", "{'action':'lua_action_gamepad','key':cancel_search,'data':''}"},
      {"connectDevice", 7, "{'action':'lua_action_gamepad','key':connect_gamepad,'data':{'gamepad_id':'7'}}"},
      {"disconnectDevice", 7, "{'action':'lua_action_gamepad','key':disconnect_gamepad,'data':{'gamepad_id':'7'}}"},
      {"checkIME", "", page("page_set_ime")},
      {"reportPage", "storage", page("page_download_storage")},
      {"reportPage", "searchGamepad", page("page_search_gamepad")},
  };
  // The events go straight to the screen's view without opening it, so no page report from an
  // opening gets in the way. Reading `sent()` in each round also clears it, which keeps one row's
  // message out of the next row's check.
  for (const auto& row : rows) {
    dm().view->dispatchEvent({"deviceManager", row.type, row.value});
    EXPECT_EQ(sent(), row.message.empty() ? Sent{} : Sent{row.message}) << row.type << " " << row.value.toText();
  }
}

TEST_F(DeviceManagerShellTest, TheDeviceStatusReachesTheTilesAndTheGamepadIndicator) {
  // "0" is off; "1", "2", a number and a missing switch are all on; unknown fields are ignored.
  status(R"({"auto_setting":"0","takeover_mode":"1","gamepad_assistant":"2","support_mouse":0,"wifi_connect":"0",)"
         R"("version_name":"4.2.0","storage_path":"SD card","about_us":"Tolvane 4","colour":"blue",)"
         R"("connected_device":"[{\"gamepad_name\":\"Pad One\",\"gamepad_id\":1},{\"gamepad_name\":\"Pad Two\",\"gamepad_id\":2}]"})");
  // The label depends on the tile as well as on the value: "1" reads "Activating..." on takeover,
  // while further down auto setting shows "Actived" for the same "1".
  EXPECT_EQ(statusText(dm().tile(Tile::autoSetting)), "Inactived");
  EXPECT_EQ(statusText(dm().tile(Tile::takeover)), "Activating...");
  EXPECT_EQ(statusText(dm().tile(Tile::assistantTile)), "Actived");
  // The mouse switch came as the number 0 and still counts as on; the text "0" is what turns a
  // switch off. The scan switches use "Enable" and "Disable" instead: wifi was sent as "0", and
  // usb was not sent at all and so is on.
  EXPECT_EQ(statusText(dm().advancedPanel->tile(device::advancedSettings::mouse)), "Actived");
  EXPECT_EQ(statusText(dm().advancedPanel->tile(device::advancedSettings::wifi)), "Disable");
  EXPECT_EQ(statusText(dm().advancedPanel->tile(device::advancedSettings::usb)), "Enable");
  EXPECT_EQ(statusText(dm().tile(Tile::update)), "4.2.0");
  EXPECT_EQ(statusText(dm().tile(Tile::storage)), "SD card");
  // `connected_device` is a JSON list inside a string and needs a second decoding. Names fill the
  // labels in list order and the labels left over are emptied.
  EXPECT_EQ(dm().gamepadNames[0]->text(), "Pad One");
  EXPECT_EQ(dm().gamepadNames[1]->text(), "Pad Two");
  EXPECT_EQ(dm().gamepadNames[2]->text(), "");
  EXPECT_EQ(app.gamepadIndicator()->count(), 2);
  EXPECT_FALSE(dm().isLoading);

  // Without connected_device the names and the count stay; a status that does not decode changes nothing.
  status(R"({"auto_setting":"1"})");
  EXPECT_EQ(dm().gamepadNames[1]->text(), "Pad Two");
  EXPECT_EQ(app.gamepadIndicator()->count(), 2);
  EXPECT_EQ(statusText(dm().tile(Tile::update)), "4.2.0");
  // The first text lacks its closing brace. The second decodes, but its device list holds a null,
  // and that refuses the whole status: auto setting stays on although the report says "0".
  status(R"({"auto_setting":"0")");
  status(R"({"auto_setting":"0","connected_device":"[null]"})");
  EXPECT_EQ(statusText(dm().tile(Tile::autoSetting)), "Actived");

  // The connected list alone: the indicator first, then the names.
  appStatus(C::J_STATUS_DEVICE_COUNT, R"([{"gamepad_name":"Solo","gamepad_id":3}])");
  EXPECT_EQ(app.gamepadIndicator()->count(), 1);
  EXPECT_EQ(dm().gamepadNames[0]->text(), "Solo");
  EXPECT_EQ(dm().gamepadNames[1]->text(), "");
}

TEST_F(DeviceManagerShellTest, HostileGamepadAndStorageListsAreShownSafely) {
  std::string many = "[";
  // Each name is 1000 letters followed by an escaped control character and a line break, which the
  // JSON decoder turns into real characters before the screen gets them.
  for (int i = 0; i < 500; ++i) {
    many += (i ? "," : "") + std::string(R"({"gamepad_name":")") + std::string(1000, 'A') + R"(\u0007\n","gamepad_id":)" +
            std::to_string(i) + R"(,"gamepad_state":20})";
  }
  many += "]";
  appStatus(C::J_STATUS_DEVICE_COUNT, many);  // 500 KiB: within the payload limit
  EXPECT_EQ(app.gamepadIndicator()->count(), 500);  // the indicator lights its four
  // The count is taken as reported, but a name of over 1000 characters must be cut to fewer than
  // 100 before it is drawn.
  EXPECT_LT(dm().gamepadNames[3]->text().size(), 100u);
  appStatus(C::J_ACTION_GAMEPAD_SCANNED, many);
  EXPECT_TRUE(dm().gamepadPanel->gamepadTile(4)->view->isVisible());
  appStatus(C::J_STATUS_DEVICE_COUNT, R"([{"gamepad_name":")" + std::string(10000, 'B') + R"("}])");
  EXPECT_LT(dm().gamepadNames[0]->text().size(), 100u);
  // An empty list is a valid report that no gamepad is connected, so it clears the names and the
  // count.
  appStatus(C::J_STATUS_DEVICE_COUNT, "[]");
  EXPECT_EQ(app.gamepadIndicator()->count(), 0);
  EXPECT_EQ(dm().gamepadNames[0]->text(), "");
  appStatus(C::J_STATUS_DEVICE_COUNT, "null");
  // One null among the records refuses the whole list, so even the valid "Kept" before it is not
  // shown.
  appStatus(C::J_STATUS_DEVICE_COUNT, R"([{"gamepad_name":"Kept"}, null])");
  EXPECT_EQ(dm().gamepadNames[0]->text(), "");

  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DOWNLOAD_STORAGE,
           R"([{"storage_id":"a","storage_name":"Local","select_state":"1","free_space":"-12 GB"},)"
           R"({"storage_id":"b","storage_name":"Card","select_state":"0","free_space":"99999999999999999999 TB"}])");
  // Stops the test if a storage is missing, since both buttons are dereferenced next.
  ASSERT_EQ(dm().storagePanel->grid->buttons.size(), 2u);
  // The free space is text to the screen: it is shown as sent, even when negative, and is not
  // calculated with.
  EXPECT_EQ(dm().storagePanel->grid->button(0)->status->text(), "-12 GB");
  EXPECT_LT(dm().storagePanel->grid->button(1)->status->text().size(), 40u);
}

TEST_F(DeviceManagerShellTest, RootSearchInputMethodAndUpdateReports) {
  appStatus(C::J_STATUS_ROOT_ACCESS, "1");
  EXPECT_FALSE(dm().rootBadges[0]->isVisible());
  // Neither "1" nor an unknown text may show the badges; "0" does.
  appStatus(C::J_STATUS_ROOT_ACCESS, "yes");
  EXPECT_FALSE(dm().rootBadges[0]->isVisible());
  appStatus(C::J_STATUS_ROOT_ACCESS, "0");
  EXPECT_TRUE(dm().rootBadges[1]->isVisible());

  openWithY();
  // Drops the page report of the opening, so that the next check sees the search's messages alone.
  sent();
  dm().basicGrid->setButtonFocus(&dm().tile(Tile::search));
  press("enter");
  // Enter on the search tile starts the search first and then reports the page, and the exact
  // comparison holds that order.
  EXPECT_EQ(sent(), (Sent{"{'action':'lua_action_gamepad','key':start_search,'data':''}", page("page_search_gamepad")}));
  appStatus(C::J_ACTION_GAMEPAD_INFO, "Searching...");
  EXPECT_EQ(dm().gamepadPanel->message->text(), "Searching...");
  appStatus(C::J_ACTION_GAMEPAD_SCANNED, R"([{"gamepad_name":"Blue","gamepad_id":9,"gamepad_state":20}])");
  // The focus starts on the search's control tile, so one step right reaches the first gamepad
  // found. Its numeric id 9 goes back to the host as the text '9'.
  press("right");
  press("enter");
  EXPECT_EQ(sent(), Sent{"{'action':'lua_action_gamepad','key':connect_gamepad,'data':{'gamepad_id':'9'}}"});
  // The host ends the search: the control tile goes idle and the cancel goes back once.
  appStatus(C::J_ACTION_CANCEL_SEARCH, "");
  EXPECT_EQ(sent(), Sent{"{'action':'lua_action_gamepad','key':cancel_search,'data':''}"});
  appStatus(C::J_ACTION_CANCEL_SEARCH, "");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(dm().gamepadPanel->controlTile()->status->text(), "Click to start\nsearch gamepads");
  press("back");
  // Gives the search panel time to close before the focus is put on another tile of the grid
  // beneath.
  advance(600);

  dm().basicGrid->setButtonFocus(&dm().tile(Tile::assistantTile));
  press("enter");
  EXPECT_EQ(sent(), Sent{page("page_set_ime")});
  appStatus(C::J_STATUS_TOLVANE_IME, "0");  // not set up yet: the guide stays
  // The device manager page is reported even though the guide stays open, so this message alone
  // does not show that the guide was left.
  EXPECT_EQ(sent(), Sent{page("page_device_management")});
  EXPECT_TRUE(dm().assistantGuide->isOnFocus);
  appStatus(C::J_STATUS_TOLVANE_IME, "1");
  EXPECT_EQ(sent(), Sent{page("page_device_management")});
  EXPECT_FALSE(dm().assistantGuide->isOnFocus);
  // With "1" the guide gives up the focus, and the grid has to take it, or no part of the screen
  // would receive keys.
  EXPECT_TRUE(dm().basicGrid->isOnFocus);

  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_LOADING, "show_loading");
  // The 250 ms pass in 25 short steps, so the animation gets a chance to run between them before
  // the rotation is read.
  for (int i = 0; i < 25; ++i) advance(10);
  EXPECT_GT(dm().updateIcon->rotation(), 0);
  // An unknown loading text must neither stop the icon nor reset it; "dismiss_loading" does both
  // and leaves it upright at 0.
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_LOADING, "busy");
  EXPECT_GT(dm().updateIcon->rotation(), 0);
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_LOADING, "dismiss_loading");
  EXPECT_EQ(dm().updateIcon->rotation(), 0);
}

// The game detail's preview is drawn above every screen: opened over the detail, the device
// manager puts it away, and back brings it to the detail again.
class DeviceManagerOverDetailTest : public testing_support::StageTest {
 protected:
  // The shell keeps using the host and the video platform, so both are declared before it: members
  // are built in this order and destroyed in reverse, which ends the shell first.
  testing_support::FakeVideoPlatform videos;
  testing_support::RecordingHost host;
  shell::Shell app{stage, host, &videos};
  void fromHost(std::string_view action, std::string_view key, std::string data) {
    app.javaEventHandler({std::string(action), std::string(key), std::move(data)});
  }
  // Sends the press (action 0) and the release (action 1) as the host's JSON, then lets 400 ms
  // pass, so an opening or closing is over before the next step. The codes are Android key codes.
  void press(int code) {
    const std::string c = std::to_string(code);
    fromHost(C::J_ACTION_EVENT_GAMEPAD, C::GAMEPAD_KEY_EVENT_KEY, R"({"key_action":0,"key_code":)" + c + "}");
    fromHost(C::J_ACTION_EVENT_GAMEPAD, C::GAMEPAD_KEY_EVENT_KEY, R"({"key_action":1,"key_code":)" + c + "}");
    advance(400);
  }
};

TEST_F(DeviceManagerOverDetailTest, ThePreviewGivesWayAndComesBack) {
  // This fixture does not start from a booted shell, so the test sends the language and the login
  // progress itself before the layout and the keys.
  fromHost(C::J_ACTION_APP_STATUS, C::J_STATUS_PRODUCT_LANGUAGE, "EN");
  fromHost(C::J_ACTION_APP_STATUS, C::J_STATUS_LOGIN_PROGRESS, R"({"progress":110})");
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT,
           R"([{"struct_position":"1,1,4,2","struct_name":"Game 100","app_id":"100","struct_onclick":"game_detail"}])");
  // Key 20 is down, onto the page's single tile, and 66 is enter, which opens the detail.
  press(20);
  press(66);
  // The `app_id` is that of the opened game, and the video address is what gives the detail a
  // preview to show.
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA,
           R"({"state":"ok","game_info":{"app_id":"100","app_name":"Game 100","app_state":0,"app_video_url":"http://v.example/100.mp4"}})");
  advance(2000);
  // The preview is created some time after the data, hence the 2000 ms. Everything below
  // dereferences `videos.last()`, so the test stops here if there is none.
  ASSERT_NE(videos.last(), nullptr);
  videos.notify({"ready", std::nullopt, ""});
  // The preview takes its visible position once the player has reported "ready". Without this
  // starting point, the later move out of sight would prove nothing.
  ASSERT_EQ(videos.last()->y, games::gameInfoLayout::kVideoShownY);
  press(100);  // Y
  const auto* dm = app.feature<shell::DeviceManagerFeature>()->screen();
  EXPECT_GT(testing_support::drawOrder(stage.root(), dm->outerView.get()),
            testing_support::drawOrder(stage.root(), app.gameDetail()->outerView.get()));  // drawn above the detail
  EXPECT_EQ(videos.last()->y, games::gameInfoLayout::kVideoHiddenY);
  // The preview is put away by moving it to y -1000, out of the picture, and not by its place in
  // the drawing order, which does not apply to the video.
  EXPECT_EQ(videos.last()->calls.back(), "y -1000");
  press(4);  // back: the keys return to the detail, and so does its preview
  EXPECT_TRUE(app.gameDetail()->isOnFocus);
  EXPECT_EQ(videos.last()->y, games::gameInfoLayout::kVideoShownY);
  // "play" is the last call but one, so one more call follows it: the preview is running again as
  // well as back in its place.
  EXPECT_EQ(videos.last()->calls[videos.last()->calls.size() - 2], "play");
}

}  // namespace
