// The box's games through the shell: page 2 lists the installed games and starts them, its
// button opens the game manager, the manager opens the options menu, the menu's choices become
// host requests, a detail opened from it returns there, and error 10 or 11 opens the warning
// over whatever is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/device_manager.h"
#include "games/game_info_layout.h"
#include "games/game_manager.h"
#include "games/game_management_panel.h"
#include "games/game_options.h"
#include "games/no_space_warning.h"
#include "pages/my_games_layout.h"
#include "shell/features/device_manager.h"
#include "shell/features/game_management.h"
#include "shell/shell.h"
#include "games/canvas_bounds.h"
#include "support/draw_order.h"
#include "support/fake_video.h"
#include "support/keys.h"
#include "support/recording_host.h"
#include "support/stage_fixture.h"
#include "widgets/cell_button.h"
#include "widgets/page_flipper.h"
#include "widgets/static_button.h"

namespace {

using C = protocol::JLCommunication;
using Names = std::vector<std::string>;
using testing_support::drawOrder;

// Games `first` to `last` as the host lists them, in state `state`.
std::string gameList(int first, int last, int state) {
  std::string out = "[";
  for (int n = first; n <= last; ++n) {
    const std::string id = std::to_string(n);
    if (n > first) out += ",";
    out += R"({"app_id":")" + id + R"(","struct_name":"Game )" + id + R"(","struct_background":"demo://w/)" + id +
           R"(.jpg","struct_onclick":"game_detail","struct_position":")" + std::to_string(n - first + 1) + R"(","app_state":)" +
           std::to_string(state) + "}";
  }
  return out + "]";
}

std::string myGames(const std::string& list, int downloading) {
  return R"({"state":"ok","installed_game":)" + list + R"(,"to_be_update_count":0,"to_be_installed_count":"1","paused_count":0,)"
         R"("downloading_count":)" + std::to_string(downloading) + "}";
}

std::string detailReply(const std::string& id) {
  return R"({"state":"ok","game_info":{"app_id":")" + id + R"(","app_name":"Game )" + id +
         R"(","app_state":7,"app_icon":"demo://p/)" + id + R"(.jpg","app_video_icon":"","app_video_url":"http://v.example/)" + id +
         R"(.mp4"}})";
}

class GameManagementTest : public testing_support::StageTest {
 protected:
  testing_support::FakeVideoPlatform videos;
  testing_support::RecordingHost host;
  shell::Shell app{stage, host, &videos};

  void SetUp() override { boot("EN"); }
  void boot(const std::string& lang) {
    fromHost(C::J_ACTION_APP_STATUS, C::J_STATUS_PRODUCT_LANGUAGE, lang);
    fromHost(C::J_ACTION_APP_STATUS, C::J_STATUS_LOGIN_PROGRESS, R"({"progress":110})");
    host.take();
  }
  void fromHost(std::string_view action, std::string_view key, std::string data) {
    app.javaEventHandler({std::string(action), std::string(key), std::move(data)});
  }
  void press(std::string_view name, int times = 1) {
    static const std::pair<const char*, int> kCodes[] = {{"up", 19},    {"down", 20}, {"left", 21},      {"right", 22},
                                                         {"enter", 66}, {"back", 4},  {"button_x", 99}, {"button_y", 100}};
    for (int i = 0; i < times; ++i) {
      for (const auto& [n, code] : kCodes) {
        if (name != n) continue;
        const std::string c = std::to_string(code);
        fromHost(C::J_ACTION_EVENT_GAMEPAD, C::GAMEPAD_KEY_EVENT_KEY, R"({"key_action":0,"key_code":)" + c + "}");
        fromHost(C::J_ACTION_EVENT_GAMEPAD, C::GAMEPAD_KEY_EVENT_KEY, R"({"key_action":1,"key_code":)" + c + "}");
      }
    }
    advance(350);  // past any transition the key started
  }
  // What the UI sent, but the empty poster requests that the my games grid makes on every focus
  // move while it has nothing to ask for.
  Names sent() {
    Names out;
    for (auto& m : host.take()) {
      if (m != "{'action':'lua_request_image','key':loadImage,'data':[]}") out.push_back(std::move(m));
    }
    return out;
  }
  Names focused() const {
    Names out;
    for (const auto& [name, on] : app.focusStates()) {
      if (on) out.push_back(name);
    }
    return out;
  }
  static bool has(const Names& messages, const std::string& part) {
    return std::any_of(messages.begin(), messages.end(), [&](const std::string& m) { return m.find(part) != std::string::npos; });
  }
  shell::GameManagementFeature& feature() { return *app.feature<shell::GameManagementFeature>(); }
  pages::myGamesLayout& page() { return *feature().myGames(); }
  games::gameManager& manager() { return *feature().manager(); }
  games::gameOptions& options() { return *feature().options(); }
  games::noSpaceWarning& warning() { return *feature().warning(); }

