// The game detail through the shell: opened from a tile, its requests, the replies that fill it,
// the related games that open in the same screen, and back along the stack of opened details.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "games/game_info_layout.h"
#include "support/booted_shell.h"
#include "support/fake_video.h"
#include "widgets/cell_button.h"
#include "widgets/page_flipper.h"
#include "widgets/progress_bar.h"

namespace {

using C = protocol::JLCommunication;
using Names = std::vector<std::string>;

// One row of four 4 x 2 tiles, games 100 to 103.
std::string layout() {
  std::string out = "[";
  for (int i = 0; i < 4; ++i) {
    const std::string id = std::to_string(100 + i);
    if (i > 0) out += ",";
    out += R"({"struct_position":")" + std::to_string(1 + 4 * i) + ",1," + std::to_string(4 + 4 * i) + R"(,2","struct_name":"Game )" +
           id + R"(","app_id":")" + id + R"(","struct_onclick":"game_detail","struct_background":"demo://w/)" + id + R"(.jpg"})";
  }
  return out + "]";
}

std::string detailReply(const std::string& id, int state = 0, const std::string& video = "") {
  return R"({"state":"ok","game_info":{"app_id":")" + id + R"(","app_name":"Game )" + id +
         R"(","app_type":"Racing","app_size":"40MB","app_download":"12","app_lastmodify":"2014-12-19 15:37:40.0",)"
         R"("app_language":"English","app_version":"1.0","app_description":"A game.","app_state":)" +
         std::to_string(state) + R"(,"app_ctrltype":"a","app_platform":"fc","app_icon":"demo://p/)" + id +
         R"(.jpg","app_video_icon":"","app_video_url":")" + video + R"("}})";
}

// Related games of `id`: games first, first + 1 and first + 2.
std::string guessReply(const std::string& id, int first) {
  std::string list = "[";
  for (int i = 0; i < 3; ++i) {
    const std::string game = std::to_string(first + i);
    if (i > 0) list += ",";
    list += R"({"app_id":")" + game + R"(","struct_name":"Game )" + game +
            R"(","struct_onclick":"game_detail","struct_background":"demo://w/)" + game + R"(.jpg"})";
  }
  return R"({"guess_games":)" + list + R"(],"page_count":1,"app_id":")" + id + R"("})";
}

class GameDetailTest : public testing_support::BootedShellTest {
 protected:
  games::gameInfoLayout& detail() { return *app.gameDetail(); }
  bool has(const std::vector<std::string>& messages, const std::string& part) {
    return std::any_of(messages.begin(), messages.end(), [&](const std::string& m) { return m.find(part) != std::string::npos; });
  }
  // The main screen with one row of games, the first tile focused.
  void onFirstTile() {
    fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT, layout());
    press("down");
    sent();
  }
  // Opens the first tile's detail and lets the opening end.
  void openFirst() {
    onFirstTile();
    press("enter");
    advance(1000);  // the opening, and the enter block
  }
};

TEST_F(GameDetailTest, BuiltHiddenAndCentredAtStartUp) {
  ASSERT_NE(app.gameDetail(), nullptr);
  EXPECT_FALSE(detail().outerView->isVisible());
  EXPECT_EQ(detail().outerView->x(), 960);
  EXPECT_EQ(detail().outerView->y(), 540);
}

