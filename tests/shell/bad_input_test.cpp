#include <gtest/gtest.h>

#include "pages/cell_layout.h"
#include "protocol/jl_communication.h"
#include "support/booted_shell.h"
#include "widgets/page_flipper.h"
#include "widgets/page_selector.h"

using protocol::JLCommunication;

namespace {
class BadInputTest : public testing_support::BootedShellTest {};
}  // namespace

// Every action and key the shell knows, with payloads that are not what it expects: nothing
// crashes, and the main screen stays as it was.
TEST_F(BadInputTest, MalformedPayloadsOnEveryRouteChangeNothingShown) {
  std::string deep(200, '[');
  deep += std::string(200, ']');
  const std::string payloads[] = {"",         "{",   "[]",   "null", "{}", "[1,2,3]", "\"text\"", "1e999", "-1",
                                  deep,       "{\"progress\":\"110\"}", "[{\"struct_position\":\"99999,1,1,1\"}]",
                                  "{'state'='ok','key'={'scene'='recommendedGames','buttonId'=-5},'path'='../x.png'}",
                                  "\xff\xfe{\"user_state\":\"logged_in\",\"user_name\":\"\xc3\"}"};
  const std::string actions[] = {std::string(JLCommunication::J_ACTION_APP_STATUS), std::string(JLCommunication::J_ACTION_PAGE_DATA),
                                 std::string(JLCommunication::J_STATUS_USER_CENTER), std::string(JLCommunication::J_ACTION_EVENT_GAMEPAD),
                                 std::string(JLCommunication::GAME_DOWNLOAD_STATUS_ACTION), "unknown"};
  std::vector<std::string> keys{std::string(JLCommunication::GAMEPAD_KEY_EVENT_KEY), ""};
  for (const auto& [name, value] : JLCommunication::constants()) keys.emplace_back(value);
  for (const auto& action : actions) {
    for (const auto& key : keys) {
      for (const auto& data : payloads) fromHost(action, key, data);
    }
  }
  advance(2000);
  EXPECT_TRUE(app.isInitReady());
  EXPECT_EQ(focused(), std::vector<std::string>{"pageSelector"});
  EXPECT_EQ(app.tabStrip()->focusedButtonId, 3);
  EXPECT_EQ(app.flipper()->focusedPageId, 3);
}

// A layout of tens of thousands of overlapping cells, well under the message size limit: the
// page keeps a tile per cell of its grid at most and asks for those posters only.
TEST_F(BadInputTest, AHugeOverlappingLayoutBecomesAtMostOneTilePerCell) {
  std::string layout = "[";
  for (int i = 0; i < 33000; ++i) layout += std::string(i > 0 ? "," : "") + R"({"struct_position":"1,1,1,1"})";
  layout += "]";
  ASSERT_LT(layout.size(), 1u << 20);
  fromHost(JLCommunication::J_ACTION_PAGE_DATA, JLCommunication::J_DATA_TYPE_HOT, layout);
  const auto* page = static_cast<const pages::cellLayout*>(app.page(3));
  EXPECT_EQ(page->buttons.size(), 64u);
  const auto messages = sent();
  ASSERT_EQ(messages.size(), 1u);
  size_t receipts = 0;
  for (size_t at = messages[0].find("\"receipt\""); at != std::string::npos; at = messages[0].find("\"receipt\"", at + 1)) ++receipts;
  EXPECT_EQ(receipts, 64u);
}
