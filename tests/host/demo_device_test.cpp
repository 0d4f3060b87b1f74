// The demo box's device side over the UI's own messages: settings, the update check, the
// assistant's input method, storages and gamepads.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "demo_box_fixture.h"
#include "demo_catalogue_fixture.h"
#include "engine/scheduler.h"
#include "host/demo/demo_host.h"
#include "host/demo/device_state.h"
#include "host/demo/download_engine.h"
#include "host/demo/gamepads.h"
#include "host/demo/package.h"
#include "protocol/decoders.h"
#include "protocol/jl_communication.h"
#include "protocol/outbound.h"
#include "support/scratch_folder.h"

using host::demo::DemoHost;
using host::demo::DemoHostOptions;
using host::demo::DeviceState;
using host::demo::Gamepads;
using protocol::JLCommunication;
using C = protocol::JLCommunication;

namespace {


// A demo box on the manual clock with a state folder that outlives it, so that it can be
// started again over what it kept.
class DemoDeviceTest : public host_testing::DemoBoxTest {
 protected:
  void SetUp() override { boot(); }

  void boot(bool rooted = false, std::string language = "EN") {
    startBox(std::move(language), [rooted](DemoHostOptions& options) { options.rooted = rooted; });
  }
  std::vector<protocol::HostMessage> advance(engine::Millis ms) {
    clock.advance(ms);
    return host->takeInbox();
  }
  void send(const std::optional<protocol::OutboundMessage>& message) { ASSERT_TRUE(ui->send(message)); }
  // Sends a message and returns what the box answers within `ms`.
  std::vector<protocol::HostMessage> answerTo(const std::optional<protocol::OutboundMessage>& message, engine::Millis ms = kLatency) {
    send(message);
    return advance(ms);
  }
  // The device status of the only reply.
  protocol::DeviceStatus statusIn(const std::vector<protocol::HostMessage>& replies) {
    EXPECT_EQ(replies.size(), 1u);
    if (replies.size() != 1) return {};
    EXPECT_EQ(replies[0].key, C::J_ACTION_MANAGEMENT_STATE);
    const auto status = protocol::decodeDeviceStatus(replies[0].data);
    EXPECT_TRUE(status.has_value()) << replies[0].data;
    return status.value_or(protocol::DeviceStatus{});
  }
  protocol::DeviceStatus status() { return statusIn(answerTo(protocol::outbound::pageReport(C::PAGE_DEVICE_MANAGEMENT))); }
  std::string rawStatus() {
    const auto replies = answerTo(protocol::outbound::pageReport(C::PAGE_DEVICE_MANAGEMENT));
    return replies.size() == 1 ? replies[0].data : std::string();
  }
};

std::vector<std::string> keysOf(const std::vector<protocol::HostMessage>& messages) {
  std::vector<std::string> keys;
  for (const auto& message : messages) keys.push_back(message.key);
  return keys;
}

// --- Settings ---------------------------------------------------------------------------------

TEST_F(DemoDeviceTest, EachSwitchRequestFlipsItsSwitchInTheNextDeviceStatus) {
  using protocol::DeviceSwitch;
  struct Case {
    const char* name;
    std::optional<protocol::OutboundMessage> request;
    bool protocol::DeviceStatus::*field;
    bool initial;
  };
  boot(/*rooted=*/true);
  const Case cases[] = {
      {"auto setting", protocol::outbound::switchSetting(DeviceSwitch::autoSetting), &protocol::DeviceStatus::autoSetting, false},
      {"mouse", protocol::outbound::switchSetting(DeviceSwitch::emuMouse), &protocol::DeviceStatus::supportMouse, false},
      {"touch", protocol::outbound::switchSetting(DeviceSwitch::emuTouch), &protocol::DeviceStatus::supportTouch, false},
      {"wifi", protocol::outbound::switchSetting(DeviceSwitch::scanWifi), &protocol::DeviceStatus::wifiConnect, true},
      {"usb", protocol::outbound::switchSetting(DeviceSwitch::scanUsb), &protocol::DeviceStatus::usbConnect, true},
      {"bluetooth", protocol::outbound::switchSetting(DeviceSwitch::scanBluetooth), &protocol::DeviceStatus::bluetoothConnect, true},
      {"take-over", protocol::outbound::takeover(), &protocol::DeviceStatus::takeoverMode, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const protocol::DeviceStatus before = status();
    EXPECT_EQ(before.*c.field, c.initial);
    send(c.request);
    EXPECT_TRUE(advance(kLatency - 1).empty());
    protocol::DeviceStatus after = statusIn(advance(1));
    EXPECT_EQ(after.*c.field, !c.initial);
    after.*c.field = c.initial;  // nothing else changed
    EXPECT_EQ(after, before);
  }
}

TEST_F(DemoDeviceTest, MouseAndTouchEmulationStayOffOnABoxWithoutRoot) {
  const auto startup = answerTo(protocol::outbound::prepared());
  const auto root = std::find_if(startup.begin(), startup.end(), [](const auto& m) { return m.key == C::J_STATUS_ROOT_ACCESS; });
  ASSERT_NE(root, startup.end());
  EXPECT_EQ(root->data, "0");
  for (auto which : {protocol::DeviceSwitch::emuMouse, protocol::DeviceSwitch::emuTouch}) {
    const protocol::DeviceStatus after = statusIn(answerTo(protocol::outbound::switchSetting(which)));  // still answered
    EXPECT_FALSE(after.supportMouse);
    EXPECT_FALSE(after.supportTouch);
  }
  EXPECT_FALSE(host->device().isOn("support_mouse"));
}

TEST_F(DemoDeviceTest, SettingsAndTheChosenStorageComeBackInTheNextRun) {
  answerTo(protocol::outbound::setStorage("card"));
  answerTo(protocol::outbound::gamepadAssistant(), DeviceState::kImeSetupMs + kLatency);
  answerTo(protocol::outbound::switchSetting(protocol::DeviceSwitch::scanWifi));
  answerTo(protocol::outbound::takeover());
  const std::string before = rawStatus();

  boot();
  const auto startup = answerTo(protocol::outbound::prepared());
  const auto status = std::find_if(startup.begin(), startup.end(), [](const auto& m) { return m.key == C::J_ACTION_MANAGEMENT_STATE; });
  ASSERT_NE(status, startup.end());
  EXPECT_EQ(status->data, before);
  const auto decoded = protocol::decodeDeviceStatus(status->data);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_FALSE(decoded->wifiConnect);
  EXPECT_TRUE(decoded->takeoverMode);
  EXPECT_TRUE(decoded->gamepadAssistant);
  EXPECT_EQ(decoded->storagePath, "SD Card");
  EXPECT_EQ(host->device().storages().chosen().id, "card");
}

TEST_F(DemoDeviceTest, AKeptFileThatDoesNotReadLeavesTheDefaultsOrTheValuesItGetsRight) {
  const std::string defaults = rawStatus();
  const auto keep = [&](const std::string& text) {
    std::ofstream(state.path() / DeviceState::kFileName, std::ios::binary | std::ios::trunc) << text;
    boot();
  };
  for (const std::string& text : {std::string("{not json"), std::string("[]"), std::string(R"({"format":"other/1","switches":{"wifi_connect":false}})"),
                                 std::string(R"({"format":7})"), std::string(100 * 1024, ' ')}) {
    keep(text);
    EXPECT_EQ(rawStatus(), defaults) << text.substr(0, 60);
  }
  // Values of the wrong type, unknown switches and storages are left out one by one.
  keep(R"({"format":"gamecentre-demo-device/1","switches":{"wifi_connect":"0","usb_connect":false,"x":true},"storage":"../card"})");
  const protocol::DeviceStatus kept = status();
  EXPECT_TRUE(kept.wifiConnect);
  EXPECT_FALSE(kept.usbConnect);
  EXPECT_EQ(kept.storagePath, "Local");
}

TEST_F(DemoDeviceTest, TheUpdateCheckIsBusyForTwoSecondsThenReportsTheVersion) {
  EXPECT_EQ(status().versionName, DeviceState::kVersion);
  send(protocol::outbound::checkUpdate());
  auto replies = advance(kLatency);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].key, C::J_ACTION_LOADING);
  EXPECT_EQ(protocol::decodeLoading(replies[0].data), protocol::LoadingSign::show);