  // Page 2 with installed games 1 to 3, the focus on its grid.
  void onMyGames() {
    press("left");  // tab 2
    fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_MYGAMES, myGames(gameList(1, 3, 7), 2));
    press("down");
    sent();
  }
  // The game manager open with games 10 to 13 in state `state`.
  void inManager(int state) {
    onMyGames();
    press("right", 3);  // along the first row to the button
    press("enter");
    fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_GAME_MANAGEMENT, gameList(10, 13, state));
    sent();
  }
  // Game 10's detail opened from its options menu, its preview playing.
  void openDetailWithVideo() {
    inManager(7);
    press("enter");
    press("right");  // Game Info
    press("enter");
    fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, detailReply("10"));
    advance(2000);
    if (videos.last() != nullptr) videos.notify({"ready", std::nullopt, ""});
  }
};

TEST_F(GameManagementTest, PageTwoListsTheInstalledGamesAndStartsThem) {
  EXPECT_EQ(app.page(2), feature().myGames());
  press("left");
  EXPECT_TRUE(has(sent(), "'key':installed_games"));
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_MYGAMES, myGames(gameList(1, 3, 7), 2));
  EXPECT_TRUE(page().grid().view->isVisible());
  EXPECT_EQ(page().managerButton().status->text(), "2 games downloading\n1 games to Install\n");
  // Their posters come back by scene and tile number.
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA,
           "{'state'='ok','key'={'scene'='myGames','buttonId'=2,'action'='loadImage'},'path'='w2.png'}");
  EXPECT_NE(page().grid().tileNumber(2)->posterImage, nullptr);

  press("down");  // from the tabs: the grid's first game, and a fresh list asked for
  EXPECT_EQ(page().focusedPart(), pages::myGamesLayout::Part::grid);
  EXPECT_TRUE(has(sent(), "'key':installed_games"));
  press("enter");
  EXPECT_EQ(sent(), Names{"{'action':'lua_request_download','key':game_play,'data':{'app_id':'1'}}"});
}

TEST_F(GameManagementTest, TheTabsForgetTheButtonThePageHadLast) {
  onMyGames();
  press("right", 3);
  ASSERT_EQ(page().focusedPart(), pages::myGamesLayout::Part::managerButton);
  press("up");  // to the tabs: the page remembers the button
  EXPECT_EQ(page().recentFocus, pages::myGamesLayout::Part::managerButton);
  press("down");
  EXPECT_EQ(page().focusedPart(), pages::myGamesLayout::Part::grid);
}

TEST_F(GameManagementTest, TheButtonOpensTheManagerAndBackClosesIt) {
  onMyGames();
  press("right", 3);
  press("enter");
  const Names opened = sent();
  EXPECT_EQ(opened, (Names{"{'action':'lua_request_my_game','key':game_management,'data':''}",
                           "{'action':'lua_action_current_page','key':'','data':{'current_page':'page_game_management'}}",
                           "{'action':'lua_action_current_page','key':'','data':{'current_page':'page_game_management'}}"}));
  EXPECT_EQ(focused(), Names{"gameManager"});
  EXPECT_TRUE(manager().outerView->isVisible());

  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_GAME_MANAGEMENT, gameList(10, 13, 3));
  EXPECT_TRUE(manager().hasData);
  EXPECT_TRUE(has(sent(), R"("scene":"gameManager")"));
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA,
           "{'state'='ok','key'={'scene'='gameManager','buttonId'=3,'action'='loadImage'},'path'='w12.png'}");
  EXPECT_NE(manager().grid().tile(3)->posterImage, nullptr);
  // Status records keep its tiles current.
  fromHost(C::GAME_DOWNLOAD_STATUS_ACTION, "", R"({"app_id":"11","state_code":4,"download_progress":"60%"})");
  EXPECT_EQ(manager().grid().tile(2)->cornerText->text(), "Paused");

  press("back");  // the page takes the focus again, and asks for the installed games as it does
  EXPECT_EQ(sent(), (Names{"{'action':'lua_request_my_game','key':installed_games,'data':''}",
                           "{'action':'lua_action_current_page','key':'','data':{'current_page':'page_main'}}"}));
  EXPECT_FALSE(manager().outerView->isVisible());
  EXPECT_EQ(focused(), Names{"pageFlipper"});
  EXPECT_EQ(page().focusedPart(), pages::myGamesLayout::Part::managerButton);
}

