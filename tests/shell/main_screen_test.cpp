#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "grids/paged_grid_panel.h"
#include "pages/cell_layout.h"
#include "pages/my_games_layout.h"
#include "search/search_layout.h"
#include "shell/features/search.h"
#include "support/booted_shell.h"
#include "widgets/shown_area.h"
#include "widgets/page_flipper.h"
#include "widgets/page_selector.h"
#include "widgets/top_selector.h"

using protocol::JLCommunication;
using Names = std::vector<std::string>;

namespace {

// A full 16 x 4 layout: four 4 x 2 tiles on top, sixteen 1 x 2 portrait tiles below.
std::string fullLayout() {
  std::string out = "[";
  int id = 100;
  auto cell = [&](int l, int t, int r, int b) {
    if (out.size() > 1) out += ",";
    out += R"({"struct_position":")" + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
           std::to_string(b) + R"(","struct_name":"Game )" + std::to_string(id) + R"(","app_id":")" + std::to_string(id) +
           R"(","struct_onclick":"game_detail","struct_display":"demo://p/)" + std::to_string(id) +
           R"(.jpg","struct_background":"demo://w/)" + std::to_string(id) + R"(.jpg"})";
    ++id;
  };
  for (int c = 1; c <= 13; c += 4) cell(c, 1, c + 3, 2);
  for (int c = 1; c <= 16; ++c) cell(c, 3, c, 4);
  return out + "]";
}

class MainScreenTest : public testing_support::BootedShellTest {};

// The first object of the name in the tree under `object`, depth first.
const engine::DisplayObject* named(const engine::DisplayObject& object, const std::string& name) {
  if (object.name() == name) return &object;
  if (const auto* group = dynamic_cast<const engine::Group*>(&object)) {
    for (const auto& child : group->children()) {
      if (const auto* found = named(*child, name)) return found;
    }
  }
  return nullptr;
}

// The canvas rectangle an object covers.
engine::Bounds onCanvas(const engine::DisplayObject& object) {
  const engine::Bounds box = object.localBounds();
  const engine::Point a = object.worldTransform().apply({box.x, box.y});
  const engine::Point b = object.worldTransform().apply({box.right(), box.bottom()});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// A 4:3 screen: the letterboxed canvas leaves 180 rows above and below it.
class TallScreenTest : public testing_support::BootedShellTest {
 protected:
  static constexpr engine::Bounds kTall{0, -180, 1920, 1440};
  void SetUp() override {
    stage.setScreen(kTall);
    BootedShellTest::SetUp();
  }
};

}  // namespace

TEST_F(TallScreenTest, TheFooterStandsOnTheScreensBottomEdgeBelowTheCanvas) {
  const auto* footer = named(stage.root(), "footer");
  ASSERT_NE(footer, nullptr);
  const auto& shade = dynamic_cast<const engine::Group&>(*footer).child(0);
  // The shade's bottom on the screen's bottom edge, and the background over the whole screen,
  // the bands around the canvas too.
  const auto check = [&](const engine::Bounds& screen) {
    EXPECT_DOUBLE_EQ(onCanvas(shade).bottom(), screen.bottom());
    EXPECT_DOUBLE_EQ(onCanvas(shade).height, 168);
    EXPECT_DOUBLE_EQ(onCanvas(*app.gamepadIndicator()->view).bottom(), screen.bottom() - 56 + 32);
    const engine::Bounds background = onCanvas(*named(stage.root(), "backgroundImage"));
    EXPECT_DOUBLE_EQ(background.y, screen.y);
    EXPECT_DOUBLE_EQ(background.bottom(), screen.bottom());
    EXPECT_DOUBLE_EQ(background.width, 1920);
  };
  check(kTall);
  EXPECT_DOUBLE_EQ(onCanvas(shade).bottom(), 1260);  // below the canvas's bottom edge

  // The window changes shape: the footer follows the edge; a 16:9 screen puts it on the canvas's.
  stage.setScreen({0, 0, 1920, 1080});
  check({0, 0, 1920, 1080});
  stage.setScreen({0, -60, 1920, 1200});
  check({0, -60, 1920, 1200});
}