  send(protocol::outbound::checkUpdate());  // pressed again while busy: the running check answers
  EXPECT_TRUE(advance(DeviceState::kUpdateCheckMs - 1).empty());
  replies = advance(1);
  EXPECT_EQ(keysOf(replies), (std::vector<std::string>{std::string(C::J_ACTION_LOADING), std::string(C::J_ACTION_MANAGEMENT_STATE)}));
  EXPECT_EQ(protocol::decodeLoading(replies[0].data), protocol::LoadingSign::dismiss);
  EXPECT_EQ(protocol::decodeDeviceStatus(replies[1].data)->versionName, std::string("Latest: ") + DeviceState::kVersion);
  EXPECT_TRUE(advance(10'000).empty());
}

TEST_F(DemoDeviceTest, TheAssistantInputMethodIsAnsweredAMomentAfterItsPage) {
  const auto ime = [](const std::vector<protocol::HostMessage>& replies) {
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_TRUE(!replies.empty() && replies[0].action == C::J_ACTION_APP_STATUS && replies[0].key == C::J_STATUS_TOLVANE_IME);
    return replies.empty() ? std::string() : replies[0].data;
  };
  // Not set up yet: the guide stays open.
  send(protocol::outbound::pageReport(C::PAGE_SET_IME));
  EXPECT_TRUE(advance(DeviceState::kImeAnswerMs - 1).empty());
  EXPECT_EQ(ime(advance(1)), "0");

  // "To Settings": the user sets it up in the system's settings, which takes a while.
  send(protocol::outbound::gamepadAssistant());
  EXPECT_TRUE(advance(1000).empty());
  send(protocol::outbound::gamepadAssistant());  // pressed again meanwhile: the setup under way answers
  EXPECT_TRUE(advance(DeviceState::kImeSetupMs - 1001).empty());
  EXPECT_EQ(ime(advance(1)), "1");
  EXPECT_TRUE(status().gamepadAssistant);

  // From now on the guide closes a moment after it opens.
  EXPECT_EQ(ime(answerTo(protocol::outbound::pageReport(C::PAGE_SET_IME), DeviceState::kImeAnswerMs)), "1");
  EXPECT_EQ(ime(answerTo(protocol::outbound::gamepadAssistant(), DeviceState::kImeAnswerMs)), "1");
}

TEST_F(DemoDeviceTest, PagesOfTheDeviceManagerAreAnsweredWithTheirData) {
  EXPECT_EQ(status().storagePath, "Local");

  auto replies = answerTo(protocol::outbound::pageReport(C::PAGE_DOWNLOAD_STORAGE));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].key, C::J_ACTION_PAGE_DOWNLOAD_STORAGE);
  auto storages = protocol::decodeStorages(replies[0].data);
  ASSERT_TRUE(storages && storages->size() == 2u) << replies[0].data;
  EXPECT_TRUE((*storages)[0].inUse());