TEST_F(GameManagementTest, TheOptionsMenuTurnsEachChoiceIntoARequestAndCloses) {
  inManager(7);
  press("enter");
  EXPECT_EQ(focused(), Names{"gameOptions"});
  EXPECT_EQ(options().currentAppId, "10");
  EXPECT_EQ(options().currentButtonNames, (std::vector<std::string_view>{"start", "detail", "uninstall"}));
  press("left");  // wraps to uninstall
  press("enter");
  EXPECT_EQ(sent(), (Names{"{'action':'lua_request_download','key':game_uninstall,'data':{'app_id':'10'}}",
                           "{'action':'lua_request_my_game','key':game_management,'data':''}"}));
  EXPECT_EQ(focused(), Names{"gameManager"});
  EXPECT_FALSE(options().outerView->isVisible());

  // The refreshed list without game 10: its tile goes, the others stay.
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_GAME_MANAGEMENT, gameList(11, 13, 7));
  EXPECT_FALSE(manager().grid().tile(4)->view->isVisible());

  // Each state's choices and their keys.
  struct Row {
    int state;
    int rights;
    const char* key;
  };
  const Row rows[] = {{7, 0, "game_play"},          {6, 0, "game_install"},       {3, 0, "game_download_pause"},
                      {4, 0, "game_download_start"}, {8, 1, "game_download_start"}, {1, 1, "game_download_cancel"},
                      {5, 0, "game_unzip_cancel"}};
  for (const Row& row : rows) {
    fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_GAME_MANAGEMENT, gameList(20, 20, row.state));
    sent();
    press("enter");
    press("right", row.rights);
    press("enter");
    const Names out = sent();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), std::string("{'action':'lua_request_download','key':") + row.key + ",'data':{'app_id':'20'}}");
    EXPECT_EQ(focused(), Names{"gameManager"});
  }
  // Back alone closes the menu too, and the list is asked for again.
  press("enter");
  press("back");
  EXPECT_EQ(sent(), Names{"{'action':'lua_request_my_game','key':game_management,'data':''}"});
}

TEST_F(GameManagementTest, ADetailOpenedFromTheMenuReturnsToTheManager) {
  inManager(7);
  press("enter");
  press("right");  // Game Info
  press("enter");
  const Names out = sent();
  EXPECT_TRUE(has(out, "page_game_detail"));
  EXPECT_TRUE(has(out, "'key':'detail_games','data':{'app_id':'10'}"));
  EXPECT_EQ(app.gameDetailStack().back().prevPanel, "gameOptions");
  // The detail takes the keys over the manager beneath it, and is drawn above it.
  EXPECT_EQ(focused(), (Names{"gameInfoLayout", "gameManager"}));
  EXPECT_GT(drawOrder(stage.root(), app.gameDetail()->outerView.get()), drawOrder(stage.root(), manager().outerView.get()));

  advance(1000);
  press("back");
  EXPECT_EQ(sent(), (Names{"{'action':'lua_request_my_game','key':game_management,'data':''}",
                           "{'action':'lua_action_current_page','key':'','data':{'current_page':'page_game_management'}}"}));
  EXPECT_EQ(focused(), Names{"gameManager"});
  EXPECT_FALSE(app.gameDetail()->outerView->isVisible());
}

