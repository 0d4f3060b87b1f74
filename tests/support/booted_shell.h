#pragma once
// A shell booted to its main screen against a recording host, on the virtual clock, with
// helpers that keep scenario tests as readable as the behaviour they check.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/jl_communication.h"
#include "shell/shell.h"
#include "support/keys.h"
#include "support/recording_host.h"
#include "support/stage_fixture.h"

namespace testing_support {

class BootedShellTest : public StageTest {
 protected:
  // This build's features unless a test gives its own.
  explicit BootedShellTest(std::vector<std::unique_ptr<shell::ShellFeature>> features = shell::makeFeatures())
      : app(stage, host, nullptr, std::move(features)) {}

  RecordingHost host;
  shell::Shell app;

  void SetUp() override { boot("EN"); }

  void boot(const std::string& language) {
    using C = protocol::JLCommunication;
    fromHost(C::J_ACTION_APP_STATUS, C::J_STATUS_PRODUCT_LANGUAGE, language);
    fromHost(C::J_ACTION_APP_STATUS, C::J_STATUS_LOGIN_PROGRESS, R"({"progress":110})");
    host.take();
  }
  void fromHost(std::string_view action, std::string_view key, std::string data) {
    app.javaEventHandler({std::string(action), std::string(key), std::move(data)});
  }
  // A press and release of an Android key code, as the host forwards them.
  void press(int keyCode) {
    using C = protocol::JLCommunication;
    const std::string code = std::to_string(keyCode);
    fromHost(C::J_ACTION_EVENT_GAMEPAD, C::GAMEPAD_KEY_EVENT_KEY, R"({"key_action":0,"key_code":)" + code + "}");
    fromHost(C::J_ACTION_EVENT_GAMEPAD, C::GAMEPAD_KEY_EVENT_KEY, R"({"key_action":1,"key_code":)" + code + "}");
  }
  // A press and release of the named key ("up" ... "button_y"); an unknown name fails the test.
  void press(std::string_view name) {
    using widgets::Key;
    static const std::pair<Key, int> kCodes[] = {{Key::up, 19},   {Key::down, 20}, {Key::left, 21},    {Key::right, 22},
                                                 {Key::enter, 66}, {Key::back, 4},  {Key::buttonX, 99}, {Key::buttonY, 100}};
    const auto key = keyOf(name);
    for (const auto& [k, code] : kCodes) {
      if (k == key) press(code);
    }
  }
  std::vector<std::string> sent() { return host.take(); }
  // The names of the components that hold the focus.
  std::vector<std::string> focused() const {
    std::vector<std::string> out;
    for (const auto& [name, on] : app.focusStates()) {
      if (on) out.push_back(name);
    }
    return out;
  }
};

}  // namespace testing_support
