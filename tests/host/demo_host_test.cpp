#include "host/demo/demo_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/scheduler.h"
#include "shell/protocol/decoders.h"
#include "shell/protocol/jl_communication.h"
#include "shell/protocol/outbound.h"

using host::demo::DemoHost;
using host::demo::DemoHostOptions;
using shell::JLCommunication;

namespace {

constexpr engine::Millis kLatency = 40;

DemoHostOptions testOptions(std::string language = "EN") {
  DemoHostOptions options;
  options.language = std::move(language);
  options.latencyMs = kLatency;
  return options;
}

// A demo host on the manual clock, spoken to through the UI's own sender.
class DemoHostTest : public ::testing::Test {
 protected:
  engine::Scheduler clock;
  DemoHost host{clock, testOptions()};
  JLCommunication ui{host};

  // Advances the clock and takes what the host posted meanwhile.
  std::vector<shell::HostMessage> advance(engine::Millis ms) {
    clock.advance(ms);
    return host.takeInbox();
  }
  void prepare() {
    ui.send(shell::outbound::prepared());
    advance(kLatency);
  }
  void input(const engine::InputEvent& event) { host.onInput(event); }
  void plug(int id, const std::string& name) { input(engine::GamepadDeviceInput{id, name, true}); }
  void unplug(int id) { input(engine::GamepadDeviceInput{id, "", false}); }
};

bool is(const shell::HostMessage& message, std::string_view action, std::string_view key) {
  return message.action == action && message.key == key;
}

// The (key_action, key_code) of every key event among `messages`, read by the UI's decoder.
std::vector<std::pair<int, int>> keysOf(const std::vector<shell::HostMessage>& messages) {
  std::vector<std::pair<int, int>> keys;
  for (const auto& message : messages) {
    EXPECT_TRUE(is(message, JLCommunication::J_ACTION_EVENT_GAMEPAD, JLCommunication::GAMEPAD_KEY_EVENT_KEY));
    const auto key = shell::decodeGamepadKey(message.data);
    EXPECT_TRUE(key && key->keyCode) << message.data;
    if (key && key->keyCode) keys.emplace_back(key->press ? 0 : 1, *key->keyCode);
  }
  return keys;
}

std::vector<std::string> gamepadNames(const shell::HostMessage& message) {
  EXPECT_TRUE(is(message, JLCommunication::J_ACTION_APP_STATUS, JLCommunication::J_STATUS_DEVICE_COUNT));
  const auto pads = shell::decodeGamepadList(message.data);
  EXPECT_TRUE(pads.has_value()) << message.data;
  std::vector<std::string> names;
  if (pads) {
    for (const auto& pad : *pads) {
      EXPECT_TRUE(pad.id.has_value());
      names.push_back(pad.name);
    }
  }
  return names;
}

// --- Start-up ---------------------------------------------------------------------------------

TEST(DemoHostStart, LanguageFirstThenProgressRisingToTheNumber110OverAboutASecond) {
  engine::Scheduler clock;
  DemoHost host{clock, testOptions("CHN")};
  host.start();
  host.start();  // a second start does not boot twice

  struct Arrival {
    engine::Millis at;
    shell::HostMessage message;
  };
  std::vector<Arrival> arrivals;
  for (engine::Millis t = 0; t < 2000; t += 10) {
    clock.advance(10);
    for (auto& message : host.takeInbox()) arrivals.push_back({clock.now(), std::move(message)});
  }

  ASSERT_FALSE(arrivals.empty());
  EXPECT_TRUE(is(arrivals.front().message, JLCommunication::J_ACTION_APP_STATUS, JLCommunication::J_STATUS_PRODUCT_LANGUAGE));
  EXPECT_EQ(arrivals.front().message.data, "CHN");
  EXPECT_EQ(arrivals.front().at, kLatency);

  double last = -1;
  std::vector<bool> ends;
  for (std::size_t i = 1; i < arrivals.size(); ++i) {
    const auto& message = arrivals[i].message;
    ASSERT_TRUE(is(message, JLCommunication::J_ACTION_APP_STATUS, JLCommunication::J_STATUS_LOGIN_PROGRESS));
    const auto progress = shell::decodeLoginProgress(message.data);
    ASSERT_TRUE(progress.has_value()) << message.data;
    EXPECT_GT(progress->progress.value, last);
    EXPECT_FALSE(progress->progress.sentAsText);
    last = progress->progress.value;
    ends.push_back(progress->endsStartup());
  }
  EXPECT_GE(arrivals.size(), 6u);  // the splash fills in steps, not at once
  EXPECT_EQ(arrivals[1].message.data, R"({"progress":0})");
  ASSERT_FALSE(ends.empty());
  EXPECT_TRUE(ends.back());
  EXPECT_EQ(std::count(ends.begin(), ends.end(), true), 1);
  EXPECT_GE(arrivals.back().at, 800);
  EXPECT_LE(arrivals.back().at, 1200);
}

// --- Messages ---------------------------------------------------------------------------------

TEST_F(DemoHostTest, UserCentreTogglesTheDemoUserAfterTheLatency) {
  const auto userCentre = [&] {
    ui.send(shell::outbound::userCentre());
    EXPECT_TRUE(advance(kLatency - 1).empty());
    const auto replies = advance(1);
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_TRUE(is(replies.at(0), JLCommunication::J_STATUS_USER_CENTER, JLCommunication::J_STATUS_USER_INFO));
    const auto info = shell::decodeUserInfo(replies.at(0).data);
    EXPECT_TRUE(info.has_value()) << replies.at(0).data;
    return info.value_or(shell::UserInfo{});
  };
  const auto in = userCentre();
  EXPECT_EQ(in.state, shell::UserState::loggedIn);
  EXPECT_EQ(in.name, DemoHost::kDemoUserName);
  EXPECT_EQ(in.icon, DemoHost::kDemoUserIcon);
  EXPECT_TRUE(host.isUserLoggedIn());
  EXPECT_EQ(userCentre().state, shell::UserState::loggedOut);
  EXPECT_EQ(userCentre().state, shell::UserState::loggedIn);
}

TEST_F(DemoHostTest, PreparedIsAnsweredWithTheGamepadsAndTheUserState) {
  plug(3, "Pad Three");
  EXPECT_TRUE(advance(1000).empty());  // nothing is reported before the UI is prepared
  ui.send(shell::outbound::prepared());
  EXPECT_TRUE(advance(kLatency - 1).empty());
  const auto replies = advance(1);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(gamepadNames(replies[0]), std::vector<std::string>{"Pad Three"});
  const auto user = shell::decodeUserInfo(replies[1].data);
  ASSERT_TRUE(user.has_value());
  EXPECT_EQ(user->state, shell::UserState::loggedOut);
  EXPECT_TRUE(host.isPrepared());
}

TEST_F(DemoHostTest, UnreadableAndUnknownMessagesAreIgnored) {
  for (const std::string text : {
           "",
           "garbage",
           "{'action':'lua_action_prepared','key':'','data':''",  // cut off
           "{'key':'','data':''}",                                  // no action
           "{'action':5,'key':'','data':''}",                       // action not a text
           "{'action':'lua_action_prepared','key':{'a':'b'},'data':''}",
           "{'action':'lua_request_nothing','key':'','data':''}",
           "{'action':'lua_request_user_center','key':'other','data':''}",
           "['lua_action_prepared']",
       }) {
    host.send(text);
  }
  EXPECT_TRUE(advance(1000).empty());
  EXPECT_FALSE(host.isPrepared());
  EXPECT_FALSE(host.isUserLoggedIn());
}

// --- Gamepads ---------------------------------------------------------------------------------

TEST_F(DemoHostTest, EveryChangeOfTheConnectedGamepadsIsReportedOnceTheUiIsPrepared) {
  prepare();
  plug(1, "Pad One");
  auto replies = advance(kLatency);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(gamepadNames(replies[0]), std::vector<std::string>{"Pad One"});

  plug(2, "");  // a gamepad without a name still gets one to show
  replies = advance(kLatency);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(gamepadNames(replies[0]), (std::vector<std::string>{"Pad One", "Gamepad 2"}));

  unplug(1);
  replies = advance(kLatency);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(gamepadNames(replies[0]), std::vector<std::string>{"Gamepad 2"});

  // Not changes: the same gamepad plugged again under its name, an unknown one unplugged.
  plug(2, "");
  unplug(7);
  EXPECT_TRUE(advance(1000).empty());

  unplug(2);
  replies = advance(kLatency);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(gamepadNames(replies[0]).empty());
  EXPECT_EQ(replies[0].data, "[]");
}

// --- Keys -------------------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  std::vector<engine::InputEvent> inputs;
  std::vector<std::pair<int, int>> expected;  // (key_action, key_code)
};