TEST_F(GameDetailTest, EnterOnATileOpensTheDetailWhichTheRepliesFill) {
  onFirstTile();
  press("enter");
  const auto out = sent();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_NE(out[0].find("page_game_detail"), std::string::npos);
  EXPECT_EQ(out[1], "{'action':'lua_request_gamedetail','key':'detail_games','data':{'app_id':'100'}}");
  EXPECT_EQ(out[2], "{'action':'lua_request_gamedetail','key':'guess_games','data':{'app_id':'100'}}");
  EXPECT_EQ(focused(), (Names{"gameInfoLayout"}));
  EXPECT_TRUE(detail().outerView->isVisible());
  EXPECT_TRUE(detail().isLoading);
  EXPECT_EQ(detail().gameId, "100");

  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, detailReply("100"));
  EXPECT_FALSE(detail().isLoading);
  EXPECT_EQ(detail().nameText->text(), "Game 100");
  const auto images = sent();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_TRUE(has(images, "demo://p/100.jpg?imageView2/2/h/256"));

  // The poster comes back by game id; a tile number does not reach it.
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA,
           "{'state'='ok','key'={'scene'='gameInfoLayout','buttonId'=100,'action'='loadImage'},'path'='p100.png'}");
  EXPECT_EQ(detail().downloadTile->posterImage, nullptr);
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA,
           "{'state'='ok','key'={'scene'='gameInfoLayout','buttonId'='100','action'='loadImage'},'path'='p100.png'}");
  ASSERT_NE(detail().downloadTile->posterImage, nullptr);

  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_GUESS, guessReply("100", 200));
  EXPECT_TRUE(detail().isGuessReady);
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA,
           "{'state'='ok','key'={'scene'='guess','buttonId'=1,'action'='loadImage'},'path'='g200.png'}");

  // Enter 300 ms after the one that opened the detail is dropped; a second later it downloads.
  advance(300);
  press("enter");
  EXPECT_FALSE(has(sent(), "game_download_start"));
  advance(700);
  press("enter");
  EXPECT_TRUE(has(sent(), "'key':game_download_start,'data':{'app_id':'100'}"));

  // Status records for this game reach the page; those of others do not.
  fromHost("game_download", "game_status", R"({"app_id":"101","state_code":7})");
  EXPECT_EQ(detail().gameState, 0);
  fromHost("game_download", "game_status", R"({"app_id":"100","state_code":"3","download_progress":"12%","download_speed":"1MB/s"})");
  EXPECT_EQ(detail().gameState, 3);
  EXPECT_EQ(detail().stateText->text(), "Downloading...\nClick to Pause");

  advance(1000);
  press("back");
  EXPECT_TRUE(has(sent(), "{'action':'lua_action_current_page','key':'','data':{'current_page':'page_main'}}"));
  EXPECT_EQ(focused(), (Names{"pageFlipper"}));
  advance(300);
  EXPECT_FALSE(detail().outerView->isVisible());
  EXPECT_TRUE(app.gameDetailStack().empty());
}

TEST_F(GameDetailTest, StaleAndFailedRepliesAndUnusableRecords) {
  onFirstTile();
  press("enter");
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, detailReply("101"));  // another game's
  EXPECT_TRUE(detail().isLoading);
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, R"({"state":"ok","game_info":{"app_id":"","app_name":"x"}})");
  EXPECT_TRUE(detail().isLoading);
  EXPECT_EQ(detail().nameText->text(), "");
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, R"({"state":"fail"})");
  EXPECT_TRUE(detail().isLoading);
  EXPECT_EQ(detail().loadingText->text(), widgets::popUpWindow::kErrorText);
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_GUESS, guessReply("101", 200));
  EXPECT_FALSE(detail().isGuessReady);
  // Enter waits for the record: the state shown may be another game's.
  advance(1000);
  press("enter");
  EXPECT_FALSE(has(sent(), "game_download_start"));
  // Back still leaves; the replies that come after it change nothing.
  press("back");
  EXPECT_EQ(focused(), (Names{"pageFlipper"}));
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, detailReply("100"));
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_GUESS, guessReply("100", 200));
  EXPECT_EQ(detail().nameText->text(), "");
  EXPECT_FALSE(detail().isGuessReady);
}

// An optional field that does not read is left out: the detail still opens and the status
// record still counts.
TEST_F(GameDetailTest, OptionalFieldsThatDoNotReadAreLeftOut) {
  for (const char* progress : {R"("")", R"("most")", R"({"p":5})", "true"}) {
    SCOPED_TRACE(progress);
    openFirst();
    std::string reply = detailReply("100", 3);
    reply.insert(reply.find(R"("app_name")"), std::string(R"("app_download_progress":)") + progress + ",");
    fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, reply);
    EXPECT_FALSE(detail().isLoading);
    EXPECT_EQ(detail().nameText->text(), "Game 100");
    EXPECT_EQ(detail().gameState, 3);
    fromHost("game_download", "game_status", R"({"app_id":"100","state_code":4,"download_progress":)" + std::string(progress) + "}");
    EXPECT_EQ(detail().gameState, 4);
    fromHost("game_download", "game_status", R"({"app_id":"100","state_code":"four","download_progress":"20%"})");
    EXPECT_EQ(detail().gameState, 4);
    EXPECT_EQ(detail().bar->progress, 20);
    press("back");
    advance(1000);
  }
}

// A opens B opens C from the related games; back, back, back: B, A, then the page flipper.
TEST_F(GameDetailTest, BackWalksTheStackOfOpenedDetails) {
  openFirst();
  const auto openRelated = [&](const std::string& id, int first) {
    fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, detailReply(id));
    fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_GUESS, guessReply(id, first));
    press("right");
    press("right");
    press("enter");  // the first related game
    advance(1000);
  };
  openRelated("100", 200);
  EXPECT_EQ(detail().gameId, "200");
  openRelated("200", 300);
  EXPECT_EQ(detail().gameId, "300");
  using R = shell::Shell::DetailRecord;
  EXPECT_EQ(app.gameDetailStack(), (std::vector<R>{{"100", "pageFlipper"}, {"200", "gameInfo"}, {"300", "gameInfo"}}));
  sent();

  press("back");
  EXPECT_EQ(detail().gameId, "200");
  EXPECT_TRUE(detail().isLoading);
  EXPECT_TRUE(has(sent(), "'key':'detail_games','data':{'app_id':'200'}"));
  advance(300);
  press("back");
  EXPECT_EQ(detail().gameId, "100");
  EXPECT_EQ(app.gameDetailStack(), (std::vector<R>{{"100", "pageFlipper"}}));
  EXPECT_EQ(focused(), (Names{"gameInfoLayout"}));
  advance(300);
  press("back");
  EXPECT_TRUE(app.gameDetailStack().empty());
  EXPECT_EQ(focused(), (Names{"pageFlipper"}));
  EXPECT_TRUE(has(sent(), "page_main"));
}

