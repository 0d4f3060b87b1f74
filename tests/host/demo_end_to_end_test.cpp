// The shell and the demo host together, as the desktop program runs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/demo/demo_host.h"
#include "shell/shell.h"
#include "support/stage_fixture.h"

namespace {

// The shell's link: every message the shell sends goes to the demo host (and is kept).
class ToDemoHost : public shell::HostLink {
 public:
  explicit ToDemoHost(host::demo::DemoHost& host) : host_(host) {}
  void send(const std::string& text) override {
    sent.push_back(text);
    host_.send(text);
  }
  std::vector<std::string> sent;

 private:
  host::demo::DemoHost& host_;
};

class DemoEndToEndTest : public testing_support::StageTest {
 protected:
  host::demo::DemoHost demo{scheduler, [] {
                              host::demo::DemoHostOptions options;
                              options.latencyMs = 30;
                              return options;
                            }()};
  ToDemoHost link{demo};
  shell::Shell app{stage, link};

  // Advances the clock in frame steps, handing the host's messages to the shell after each.
  void run(engine::Millis ms) {
    for (engine::Millis t = 0; t < ms; t += 33) {
      advance(33);
      for (const auto& message : demo.takeInbox()) app.javaEventHandler(message);
    }
  }
};

TEST_F(DemoEndToEndTest, TheShellStartsAgainstTheDemoHostAndKeysGoRoundTheLoop) {
  demo.onInput(engine::GamepadDeviceInput{1, "Pad One", true});
  demo.start();
  run(2000);
  EXPECT_TRUE(app.isInitReady());
  EXPECT_EQ(app.splashScreen(), nullptr);
  EXPECT_TRUE(demo.isPrepared());
  ASSERT_FALSE(link.sent.empty());
  EXPECT_EQ(link.sent.front(), "{'action':'" + std::string(shell::JLCommunication::L_ACTION_PREPARED) + "','key':'','data':''}");
  EXPECT_EQ(app.gamepadIndicator()->count(), 1);  // reported after the prepared message

  // X on the keyboard: the host forwards it, the shell asks for the user centre, the host logs in.
  demo.onInput(engine::KeyboardInput{engine::keycode::x, true, false});
  demo.onInput(engine::KeyboardInput{engine::keycode::x, false, false});
  run(200);
  EXPECT_TRUE(demo.isUserLoggedIn());
}

}  // namespace