  // Choosing the card: the next status names it, the next list marks it.
  EXPECT_EQ(statusIn(answerTo(protocol::outbound::setStorage((*storages)[1].storageId))).storagePath, "SD Card");
  replies = answerTo(protocol::outbound::pageReport(C::PAGE_DOWNLOAD_STORAGE));
  storages = protocol::decodeStorages(replies.at(0).data);
  ASSERT_TRUE(storages.has_value());
  EXPECT_FALSE((*storages)[0].inUse());
  EXPECT_TRUE((*storages)[1].inUse());

  // Pages the box has nothing to say about.
  for (auto page : {C::PAGE_MAIN, C::PAGE_SEARCH_GAME_PAD, C::PAGE_GAME_DETAIL}) {
    EXPECT_TRUE(answerTo(protocol::outbound::pageReport(page), 5000).empty()) << page;
  }
}

TEST_F(DemoDeviceTest, AGamepadConnectedInTheSearchDialogJoinsTheConnectedListAndTheStatus) {
  answerTo(protocol::outbound::prepared());
  host->onInput(engine::GamepadDeviceInput{0, "Wired Pad", true});
  advance(kLatency);

  auto replies = answerTo(protocol::outbound::startGamepadSearch(), kLatency + Gamepads::kFindEveryMs);
  EXPECT_EQ(keysOf(replies), (std::vector<std::string>{std::string(C::J_ACTION_GAMEPAD_INFO), std::string(C::J_ACTION_GAMEPAD_SCANNED),
                                                       std::string(C::J_ACTION_GAMEPAD_INFO), std::string(C::J_ACTION_GAMEPAD_SCANNED)}));
  const auto found = protocol::decodeGamepadList(replies[3].data);
  ASSERT_TRUE(found && found->size() == 1u) << replies[3].data;
  EXPECT_EQ(found->front().state, Gamepads::kFound);
  const std::int64_t id = found->front().id.value();

  send(protocol::outbound::connectGamepad(id));  // the UI sends the id as text
  replies = advance(kLatency + Gamepads::kConnectStepMs);
  ASSERT_GE(replies.size(), 2u);
  const auto pads = protocol::decodeGamepadList(replies[replies.size() - 2].data);
  ASSERT_TRUE(pads.has_value());
  ASSERT_EQ(pads->size(), 2u);
  EXPECT_EQ((*pads)[0].name, "Wired Pad");
  EXPECT_EQ((*pads)[1].name, found->front().name);
  EXPECT_EQ(statusIn({replies.back()}).connectedDevice, pads);

  // The search ends by itself, telling the UI; the UI's own cancel that follows gets no answer.
  replies = advance(Gamepads::kSearchMs);
  EXPECT_EQ(replies.back().key, C::J_ACTION_CANCEL_SEARCH);
  EXPECT_TRUE(answerTo(protocol::outbound::cancelGamepadSearch(), 5000).empty());

  replies = answerTo(protocol::outbound::disconnectGamepad(id));
  ASSERT_FALSE(replies.empty());
  EXPECT_EQ(statusIn({replies.back()}).connectedDevice->size(), 1u);
}