TEST_F(GameManagementTest, NoSpaceOpensTheWarningOverWhateverIsShown) {
  inManager(3);
  fromHost(C::GAME_DOWNLOAD_STATUS_ACTION, "",
           R"({"app_id":"10","state_code":4,"error_state":11,"need_Space":"1.1GB","download_progress":"99%"})");
  advance(350);
  EXPECT_TRUE(warning().outerView->isVisible());
  EXPECT_EQ(warning().body->text(), "1.1GB more space required for unzipping.");
  EXPECT_EQ(focused(), (Names{"noSpaceWarning", "gameManager"}));
  // The same record still reaches the manager.
  EXPECT_EQ(manager().grid().tile(1)->cornerText->text(), "Paused");
  press("left");
  EXPECT_EQ(manager().grid().focusedButton, manager().grid().tile(1));
  press("enter");
  EXPECT_FALSE(warning().outerView->isVisible());
  EXPECT_EQ(focused(), Names{"gameManager"});
  press("right");  // the keys are the manager's again
  EXPECT_EQ(manager().grid().focusedButton, manager().grid().tile(2));
}

TEST_F(GameManagementTest, ClosingTheWarningOverTheDetailPlaysItsVideoAgain) {
  openDetailWithVideo();
  ASSERT_NE(videos.last(), nullptr);

  fromHost(C::GAME_DOWNLOAD_STATUS_ACTION, "", R"({"app_id":"10","state_code":0,"error_state":10,"need_Space":"350MB"})");
  advance(350);
  EXPECT_EQ(focused().front(), "noSpaceWarning");
  EXPECT_EQ(warning().body->text(), "350MB more space required for downloading.");
  EXPECT_EQ(videos.last()->y, -1000);  // the detail hid its video beneath the warning
  EXPECT_GT(drawOrder(stage.root(), warning().outerView.get()), drawOrder(stage.root(), app.gameDetail()->outerView.get()));
  press("back");
  EXPECT_EQ(videos.last()->calls.back(), "y 455");
  EXPECT_EQ(focused().front(), "gameInfoLayout");
}

// One status record is decoded once and reaches its three receivers: the warning, the detail of
// the game and the manager's tile.
TEST_F(GameManagementTest, OneStatusIsDecodedOnceForTheWarningTheDetailAndTheManager) {
  openDetailWithVideo();
  const std::size_t decodes = app.hostMessages().decodeCount();
  fromHost(C::GAME_DOWNLOAD_STATUS_ACTION, "10", R"({"app_id":"10","state_code":4,"error_state":10,"need_Space":"2 GB"})");
  EXPECT_EQ(app.hostMessages().decodeCount(), decodes + 1);
  advance(350);
  EXPECT_TRUE(warning().outerView->isVisible());
  EXPECT_EQ(app.gameDetail()->stateText->text(), "Paused...\nClick to resume");
  EXPECT_EQ(manager().grid().tile(1)->cornerText->text(), "Paused");

  // A record that does not decode is decoded once too, and changes none of them.
  press("back");
  const std::size_t before = app.hostMessages().decodeCount();
  fromHost(C::GAME_DOWNLOAD_STATUS_ACTION, "10", R"({"app_id":"10","state_code":3,"error_state":11)");
  EXPECT_EQ(app.hostMessages().decodeCount(), before + 1);
  advance(350);
  EXPECT_FALSE(warning().outerView->isVisible());
  EXPECT_EQ(app.gameDetail()->stateText->text(), "Paused...\nClick to resume");
  EXPECT_EQ(manager().grid().tile(1)->cornerText->text(), "Paused");
}

// The video is drawn above everything: a warning about another game, or one that comes before
// the video is ready, must not lie beneath it.
TEST_F(GameManagementTest, TheVideoStaysBehindTheWarningUntilItCloses) {
  openDetailWithVideo();
  ASSERT_NE(videos.last(), nullptr);
  ASSERT_EQ(videos.last()->y, games::gameInfoLayout::kVideoShownY);
  // Error 10 of another game, downloading meanwhile.
  fromHost(C::GAME_DOWNLOAD_STATUS_ACTION, "", R"({"app_id":"99","state_code":0,"error_state":10,"need_Space":"1 GB"})");
  EXPECT_EQ(videos.last()->y, -1000);
  advance(350);
  press("enter");
  EXPECT_EQ(videos.last()->y, games::gameInfoLayout::kVideoShownY);

  // The next game's video becomes ready while the warning is open: it waits for the warning.
  advance(1000);
  press("back");
  press("enter");
  press("right");
  press("enter");
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, detailReply("10"));
  fromHost(C::GAME_DOWNLOAD_STATUS_ACTION, "", R"({"app_id":"99","state_code":0,"error_state":11,"need_Space":"1 GB"})");
  advance(2000);
  videos.notify({"ready", std::nullopt, ""});
  EXPECT_NE(videos.last()->y, games::gameInfoLayout::kVideoShownY);
  press("enter");
  EXPECT_EQ(videos.last()->y, games::gameInfoLayout::kVideoShownY);
}