TEST_F(MainScreenTest, StartsOnTheTabStripWithPageThreeShown) {
  EXPECT_EQ(focused(), Names{"pageSelector"});
  EXPECT_EQ(app.tabStrip()->focusedButtonId, 3);
  EXPECT_EQ(app.flipper()->focusedPageId, 3);
  EXPECT_EQ(app.flipper()->scrollView->x(), -3840);
}

TEST_F(MainScreenTest, ArrowsMoveTheFocusBetweenStripsAndPages) {
  using C = JLCommunication;
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT, fullLayout());
  sent();
  press("down");
  EXPECT_EQ(focused(), Names{"pageFlipper"});
  press("up");  // the page's top row gives the focus back to the tab strip
  EXPECT_EQ(focused(), Names{"pageSelector"});
  press("up");
  EXPECT_EQ(focused(), Names{"topSelector"});
  press("right");
  press("down");
  EXPECT_EQ(focused(), Names{"pageSelector"});
  for (const auto& message : sent()) {  // moving around asks for nothing but the shown page's posters
    EXPECT_EQ(message.rfind("{'action':'lua_request_image'", 0), 0u) << message;
  }
}

TEST_F(MainScreenTest, TabsFlipPagesAndTheMyGamesTabAsksForInstalledGames) {
  press("left");
  EXPECT_EQ(app.flipper()->focusedPageId, 2);
  // The page asks its grid's posters as it becomes current (none yet: an empty list), then the
  // tab strip asks for the installed games.
  EXPECT_EQ(sent(), (Names{"{'action':'lua_request_image','key':loadImage,'data':[]}",
                           "{'action':'lua_request_my_game','key':installed_games,'data':''}"}));
  press("left");
  press("left");  // wraps from tab 1 to tab 6
  EXPECT_EQ(app.tabStrip()->focusedButtonId, 6);
  EXPECT_EQ(app.flipper()->focusedPageId, 6);
}

TEST_F(MainScreenTest, LeavingAPageSidewaysFlipsAndMovesTheTab) {
  using C = JLCommunication;
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT, fullLayout());
  press("down");
  for (int i = 0; i < 4; ++i) press("right");  // along the top row to column 16, then off the page
  EXPECT_EQ(app.flipper()->focusedPageId, 4);
  EXPECT_EQ(app.tabStrip()->focusedButtonId, 4);
  EXPECT_EQ(focused(), Names{"pageFlipper"});
}

TEST_F(MainScreenTest, TheRecommendedLayoutAsksForItsPostersAtOnceTheOthersWhenShown) {
  using C = JLCommunication;
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_REMOTE, fullLayout());
  EXPECT_TRUE(sent().empty());
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT, fullLayout());
  const auto messages = sent();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("{'action':'lua_request_image','key':loadImage,'data':[", 0), 0u);
  EXPECT_NE(messages[0].find(R"("request":"demo://w/100.jpg?imageView2/2/h/256")"), std::string::npos);
  EXPECT_NE(messages[0].find(R"("scene":"recommendedGames")"), std::string::npos);
  press("right");  // tab 4: the remote page becomes current and asks for its posters
  const auto remote = sent();
  ASSERT_EQ(remote.size(), 1u);
  EXPECT_NE(remote[0].find(R"("scene":"remoteGames")"), std::string::npos);
}

TEST_F(MainScreenTest, AnEmptyLayoutStillSendsItsImageRequestListEmpty) {
  using C = JLCommunication;
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT, "[]");
  EXPECT_EQ(sent(), Names{"{'action':'lua_request_image','key':loadImage,'data':[]}"});
  press("right");
  EXPECT_TRUE(sent().empty());  // page 4 has no layout yet: it has no list to send
}

