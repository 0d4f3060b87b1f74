// The shell and the demo host together, as the desktop program runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "demo_catalogue_fixture.h"
#include "engine/sdl/sdl_image_transcoder.h"
#include "host/demo/demo_host.h"
#include "protocol/decoders.h"
#include "shell/shell.h"
#include "support/stage_fixture.h"

namespace {

// The shell's link: every message the shell sends goes to the demo host (and is kept).
class ToDemoHost : public protocol::HostLink {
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
  host_testing::FixtureCatalogue data;
  host_testing::ScratchFolder documents;
  engine::sdl::SdlImageTranscoder transcoder;
  host::demo::DemoHost demo{scheduler,
                            [this] {
                              host::demo::DemoHostOptions options;
                              options.latencyMs = 30;
                              options.dataFolder = data.path();
                              options.documentsFolder = documents.path();
                              options.synchronousImages = true;
                              return options;
                            }(),
                            transcoder};
  ToDemoHost link{demo};
  shell::Shell app{stage, link};
  std::vector<protocol::HostMessage> received;

  // Advances the clock in frame steps, handing the host's messages to the shell after each.
  void run(engine::Millis ms) {
    for (engine::Millis t = 0; t < ms; t += 33) {
      advance(33);
      for (const auto& message : demo.takeInbox()) {
        received.push_back(message);
        app.javaEventHandler(message);
      }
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
  EXPECT_EQ(link.sent.front(), "{'action':'" + std::string(protocol::JLCommunication::L_ACTION_PREPARED) + "','key':'','data':''}");
  EXPECT_EQ(app.gamepadIndicator()->count(), 1);  // reported after the prepared message

  // X on the keyboard: the host forwards it, the shell asks for the user centre, the host logs in.
  demo.onInput(engine::KeyboardInput{engine::keycode::x, true, false});
  demo.onInput(engine::KeyboardInput{engine::keycode::x, false, false});
  run(200);
  EXPECT_TRUE(demo.isUserLoggedIn());
}

// (scene, buttonId) of a receipt, the button id in its JSON form.
using Receipt = std::pair<std::string, std::string>;

TEST_F(DemoEndToEndTest, ThePostersTheFirstPageAsksForAreStoredAndEveryReceiptComesBack) {
  demo.start();
  run(2000);

  std::vector<Receipt> asked, answered;
  const std::string prefix = "{'action':'" + std::string(protocol::JLCommunication::L_REQUEST_IMAGE) + "','key':loadImage,'data':";
  for (const std::string& text : link.sent) {
    if (!text.starts_with(prefix)) continue;
    const auto list = nlohmann::json::parse(text.substr(prefix.size(), text.size() - prefix.size() - 1));
    for (const auto& entry : list) asked.emplace_back(entry["receipt"]["scene"], entry["receipt"]["buttonId"].dump());
  }
  for (const auto& message : received) {
    if (message.key != protocol::JLCommunication::J_DATA_IMAGE_DATA) continue;
    const auto reply = protocol::decodeImageReply(message.data);
    ASSERT_TRUE(reply.has_value()) << message.data;
    EXPECT_TRUE(std::filesystem::is_regular_file(documents.path() / reply->path)) << reply->path;
    const auto* index = std::get_if<std::int64_t>(&reply->receipt.buttonId);
    answered.emplace_back(reply->receipt.scene, index ? std::to_string(*index) : "\"?\"");
  }
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), (Receipt{"recommendedGames", "1"}));  // the tile of the layout's one record
  EXPECT_EQ(answered, asked);
}

}  // namespace