TEST_F(DemoDeviceTest, DeviceMessagesOfAnUnexpectedShapeAreIgnored) {
  answerTo(protocol::outbound::startGamepadSearch(), kLatency + 3 * Gamepads::kFindEveryMs);
  answerTo(protocol::outbound::cancelGamepadSearch());
  const std::string before = rawStatus();
  // Texts as a confused or hostile UI could send them, past the UI's own encoder.
  const char* texts[] = {
      "{'action':'lua_action_set_storage','key':'','data':{'storage_id':'../../etc'}}",
      "{'action':'lua_action_set_storage','key':'','data':{'storage_id':'/tmp/card'}}",
      "{'action':'lua_action_set_storage','key':'','data':{'storage_id':7}}",
      "{'action':'lua_action_set_storage','key':'','data':['card']}",
      "{'action':'lua_action_set_storage','key':''}",
      "{'action':'lua_action_setting','key':switch_state,'data':{'key':'setting_everything'}}",
      "{'action':'lua_action_setting','key':switch_state,'data':{'key':['setting_usb']}}",
      "{'action':'lua_action_setting','key':switch_state,'data':''}",
      "{'action':'lua_action_gamepad','key':connect_gamepad,'data':{'gamepad_id':'abc'}}",
      "{'action':'lua_action_gamepad','key':connect_gamepad,'data':{'gamepad_id':'-9001'}}",
      "{'action':'lua_action_gamepad','key':connect_gamepad,'data':{'gamepad_id':'99999999999999999999999'}}",
      "{'action':'lua_action_gamepad','key':connect_gamepad,'data':{'gamepad_id':9001.5}}",
      "{'action':'lua_action_gamepad','key':disconnect_gamepad,'data':null}",
      "{'action':'lua_action_current_page','key':'','data':{'current_page':['page_download_storage']}}",
      "{'action':'lua_action_current_page','key':'','data':'page_set_ime'}",
      "{'action':'lua_action_gamepad','key':force_control_now,'data':''}",
  };
  for (const char* text : texts) {
    host->send(text);
    EXPECT_TRUE(advance(5000).empty()) << text;
  }
  EXPECT_EQ(rawStatus(), before);
  EXPECT_EQ(host->device().gamepads().stateOf(Gamepads::kFirstSimulatedId), Gamepads::kFound);
}