TEST_F(GameDetailTest, GameActionsBecomeHostRequests) {
  openFirst();
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, detailReply("100"));
  struct Row {
    int state;
    const char* key;
  };
  for (const Row& row : {Row{3, "game_download_pause"}, Row{4, "game_download_start"}, Row{6, "game_install"},
                         Row{7, "game_play"}, Row{8, "game_download_start"}}) {
    SCOPED_TRACE(row.key);
    detail().updateState(row.state);
    press("enter");
    advance(1000);
    EXPECT_TRUE(has(sent(), std::string("'key':") + row.key + ",'data':{'app_id':'100'}"));
  }
}

// The shell with a fake video platform in the engine's place.
class GameDetailVideoTest : public testing_support::StageTest {
 protected:
  testing_support::FakeVideoPlatform videos;
  testing_support::RecordingHost host;
  shell::Shell app{stage, host, &videos};
  void SetUp() override {
    fromHost(C::J_ACTION_APP_STATUS, C::J_STATUS_PRODUCT_LANGUAGE, "EN");
    fromHost(C::J_ACTION_APP_STATUS, C::J_STATUS_LOGIN_PROGRESS, R"({"progress":110})");
    fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT, layout());
  }
  void fromHost(std::string_view action, std::string_view key, std::string data) {
    app.javaEventHandler({std::string(action), std::string(key), std::move(data)});
  }
  void press(int code) {
    const std::string c = std::to_string(code);
    fromHost(C::J_ACTION_EVENT_GAMEPAD, C::GAMEPAD_KEY_EVENT_KEY, R"({"key_action":0,"key_code":)" + c + "}");
    fromHost(C::J_ACTION_EVENT_GAMEPAD, C::GAMEPAD_KEY_EVENT_KEY, R"({"key_action":1,"key_code":)" + c + "}");
  }
};

// Opening a related game stops the video at once and removes its view half a second later; the
// new game's video comes two seconds after its data.
TEST_F(GameDetailVideoTest, OpeningARelatedGameStopsTheVideo) {
  press(20);  // down, onto the first tile
  press(66);  // enter
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, detailReply("100", 0, "http://v.example/100.mp4"));
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_GUESS, guessReply("100", 200));
  advance(2000);
  auto* first = videos.last();
  ASSERT_NE(first, nullptr);
  videos.notify({"ready", std::nullopt, ""});
  EXPECT_EQ(first->calls.back(), "y 455");
  press(22);
  press(22);
  press(66);  // the first related game
  EXPECT_EQ(app.gameDetail()->gameId, "200");
  EXPECT_EQ(first->y, -1000);
  EXPECT_EQ(first->calls[first->calls.size() - 2], "pause");
  advance(499);
  EXPECT_TRUE(first->alive);
  advance(1);
  EXPECT_FALSE(first->alive);
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, detailReply("200", 0, "http://v.example/200.mp4"));
  advance(2000);
  ASSERT_NE(videos.last(), first);
  EXPECT_EQ(videos.last()->calls, std::vector<std::string>{"load http://v.example/200.mp4"});
}

// The first game's video is still loading when a related game is opened; its "ready" comes
// before the view's removal and must not bring it over the new game.
TEST_F(GameDetailVideoTest, TheFormerGamesVideoNeverPlaysOverTheNextGame) {
  press(20);
  press(66);
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, detailReply("100", 0, "http://v.example/100.mp4"));
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_GUESS, guessReply("100", 200));
  advance(2000);
  const auto first = videos.views.back();  // loading
  press(22);
  press(22);
  press(66);  // the first related game
  ASSERT_EQ(app.gameDetail()->gameId, "200");
  advance(300);
  first->calls.clear();
  first->onNotice({"ready", std::nullopt, ""});
  EXPECT_EQ(first->y, games::gameInfoLayout::kVideoHiddenY);
  EXPECT_EQ(first->calls, std::vector<std::string>{});
  EXPECT_FALSE(first->alive);
  EXPECT_FALSE(app.gameDetail()->isPlaying);
}

}  // namespace