// The manager's three rows of games stand whole below the header and above the footer's key
// hints, which the shell draws above every screen.
TEST_F(GameManagementTest, TheManagersRowsStandBetweenTheHeaderAndTheFooterHints) {
  using games_testing::canvasBox;
  onMyGames();
  press("right", 3);
  press("enter");
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_GAME_MANAGEMENT, gameList(10, 21, 7));
  const auto named = [&](const engine::Group& in, std::string_view name) -> const engine::DisplayObject* {
    for (size_t i = 0; i < in.numChildren(); ++i) {
      if (in.child(i).name() == name) return &in.child(i);
    }
    return nullptr;
  };
  const auto* chrome = dynamic_cast<const engine::Group*>(named(stage.root(), "chrome"));
  ASSERT_NE(chrome, nullptr);
  const auto* footer = dynamic_cast<const engine::Group*>(named(*chrome, "footer"));
  const auto* logo = named(*chrome, "headerLogo");
  ASSERT_TRUE(footer != nullptr && logo != nullptr);
  double hintsTop = engine::Stage::kHeight;
  for (size_t i = 0; i < footer->numChildren(); ++i) {
    const auto* hint = dynamic_cast<const engine::Image*>(&footer->child(i));
    if (hint != nullptr && hint->source().frame >= 1 && hint->source().frame <= 4) hintsTop = std::min(hintsTop, canvasBox(*hint).y);
  }
  ASSERT_LT(hintsTop, engine::Stage::kHeight);
  // The tiles' window: the grid's content clip (the focused tile has room beyond it).
  const engine::Bounds window = games_testing::windowOf(*manager().grid().scrollView->parent());
  EXPECT_LE(window.bottom(), hintsTop);
  EXPECT_GE(window.y, canvasBox(*logo).bottom());
  for (int n = 1; n <= 12; ++n) {
    if (manager().grid().tile(n) == manager().grid().focusedButton) continue;  // zoomed, in the room beyond the window
    const engine::Bounds tile = canvasBox(*manager().grid().tile(n)->posterBorder);
    EXPECT_TRUE(games_testing::within(tile, window)) << "tile " << n;
    EXPECT_LT(tile.bottom(), hintsTop) << "tile " << n;
  }
}

// Y opens the device manager over the game manager: drawn above it, taking the keys, and back
// gives them to the manager again.
TEST_F(GameManagementTest, TheDeviceManagerOpensAboveTheManager) {
  inManager(7);
  press("button_y");
  auto* devices = app.feature<shell::DeviceManagerFeature>()->screen();
  ASSERT_NE(devices, nullptr);
  EXPECT_EQ(focused(), (Names{"deviceManager", "gameManager"}));
  const int devicesAt = drawOrder(stage.root(), devices->outerView.get());
  EXPECT_GT(devicesAt, drawOrder(stage.root(), manager().outerView.get()));
  EXPECT_GT(devicesAt, drawOrder(stage.root(), options().outerView.get()));
  press("back");
  EXPECT_EQ(focused(), Names{"gameManager"});
}

TEST_F(GameManagementTest, TheTextsFollowTheLanguage) {
  shell::Shell chinese{stage, host, &videos};
  chinese.javaEventHandler({std::string(C::J_ACTION_APP_STATUS), std::string(C::J_STATUS_PRODUCT_LANGUAGE), "CHN"});
  chinese.javaEventHandler({std::string(C::J_ACTION_APP_STATUS), std::string(C::J_STATUS_LOGIN_PROGRESS), R"({"progress":110})"});
  auto& f = *chinese.feature<shell::GameManagementFeature>();
  EXPECT_EQ(f.myGames()->managerButton().caption->text(), "管理游戏");
  EXPECT_EQ(f.manager()->noGameNotice->text(), "一个游戏都没有，什么都管不了！");
  EXPECT_EQ(f.warning()->title->text(), "存储空间不足！");
  EXPECT_EQ(f.options()->button("start")->caption->text(), "启动游戏");
}

}  // namespace