// --- Where downloads go ---------------------------------------------------------------------------

// A box with the fixture catalogue whose downloads really run, fast, over its own server.
class DemoStorageDownloadTest : public host_testing::DemoBoxTest {
 protected:
  host_testing::FixtureCatalogue catalogue;

  void SetUp() override { boot(); }
  void boot() {
    startBox("EN", [this](DemoHostOptions& options) {
      options.dataFolder = catalogue.path();
      options.synchronousDownloads = true;
      options.downloadRate = 64 * 1024;
    });
  }
  void send(const std::optional<protocol::OutboundMessage>& message) { ASSERT_TRUE(ui->send(message)); }
  void run(engine::Millis ms) {
    for (engine::Millis at = 0; at < ms; at += 250) clock.advance(250);
    host->takeInbox();
  }
  std::uintmax_t sizeOf(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : size;
  }
};

TEST_F(DemoStorageDownloadTest, TheChosenStorageGetsTheNextDownloadsWhileOneBegunElsewhereGoesOnWhereItIs) {
  const std::string begun = host_testing::fixtureIdAt(3), next = host_testing::fixtureIdAt(4), later = host_testing::fixtureIdAt(5);
  const std::filesystem::path local = state.path() / "packages", card = state.path() / "card" / "packages";
  const auto pkg = [](const std::string& id) { return id + ".part"; };
  send(protocol::outbound::gameAction(protocol::GameAction::download, begun));
  run(kLatency + 2000);
  send(protocol::outbound::gameAction(protocol::GameAction::pause, begun));
  run(kLatency);
  const auto part = sizeOf(local / pkg(begun));
  ASSERT_GT(part, 0u);
  ASSERT_LT(part, host::demo::package::kMinBytes);

  send(protocol::outbound::setStorage("card"));
  run(kLatency);
  send(protocol::outbound::gameAction(protocol::GameAction::download, next));
  run(10'000);
  ASSERT_EQ(host->downloads().statusOf(next)->state, 6);
  EXPECT_EQ(sizeOf(card / pkg(next)), host::demo::package::kMinBytes);

  boot();  // the box remembers the choice, and where the paused package is
  send(protocol::outbound::gameAction(protocol::GameAction::download, later));
  send(protocol::outbound::gameAction(protocol::GameAction::download, begun));
  run(20'000);
  ASSERT_EQ(host->downloads().statusOf(later)->state, 6);
  ASSERT_EQ(host->downloads().statusOf(begun)->state, 6);
  EXPECT_EQ(sizeOf(card / pkg(later)), host::demo::package::kMinBytes);
  EXPECT_EQ(sizeOf(local / pkg(begun)), host::demo::package::kMinBytes);
  for (const auto& id : {next, later}) EXPECT_FALSE(std::filesystem::exists(local / pkg(id)));
  EXPECT_FALSE(std::filesystem::exists(card / pkg(begun)));
  // What the card holds is what its space reports, unless the disk beneath has less free (a
  // busy disk: its free space is read on each side of the card's).
  const auto& storages = host->device().storages();
  const std::uint64_t cardFree = host::demo::Storages::kCardBytes - 2 * host::demo::package::kMinBytes;
  const auto diskBefore = host::demo::Storages::fileSystemSpace(state.path());
  const auto reported = storages.spaceOf(storages.entries()[1])->free;
  const auto diskAfter = host::demo::Storages::fileSystemSpace(state.path());
  ASSERT_TRUE(diskBefore && diskAfter);
  EXPECT_GE(reported, std::min(cardFree, std::min(diskBefore->free, diskAfter->free)));
  EXPECT_LE(reported, std::min(cardFree, std::max(diskBefore->free, diskAfter->free)));
}

}  // namespace