TEST_F(MainScreenTest, ImageRepliesReachTheTileOfTheirSceneAndNumber) {
  using C = JLCommunication;
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT, fullLayout());
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA,
           "{'state'='ok','key'={'scene'='recommendedGames','buttonId'=2,'action'='loadImage'},'path'='p101.png'}");
  auto* page = static_cast<pages::cellLayout*>(app.page(3));
  const auto* poster = page->tileNumber(2)->posterImage;  // tile 2 shows the layout's second record
  ASSERT_NE(poster, nullptr);
  EXPECT_EQ(page->tileNumber(2)->appId, "101");
  EXPECT_EQ(poster->source().file, "p101.png");
  EXPECT_EQ(poster->source().folder, engine::Folder::documents);
  for (const char* ignored : {"{'state'='ok','key'={'scene'='nowhere','buttonId'=1,'action'='loadImage'},'path'='x.png'}",
                              "{'state'='fail','key'={'scene'='recommendedGames','buttonId'=3,'action'='loadImage'},'path'='x.png'}",
                              "{'state'='ok','key'={'scene'='recommendedGames','buttonId'=0,'action'='loadImage'},'path'='x.png'}"}) {
    fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA, ignored);
  }
  for (const auto& tile : page->buttons) {
    if (tile.get() != page->tileNumber(2)) {
      EXPECT_EQ(tile->posterImage, nullptr) << tile->appId;
    }
  }
}

TEST_F(MainScreenTest, UserStateLogsTheTopStripInAndOut) {
  using C = JLCommunication;
  fromHost(C::J_STATUS_USER_CENTER, C::J_STATUS_USER_INFO,
           R"({"user_state":"logged_in","user_name":"Mira Stone","user_icon":"icon7"})");
  EXPECT_EQ(app.topStrip()->userName, "Mira Stone");
  fromHost(C::J_STATUS_USER_CENTER, C::J_STATUS_USER_INFO, R"({"user_state":"logged_out"})");
  EXPECT_EQ(app.topStrip()->userName, std::nullopt);
  press("up");
  press("up");  // the top strip's user button asks for the user centre
  press("enter");
  EXPECT_EQ(sent(), Names{"{'action':'" + std::string(JLCommunication::L_REQUEST_USER_CENTER) + "','key':'','data':''}"});
}

TEST_F(MainScreenTest, BackOnTheMainScreenSendsNothingAndChangesNothing) {
  for (int i = 0; i < 2; ++i) {
    press("back");
    press("down");
  }
  press("back");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(app.flipper()->focusedPageId, 3);
}

