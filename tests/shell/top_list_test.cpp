#include <gtest/gtest.h>

#include "grids/paged_grid_panel.h"
#include "widgets/page_flipper.h"
#include "support/booted_shell.h"

using protocol::JLCommunication;

namespace {

// One server page of the top list: 32 games (or fewer) numbered from `first`.
std::string gameListJson(int first, int count) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) {
    const std::string id = std::to_string(first + i);
    if (i > 0) out += ",";
    // Download counts fall as ids rise, so the list is in ranking order: id 1 has 99999, id 33 has
    // 99967.
    out += R"({"app_id":")" + id + R"(","struct_name":"Game )" + id + R"(","struct_background":"demo://posters/)" + id +
           R"(_w.jpg","struct_download_cnt":")" + std::to_string(100000 - first - i) + R"(","struct_onclick":"game_detail"})";
  }
  return out + "]";
}

// Puts a backslash before quotes and backslashes so that a whole list can sit as a string value
// inside another JSON reply.
std::string escaped(const std::string& json) {
  std::string out;
  for (char c : json) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

class TopListTest : public testing_support::BootedShellTest {
 protected:
  void SetUp() override {
    BootedShellTest::SetUp();
    fromHost(JLCommunication::J_ACTION_PAGE_DATA, JLCommunication::J_DATA_TYPE_ALL_PEOPLE, gameListJson(1, 32));
    press("left");
    press("left");
    press("left");  // tab 6, through 2 and 1
    press("down");  // into the top list
    sent();
  }
  // Reading empties the record, so messages other than page requests are lost with each call.
  std::vector<std::string> pageRequests() {
    std::vector<std::string> out;
    for (const auto& m : sent()) {
      if (m.find(std::string(JLCommunication::L_REQUEST_ALL_THE_PEOPLE_DATA)) != std::string::npos) out.push_back(m);
    }
    return out;
  }
};

}  // namespace

TEST_F(TopListTest, IsThePaneOfPageSixAndAsksForTheNextServerPageAsTheFocusMovesDown) {
  auto* top = static_cast<grids::PagedGridPanel*>(app.page(6));
  ASSERT_EQ(app.flipper()->focusedPageId, 6);
  ASSERT_TRUE(top->isOnFocus);
  const size_t tiles = top->buttons.size();
  std::vector<std::string> requests;
  // Stops at the first request, so the test does not depend on how many rows down it comes; 12
  // presses are the limit.
  for (int i = 0; i < 12 && requests.empty(); ++i) {
    press("down");
    requests = pageRequests();
  }
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front(), "{'action':'" + std::string(JLCommunication::L_REQUEST_ALL_THE_PEOPLE_DATA) +
                                  "','key':'','data':{'page_count':'2','page_size':'32'}}");
  fromHost(JLCommunication::J_ACTION_PAGE_DATA, JLCommunication::J_ACTION_ALL_THE_PEOPLE_DATA,
           R"({"page_count":2,"allthepeople_games":")" + escaped(gameListJson(33, 32)) + R"("})");
  EXPECT_EQ(top->buttons.size(), tiles);  // the pool of tiles never grows
}

TEST_F(TopListTest, EnterOnAGameOpensItsDetailAndBackReturnsHere) {
  press("right");  // the second game
  press("enter");
  const auto out = sent();
  ASSERT_GE(out.size(), 2u);
  EXPECT_NE(out[1].find("'key':'detail_games','data':{'app_id':'2'}"), std::string::npos);
  // The record keeps the game's id and the component that had the focus, which back returns to.
  EXPECT_EQ(app.gameDetailStack(), (std::vector<shell::Shell::DetailRecord>{{"2", "pageFlipper"}}));
  // Lets the 300 ms opening transition finish before back is pressed.
  advance(300);
  press("back");
  EXPECT_TRUE(app.flipper()->isOnFocus);
  EXPECT_TRUE(app.page(6)->isOnFocus);
}
