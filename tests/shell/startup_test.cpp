#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/jl_communication.h"
#include "shell/shell.h"
#include "support/recording_host.h"
#include "support/stage_fixture.h"

using protocol::JLCommunication;

class StartupTest : public testing_support::StageTest {
 protected:
  // Declared before the shell, which takes it by reference, so that it is built first and
  // destroyed last.
  testing_support::RecordingHost host;
  shell::Shell app{stage, host};

  void status(std::string_view key, std::string data) {
    app.javaEventHandler({std::string(JLCommunication::J_ACTION_APP_STATUS), std::string(key), std::move(data)});
  }
  // The value is pasted in unquoted, so 110 arrives as a number and a caller can add quotes to
  // send text instead.
  void progress(const std::string& value) { status(JLCommunication::J_STATUS_LOGIN_PROGRESS, "{\"progress\":" + value + "}"); }
  void pressKey(int code) {
    const std::string action(JLCommunication::J_ACTION_EVENT_GAMEPAD), key(JLCommunication::GAMEPAD_KEY_EVENT_KEY);
    app.javaEventHandler({action, key, "{\"key_action\":0,\"key_code\":" + std::to_string(code) + "}"});
    app.javaEventHandler({action, key, "{\"key_action\":1,\"key_code\":" + std::to_string(code) + "}"});
  }
};

TEST_F(StartupTest, LanguageThenProgressTo110BuildsTheMainScreenAndTellsTheHost) {
  status(JLCommunication::J_STATUS_PRODUCT_LANGUAGE, "CHN");
  for (const char* p : {"0", "55", "100"}) progress(p);
  ASSERT_NE(app.splashScreen(), nullptr);
  // At 100 the 18 icons are lit but start-up is not over; it takes 110 to end it.
  EXPECT_EQ(app.splashScreen()->litIcons(), 18);
  EXPECT_FALSE(app.isInitReady());
  EXPECT_TRUE(host.sent.empty());
  progress("110");
  EXPECT_EQ(app.splashScreen(), nullptr);
  EXPECT_TRUE(app.isInitReady());
  EXPECT_EQ(app.language(), "CHN");
  EXPECT_EQ(host.take(), (std::vector<std::string>{
                             "{'action':'" + std::string(JLCommunication::L_ACTION_PREPARED) + "','key':'','data':''}",
                             "{'action':'lua_action_current_page','key':'','data':{'current_page':'page_main'}}"}));
}

TEST_F(StartupTest, ProgressBeforeTheLanguageOrSentAsTextIsIgnored) {
  // This early 110 is not remembered: after the language arrives, a fresh numeric 110 is still
  // needed.
  progress("110");
  EXPECT_FALSE(app.isInitReady());
  status(JLCommunication::J_STATUS_PRODUCT_LANGUAGE, "EN");
  progress("\"110\"");
  progress("109");
  EXPECT_FALSE(app.isInitReady());
  EXPECT_NE(app.splashScreen(), nullptr);
  progress("110");
  EXPECT_TRUE(app.isInitReady());
}

TEST_F(StartupTest, KeysAreGatedUntilStartUpAndXAsksForTheUserCentre) {
  pressKey(99);
  EXPECT_TRUE(host.sent.empty());
  status(JLCommunication::J_STATUS_PRODUCT_LANGUAGE, "EN");
  progress("110");
  // Drops the two start-up messages, so the next take holds only the answer to the key.
  host.take();
  pressKey(99);
  EXPECT_EQ(host.take(), (std::vector<std::string>{"{'action':'" + std::string(JLCommunication::L_REQUEST_USER_CENTER) +
                                                   "','key':'','data':''}"}));
}

TEST_F(StartupTest, GamepadCountLightsTheIndicatorOnlyAfterStartUp) {
  const std::string two = R"([{"gamepad_name":"Pad A","gamepad_id":1},{"gamepad_name":"Pad B","gamepad_id":2}])";
  status(JLCommunication::J_STATUS_DEVICE_COUNT, two);
  status(JLCommunication::J_STATUS_PRODUCT_LANGUAGE, "EN");
  progress("110");
  // The count sent before start-up was dropped, not kept for later, so the host has to send it
  // again.
  EXPECT_EQ(app.gamepadIndicator()->count(), 0);
  status(JLCommunication::J_STATUS_DEVICE_COUNT, two);
  EXPECT_EQ(app.gamepadIndicator()->count(), 2);
  status(JLCommunication::J_STATUS_DEVICE_COUNT, "not json");
  EXPECT_EQ(app.gamepadIndicator()->count(), 2);
}