engine::KeyboardInput key(int code, bool down = true, bool repeat = false) { return {code, down, repeat}; }
engine::GamepadButtonInput button(engine::GamepadButton b, bool down = true, int pad = 1) { return {pad, b, down}; }
engine::GamepadAxisInput stick(engine::GamepadAxis axis, double value, int pad = 1) { return {pad, axis, value}; }

TEST(DemoHostKeys, KeyboardAndGamepadsAreForwardedAsAndroidKeysAtOnce) {
  namespace k = engine::keycode;
  using B = engine::GamepadButton;
  using A = engine::GamepadAxis;
  const std::vector<KeyCase> cases = {
      {"arrows", {key(k::up), key(k::down), key(k::left), key(k::right)}, {{0, 19}, {0, 20}, {0, 21}, {0, 22}}},
      {"release", {key(k::left), key(k::left, false)}, {{0, 21}, {1, 21}}},
      {"return, escape, backspace", {key(k::enter), key(k::escape), key(k::backspace)}, {{0, 66}, {0, 4}, {0, 4}}},
      {"x and y", {key(k::x), key(k::y, false)}, {{0, 99}, {1, 100}}},
      {"operating system repeat is dropped",
       {key(k::down), key(k::down, true, true), key(k::down, true, true), key(k::down, false)},
       {{0, 20}, {1, 20}}},
      {"other keys", {key(k::other), key(k::other, false)}, {}},
      {"gamepad buttons",
       {button(B::a), button(B::a, false), button(B::b), button(B::x), button(B::y)},
       {{0, 96}, {1, 96}, {0, 97}, {0, 99}, {0, 100}}},
      {"gamepad d-pad",
       {button(B::dpadUp), button(B::dpadDown), button(B::dpadLeft), button(B::dpadRight, false)},
       {{0, 19}, {0, 20}, {0, 21}, {1, 22}}},
      {"other buttons and axes", {button(B::other), stick(A::other, 1.0)}, {}},
      {"stick presses beyond the press threshold and holds until below the release one",
       {stick(A::leftX, 0.5), stick(A::leftX, 0.7), stick(A::leftX, 0.4), stick(A::leftX, 0.95), stick(A::leftX, 0.31),
        stick(A::leftX, 0.29), stick(A::leftX, 0.5)},
       {{0, 22}, {1, 22}}},
      {"stick flipped across the centre releases, then presses the other way",
       {stick(A::leftX, -0.8), stick(A::leftX, 0.8), stick(A::leftX, 0.0)},
       {{0, 21}, {1, 21}, {0, 22}, {1, 22}}},
      {"stick up is negative y", {stick(A::leftY, -0.9), stick(A::leftY, -0.1), stick(A::leftY, 0.9)},
       {{0, 19}, {1, 19}, {0, 20}}},
      {"each gamepad's stick is its own",
       {stick(A::leftX, 0.9, 1), stick(A::leftX, 0.9, 2), stick(A::leftX, 0.0, 1)},
       {{0, 22}, {0, 22}, {1, 22}}},
      {"axes of one stick are independent",
       {stick(A::leftX, 0.9), stick(A::leftY, 0.9), stick(A::leftX, 0.0)},
       {{0, 22}, {0, 20}, {1, 22}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Scheduler clock;
    DemoHost host{clock, testOptions()};
    for (const auto& input : c.inputs) host.onInput(input);
    // Taken without advancing the clock: keys are input, not answers, and wait for no latency.
    EXPECT_EQ(keysOf(host.takeInbox()), c.expected);
  }
}

TEST_F(DemoHostTest, UnpluggingAGamepadReleasesTheKeysItHeld) {
  plug(1, "Pad One");
  plug(2, "Pad Two");
  input(button(engine::GamepadButton::a, true, 1));
  input(stick(engine::GamepadAxis::leftY, 0.9, 1));
  input(button(engine::GamepadButton::b, true, 2));
  host.takeInbox();
  unplug(1);
  EXPECT_EQ(keysOf(host.takeInbox()), (std::vector<std::pair<int, int>>{{1, 96}, {1, 20}}));
  // Plugged in again, it starts with nothing held.
  plug(1, "Pad One");
  unplug(1);
  EXPECT_TRUE(host.takeInbox().empty());
}

// --- Options ----------------------------------------------------------------------------------

using Variables = std::map<std::string, std::string>;

host::demo::Environment environment(const Variables& variables) {
  return [variables](const char* name) -> std::optional<std::string> {
    const auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

TEST(DemoHostOptions, LanguageComesFromTheFirstSetLocaleVariable) {
  const std::vector<std::pair<Variables, std::string>> cases = {
      {{}, "EN"},
      {{{"LANG", "zh_CN.UTF-8"}}, "CHN"},
      {{{"LANG", "zh"}}, "CHN"},
      {{{"LANG", "en_GB.UTF-8"}}, "EN"},
      {{{"LANG", "C"}}, "EN"},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, "EN"},
      {{{"LC_MESSAGES", "zh_TW.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "CHN"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "zh_CN.UTF-8"}}, "CHN"},  // empty means unset
  };
  for (const auto& [variables, language] : cases) {
    EXPECT_EQ(host::demo::languageFromLocale(environment(variables)), language)
        << (variables.empty() ? "(none)" : variables.begin()->first + "=" + variables.begin()->second);
  }
}

TEST(DemoHostOptions, StateFolderIsPerUser) {
  EXPECT_EQ(host::demo::defaultStateFolder(environment({{"XDG_STATE_HOME", "/s"}, {"HOME", "/home/u"}})), "/s/gamecentre");
  EXPECT_EQ(host::demo::defaultStateFolder(environment({{"XDG_STATE_HOME", "rel"}, {"HOME", "/home/u"}})),
            "/home/u/.local/state/gamecentre");
  EXPECT_EQ(host::demo::defaultStateFolder(environment({{"HOME", ""}})), "");

  const auto options = DemoHostOptions::fromEnvironment(environment({{"LANG", "zh_CN"}, {"HOME", "/home/u"}}));
  EXPECT_EQ(options.language, "CHN");
  EXPECT_EQ(options.stateFolder, "/home/u/.local/state/gamecentre");
  EXPECT_EQ(options.dataFolder, "data/demo");
}

}  // namespace