TEST_F(MainScreenTest, APagesImageRequestListLeavesAsOneExactMessage) {
  using C = JLCommunication;
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT,
           R"([{"struct_position":"1,1,4,2","struct_background":"demo://w/1.jpg","struct_display":"demo://p/1.jpg"},)"
           R"({"struct_position":"5,1,5,2","struct_background":"demo://w/2.jpg","struct_display":"demo://p/2.jpg"}])");
  EXPECT_EQ(sent(), Names{"{'action':'lua_request_image','key':loadImage,'data':["
                          R"({"receipt":{"action":"loadImage","buttonId":1,"scene":"recommendedGames"},)"
                          R"("request":"demo://w/1.jpg?imageView2/2/h/256"},)"
                          R"({"receipt":{"action":"loadImage","buttonId":2,"scene":"recommendedGames"},)"
                          R"("request":"demo://p/2.jpg?imageView2/2/h/256"}]})"});
  // A page event that claims to ask for images without a request list sends nothing.
  app.page(3)->report(widgets::events::javaLoadImage, engine::Value::List{});
  EXPECT_TRUE(sent().empty());
}

TEST_F(MainScreenTest, TheDevelopmentKeySourceFeedsTheDispatchWhenEnabled) {
  const engine::KeyboardInput down{engine::keycode::down, true, false};
  app.onKeyboard(down);  // off by default
  EXPECT_EQ(focused(), Names{"pageSelector"});
  app.setDevKeys(true);
  app.onKeyboard({engine::keycode::down, false, false});  // key-up: ignored
  EXPECT_EQ(focused(), Names{"pageSelector"});
  app.onKeyboard(down);
  EXPECT_EQ(focused(), Names{"pageFlipper"});
  app.onKeyboard({engine::keycode::up, true, false});
  EXPECT_EQ(focused(), Names{"pageSelector"});
  // No repeat: a held key acts once.
  advance(2000);
  EXPECT_EQ(focused(), Names{"pageSelector"});
}

TEST_F(MainScreenTest, AMisspeltKeyNameFailsTheTestAndPressesNothing) {
  EXPECT_NONFATAL_FAILURE(press("rigth"), "no key is named \"rigth\"");
  EXPECT_EQ(app.tabStrip()->focusedButtonId, 3);
  press("right");
  EXPECT_EQ(app.tabStrip()->focusedButtonId, 4);
}

namespace {

// Games for the grids: names of every length, from a word to one no tile holds.
model::GameList someGames(int count) {
  model::GameList list;
  for (int n = 1; n <= count; ++n) {
    model::GameEntry game;
    game.appId = std::to_string(n);
    game.name = std::string(static_cast<size_t>(n % 5 * 6 + 2), 'W');
    game.background = "demo://w/" + game.appId + ".jpg";
    game.icon = "demo://i/" + game.appId + ".jpg";
    game.platform = "FC";
    game.ctrlType = "s";
    game.onClick = "game_detail";
    game.downloadCount = std::to_string(1000 * n);
    list.push_back(std::move(game));
  }
  return list;
}

}  // namespace

// Wherever the focus goes on a grid of the main screen, the focused tile shows whole, zoom and
// glow included, and above the footer's key hints; of the other tiles none shows cut by its
// grid's window (a row scrolled away shows nothing) or under the hints.
TEST_F(MainScreenTest, TheFocusedTileOfEveryGridShowsWholeAboveTheFooterHints) {
  using C = JLCommunication;
  const auto* footer = dynamic_cast<const engine::Group*>(named(stage.root(), "footer"));
  ASSERT_NE(footer, nullptr);
  const double hintsTop = onCanvas(footer->child(1)).y;  // the A hint; B, X and Y stand level with it
  EXPECT_GT(hintsTop, 990);
  const auto toTabs = [&] {
    for (int i = 0; i < 8 && focused() != Names{"pageSelector"}; ++i) press("up");
    ASSERT_EQ(focused(), Names{"pageSelector"});
  };
  const auto walk = [&](pages::cellLayout& grid, int pageId, int tilesShown) {
    ASSERT_EQ(app.flipper()->focusedPageId, pageId);
    int visited = 0;
    std::vector<const widgets::cellButton*> tiles;
    for (const auto& tile : grid.buttons) tiles.push_back(tile.get());
    for (const auto& tile : grid.buttons) {
      if (!tile->view->isVisible()) continue;
      SCOPED_TRACE(grid.tag + " tile at " + std::to_string(tile->left) + "," + std::to_string(tile->top));
      grid.setButtonFocus(tile.get());
      advance(800);
      ASSERT_TRUE(tile->isOnFocus);
      widgets_testing::expectGridSeenWhole(tiles, *tile, hintsTop);
      ++visited;
    }
    EXPECT_EQ(visited, tilesShown);
  };

  // Page 3, the recommended games.
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT, fullLayout());
  press("down");
  walk(*static_cast<pages::cellLayout*>(app.page(3)), 3, 20);

  // Page 2, the installed games, three pages of them.
  toTabs();
  press("left");
  advance(1000);
  auto& myGames = *static_cast<pages::myGamesLayout*>(app.page(2));
  myGames.setResult(someGames(16));
  press("down");
  ASSERT_TRUE(myGames.grid().isOnFocus);
  walk(myGames.grid(), 2, 16);

  // Page 1, the search results.
  toTabs();
  press("left");
  advance(1000);
  search::searchLayout& search = *app.feature<shell::SearchFeature>()->page();
  press("down");
  press("enter");  // the keyboard
  ASSERT_TRUE(search.isInputMode());
  search.searchGame("W");
  search.setSearchResult("W", model::HostNumber{1}, someGames(20));
  for (int i = 0; i < 8 && !search.searchResultPanel->isOnFocus; ++i) press("right");  // across the keyboard
  walk(*search.searchResultPanel, 1, 20);

  // Page 6, the top list.
  press("back");  // out of the keyboard, to the tabs
  for (int i = 0; i < 3 && focused() != Names{"pageSelector"}; ++i) press("back");
  toTabs();
  press("left");  // round to the last tab
  advance(1000);
  auto& topList = *static_cast<grids::PagedGridPanel*>(app.page(6));
  topList.setResult(someGames(32));
  press("down");
  ASSERT_TRUE(topList.isOnFocus);
  walk(topList, 6, 24);
}
