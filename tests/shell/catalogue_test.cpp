// The catalogue's screens through the shell: the walks from the main screen's tiles to platforms,
// categories, topics and game details and back step by step, the requests on the way, the image
// scenes, and host replies that do not belong to what is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/category_layout.h"
#include "catalogue/category_selector.h"
#include "catalogue/emu_panel2.h"
#include "catalogue/topic_layout.h"
#include "games/game_info_layout.h"
#include "grids/paged_grid_panel.h"
#include "pages/cell_layout.h"
#include "shell/features/catalogue.h"
#include "support/booted_shell.h"
#include "support/draw_order.h"
#include "widgets/page_flipper.h"

namespace {

using C = protocol::JLCommunication;
using Names = std::vector<std::string>;

// The recommended page's top row: the platforms, the TV remote games, a topic and a game.
std::string mainLayout() {
  // The tiles stand left to right in the order `onMainTile` counts them: columns 1-4 are tile 1,
  // 5-8 tile 2, 9-12 tile 3 and 13-16 tile 4. `struct_onclick` picks the screen a tile opens; the
  // topic tile also carries the id 81 that its request and reply must share.
  return R"([{"struct_position":"1,1,4,2","struct_name":"Gamepad games","struct_onclick":"gamepad_more","app_id":"0"},)"
         R"({"struct_position":"5,1,8,2","struct_name":"TV remote games","struct_onclick":"remote_more","app_id":"0"},)"
         R"({"struct_position":"9,1,12,2","struct_name":"Racing week","struct_onclick":"topic","struct_id":"81","app_id":"0"},)"
         R"({"struct_position":"13,1,16,2","struct_name":"Game 100","struct_onclick":"game_detail","app_id":"100"}])";
}

// The first record has the focus when the list arrives, so entering at once opens "fc", and one
// step right opens "gba". The `struct_id` goes into the category request and `struct_name` becomes
// the title of the category screen.
std::string platforms() {
  return R"([{"struct_position":"1,1,4,2","struct_name_id":"FC","struct_name":"Famicom","struct_app_count":"40","struct_new":"2","struct_id":"fc"},)"
         R"({"struct_position":"5,1,8,2","struct_name_id":"GBA","struct_name":"Pocket Advance","struct_app_count":"12","struct_new":"0","struct_id":"gba"}])";
}

// A JSON text of `count` games "<prefix>1"... as the host nests it (escaped inside a string).
std::string gamesText(int count, const std::string& prefix, int from = 1) {
  // The backslashes are real characters of the raw strings: callers put this text inside a JSON
  // string, where the host's format needs its quotes escaped. Used on its own it would not decode.
  std::string out = "[";
  for (int n = from; n < from + count; ++n) {
    if (n > from) out += ",";
    // Ids run on across server pages while positions start over at 1. With `from` 33, the first
    // game is "r33" at position "1" and the last of 32 is "r64" at position "32".
    const std::string id = prefix + std::to_string(n);
    out += R"({\"app_id\":\")" + id + R"(\",\"struct_name\":\"Game )" + id + R"(\",\"struct_onclick\":\"game_detail\",)"
           R"(\"struct_background\":\"demo://p/)" + id + R"(.jpg\",\"struct_download_cnt\":\")" + std::to_string(n) + R"(\",)"
           R"(\"struct_position\":\")" + std::to_string(n - from + 1) + R"(\"})";
  }
  return out + "]";
}

// A category reply: the ranking and one more category on the first page.
std::string categoryReply(const std::string& platformId, int page = 1, bool withCategories = true) {
  // The ranking's games are filed under its name "downloadorder", although its `struct_id` is 113;
  // Puzzle's are filed under its id 12. The screen has to match the two, which is why tests look
  // for the ranking's games under "113".
  std::string out = R"({"state":"ok",)";
  if (withCategories) {
    out += R"("category_info":"[{\"struct_id\":\"113\",\"struct_name\":\"downloadorder\"},{\"struct_id\":\"12\",\"struct_name\":\"Puzzle\"}]",)";
  }
  const std::string games = R"({\"downloadorder\":\")" + std::string() + "";
  (void)games;
  // game_info: an object whose values are JSON texts, itself a JSON text: built from a nested object here.
  out += R"("game_info":{"downloadorder":")" + gamesText(32, "r", (page - 1) * 32 + 1) + R"(","12":")" + gamesText(10, "p") + R"("},)";
  // In a reply `page_count` is the number of the page delivered, not a total. Page 2 thus starts
  // its ranking at (2 - 1) * 32 + 1 = r33.
  out += R"("page_count":)" + std::to_string(page);
  // An empty id leaves the field out altogether, which is the shape the remote games' replies
  // have.
  if (!platformId.empty()) out += R"(,"platform_id":")" + platformId + R"(")";
  return out + "}";
}

// `struct_id` tells which topic the games belong to; a reply whose id differs from the open topic
// is dropped, so it must match the tile or event that opened the screen.
std::string topicReply(const std::string& id, int count) {
  return R"({"struct_id":")" + id + R"(","result":")" + gamesText(count, "t") + R"("})";
}

// Shortcuts to the catalogue's screens, plus the steps that the walks share. The accessors
// dereference what the shell returns without a check, so they need the feature to be registered
// and its screens built.
class CatalogueTest : public testing_support::BootedShellTest {
 protected:
  shell::CatalogueFeature& feature() { return *app.feature<shell::CatalogueFeature>(); }
  catalogue::emuPanel2& platformList() { return *feature().platformList(); }
  catalogue::categoryLayout& categories() { return *feature().categoryScreen(); }
  catalogue::topicLayout& topic() { return *feature().topicScreen(); }
  // The cast is unchecked: it holds as long as page 3 is the recommended page and is built as a
  // `cellLayout`.
  pages::cellLayout& recommended() { return *static_cast<pages::cellLayout*>(app.page(3)); }

  // The main screen's top row with the focus on tile `column` (from 1).
  void onMainTile(int column) {
    // The layout has to arrive before the keys, since there is no tile to focus without it. Down
    // enters the page on tile 1, so column 3 takes two steps right. The last `sent()` empties the
    // record, leaving later checks with the messages of the walk itself.
    fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT, mainLayout());
    press("down");
    for (int i = 1; i < column; ++i) press("right");
    sent();
  }
  // Enter, then the opening ends.
  void enterAndSettle() {
    // The messages stay in the record here, so a test can still check what the enter sent, or must
    // drain them itself before its next check.
    press("enter");
    advance(1000);
  }
  // Looks for a part of any one message, for batches whose full text or order is not the point.
  // `sent()` hands its messages over once, so several parts of the same batch need it stored in a
  // variable first, as `images` is below.
  static bool has(const std::vector<std::string>& messages, const std::string& part) {
    return std::any_of(messages.begin(), messages.end(), [&](const std::string& m) { return m.find(part) != std::string::npos; });
  }
};

// The detail must be drawn above the catalogue's screens because games open from them while they
// stay in place beneath; otherwise it would take the keys while hidden behind a list.
TEST_F(CatalogueTest, BuiltHiddenAndCentredBeneathTheDetail) {
  for (widgets::popUpWindow* screen : {static_cast<widgets::popUpWindow*>(&platformList()),
                                       static_cast<widgets::popUpWindow*>(&categories()), static_cast<widgets::popUpWindow*>(&topic())}) {
    EXPECT_FALSE(screen->outerView->isVisible());
    EXPECT_EQ(screen->outerView->x(), 960);
    EXPECT_EQ(screen->outerView->y(), 540);
  }
  // The detail opens above each of them.
  const auto order = [&](const widgets::popUpWindow& screen) { return testing_support::drawOrder(stage.root(), screen.outerView.get()); };
  const int detail = order(*app.gameDetail());
  EXPECT_GT(detail, order(platformList()));
  EXPECT_GT(detail, order(categories()));
  EXPECT_GT(detail, order(topic()));
}

TEST_F(CatalogueTest, PlatformCategoryDetailAndBackThreeTimesReturnsToTheTileTheWalkBeganOn) {
  onMainTile(1);
  press("enter");
  // Comparing the whole list fixes the order too: here the page report goes out before the
  // request, while the remote games and the topics send their request first.
  EXPECT_EQ(sent(), (Names{"{'action':'lua_action_current_page','key':'','data':{'current_page':'page_work'}}",
                           "{'action':'lua_request_platform_data','key':platform_data,'data':''}"}));
  EXPECT_EQ(focused(), (Names{"emuPanel2"}));
  // The screen takes the keys and counts as loading before the host has answered; the list that
  // comes next ends the loading.
  EXPECT_TRUE(platformList().isLoading);
  advance(400);
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_GAMEPAD_MORE, platforms());
  EXPECT_FALSE(platformList().isLoading);
  // An assertion that stops the test, because `buttons[1]` is used further down and would be out
  // of range in a shorter list.
  ASSERT_EQ(platformList().buttons.size(), 2u);

  press("right");
  press("enter");
  // The first request for a platform names no category: its reply brings the categories together
  // with their first games. Later pages add a `category_id`.
  EXPECT_EQ(sent(), (Names{"{'action':'lua_request_platform_data','key':'platform_game_data','data':{'platform_id':'gba','page_count':'1','page_size':'32'}}"}));
  EXPECT_EQ(focused(), (Names{"categoryLayout"}));
  EXPECT_TRUE(platformList().outerView->isVisible());  // beneath
  EXPECT_EQ(categories().title->text(), "Pocket Advance");
  advance(400);
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_PLATFORMCATEGORY, categoryReply("gba"));
  EXPECT_FALSE(categories().isLoading);
  // 32 is the size of the ranking and not Puzzle's 10, so the first category is the one shown on
  // opening.
  EXPECT_EQ(categories().categoryPanel->resultCount, 32);
  const auto images = sent();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_TRUE(has(images, R"("scene":"category")"));
  // Image requests name the category by its id 113, not by "downloadorder", and the host's image
  // replies are matched by that id.
  EXPECT_TRUE(has(images, R"("structId":"113")"));

  enterAndSettle();  // game r1
  EXPECT_TRUE(has(sent(), "{'app_id':'r1'}"));
  // The record pairs the game with the kind of screen it was opened from, and the next back must
  // lead to that screen rather than to the main page.
  EXPECT_EQ(app.gameDetailStack().back(), (shell::Shell::DetailRecord{"r1", "category"}));
  EXPECT_EQ(focused(), (Names{"gameInfoLayout"}));

  press("back");
  advance(400);
  EXPECT_EQ(focused(), (Names{"categoryLayout"}));
  EXPECT_FALSE(app.gameDetail()->outerView->isVisible());
  // Going back shows what is already loaded: neither the categories nor, further down, the
  // platforms are requested a second time.
  EXPECT_TRUE(sent().empty());

  press("back");
  advance(400);
  EXPECT_EQ(focused(), (Names{"emuPanel2"}));
  EXPECT_FALSE(categories().outerView->isVisible());
  EXPECT_EQ(platformList().focusedButton, platformList().buttons[1].get());  // where the user left it
  EXPECT_TRUE(sent().empty());

  press("back");
  advance(400);
  EXPECT_EQ(focused(), (Names{"pageFlipper"}));
  EXPECT_FALSE(platformList().outerView->isVisible());
  // The page asks for its posters again as it takes the focus, then the main page is reported.
  EXPECT_EQ(sent().back(), "{'action':'lua_action_current_page','key':'','data':{'current_page':'page_main'}}");
  // Button 0 is tile 1, where `onMainTile(1)` left the focus. The stack must be empty by now, or a
  // leftover record would affect a later way back.
  EXPECT_EQ(recommended().focusedButton, recommended().button(0));
  EXPECT_TRUE(app.gameDetailStack().empty());
}

TEST_F(CatalogueTest, TheRemoteGamesOpenByCategoryAndPageThroughTheirOwnRequests) {
  onMainTile(2);
  press("enter");
  // The same event sends two messages in the opposite order to the platform list: request first,
  // then the page report.
  EXPECT_EQ(sent(), (Names{"{'action':'lua_request_remote_data','key':'','data':{'page_count':'1','page_size':'32'}}",
                           "{'action':'lua_action_current_page','key':'','data':{'current_page':'page_work'}}"}));
  EXPECT_EQ(categories().title->text(), "TV Remote");
  // The remote games have no platform, so the screen holds the fixed id "remote", and a reply
  // without `platform_id` is accepted for it.
  EXPECT_EQ(categories().platformId, "remote");
  advance(400);
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_REMOTE_MORE, categoryReply(""));
  // Drops the image requests the reply caused, so that the checks below see what moving through
  // the selector sends.
  sent();

  press("left");  // to the selector
  press("down");  // Puzzle: its stored 10 at once, and a request for its page 2
  EXPECT_EQ(categories().categoryPanel->resultCount, 10);
  const auto out = sent();
  EXPECT_TRUE(has(out, "{'action':'lua_request_remote_data','key':'','data':{'page_count':'2','page_size':'32','category_id':'12'}}"));

  press("up");  // the ranking, by its request name
  // The ranking is requested by name and other categories by id: "downloadorder" here, "12" for
  // Puzzle above.
  EXPECT_TRUE(has(sent(), "'page_count':'2','page_size':'32','category_id':'downloadorder'"));

  // Down the ranking until the window reaches its 32nd game: the next server page is asked for.
  press("right");
  for (int i = 0; i < 8; ++i) {
    press("down");
    advance(50);
  }
  // The request sent on returning to the ranking is still unanswered, and reaching the end of the
  // loaded games asks for page 2 again. The check is not met by the earlier message, as that batch
  // was already taken out of the record.
  EXPECT_TRUE(has(sent(), "'page_count':'2','page_size':'32','category_id':'downloadorder'"));
  // A later page comes without `category_info`, so the known categories have to survive it. It
  // adds r33 to r64 behind the first 32 games: 32 + 32 = 64, both in the panel and in the list
  // stored under 113.
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_REMOTE_MORE, categoryReply("", 2, false));
  EXPECT_EQ(categories().categoryPanel->resultCount, 64);
  EXPECT_EQ(categories().allGameInfo.at("113").size(), 64u);

  press("back");
  advance(400);
  EXPECT_EQ(focused(), (Names{"pageFlipper"}));
  EXPECT_TRUE(has(sent(), "page_main"));
}

TEST_F(CatalogueTest, APlatformsCategoryPagesAskWithThePlatform) {
  onMainTile(1);
  // The first enter opens the platform list and the second, without any step right, opens its
  // first platform, "fc".
  enterAndSettle();
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_GAMEPAD_MORE, platforms());
  enterAndSettle();
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_PLATFORMCATEGORY, categoryReply("fc"));
  sent();
  press("left");
  press("down");
  // Unlike the remote games, a platform's page request uses the platform action and carries both
  // ids; without `platform_id` the host could not tell whose category 12 is meant.
  EXPECT_TRUE(has(sent(), "{'action':'lua_request_platform_data','key':'platform_game_data','data':{'platform_id':'fc','category_id':'12','page_count':'2','page_size':'32'}}"));
}

TEST_F(CatalogueTest, ATopicTileOpensItsGamesAndAGameFromThemComesBackToTheTopic) {
  onMainTile(3);
  press("enter");
  EXPECT_EQ(sent(), (Names{"{'action':'lua_request_topic','key':topic_games,'data':{'struct_id':'81'}}",
                           "{'action':'lua_action_current_page','key':'','data':{'current_page':'page_work'}}"}));
  // The caption comes from the tile's `struct_name` and is there before any reply.
  EXPECT_EQ(topic().caption->text(), "Racing week");
  advance(400);
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_TOPIC, topicReply("80", 5));  // a topic not shown
  // Topic 80's games must not end the loading of topic 81, nor cause image requests.
  EXPECT_TRUE(topic().isLoading);
  EXPECT_TRUE(sent().empty());
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_TOPIC, topicReply("81", 5));
  EXPECT_FALSE(topic().isLoading);
  EXPECT_EQ(topic().grid->resultCount, 5);
  EXPECT_TRUE(has(sent(), R"("scene":"topicLayout")"));
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA,
           R"({"state":"ok","key":{"scene":"topicLayout","buttonId":2,"action":"loadImage"},"path":"t2.png"})");
  // `buttonId` counts from 1 like `tile()`, so 2 is game t2. The assertion stops the test before
  // the poster is dereferenced.
  ASSERT_NE(topic().grid->tile(2)->posterImage, nullptr);
  EXPECT_EQ(topic().grid->tile(2)->posterImage->source().file, "t2.png");

  press("right");
  enterAndSettle();  // game t2
  // Games opened from a topic are recorded with "topic", so back leads there and not to the
  // category screen.
  EXPECT_EQ(app.gameDetailStack().back(), (shell::Shell::DetailRecord{"t2", "topic"}));
  EXPECT_TRUE(topic().isOnFocus);  // it keeps the focus beneath; the detail comes first in the key order
  sent();
  press("back");
  advance(400);
  EXPECT_EQ(focused(), (Names{"topicLayout"}));
  EXPECT_EQ(topic().grid->focusedButton, topic().grid->tile(2));
  press("back");
  advance(400);
  EXPECT_EQ(focused(), (Names{"pageFlipper"}));
  EXPECT_FALSE(topic().outerView->isVisible());
  EXPECT_EQ(sent().back(), "{'action':'lua_action_current_page','key':'','data':{'current_page':'page_main'}}");
}

TEST_F(CatalogueTest, ASearchTopicOpensWithTheSearchRequestOnce) {
  // The flipper needs the focus first, so that the last check can show the topic took it over.
  // What taking the focus sends is dropped.
  app.flipper()->onFocus();
  sent();
  // The page's own event uses `structId` and `topicName`, not the field names of the host's JSON.
  const engine::Value topicRecord = engine::Value::Record{{"structId", "7"}, {"topicName", "Found"}};
  app.flipper()->view->dispatchEvent({"pageFlipper", "requestTopic", topicRecord});
  // A search topic has its own action and key, and its reply comes in under a different key as
  // well, though its body has the same form as an ordinary topic's.
  EXPECT_EQ(sent(), (Names{"{'action':'lua_request_search_result','key':search_album,'data':{'struct_id':'7'}}",
                           "{'action':'lua_action_current_page','key':'','data':{'current_page':'page_work'}}"}));
  feature().openTopic("7", "Found", shell::CatalogueFeature::TopicSource::search);  // opening already
  EXPECT_TRUE(sent().empty());
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_ALBUM_RESULT, topicReply("7", 2));
  EXPECT_EQ(topic().grid->resultCount, 2);
  EXPECT_FALSE(app.flipper()->isOnFocus);
}

TEST_F(CatalogueTest, CategoryImagesReachTheScreenWithTheirCategory) {
  onMainTile(2);
  enterAndSettle();
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_REMOTE_MORE, categoryReply(""));
  // Each check below uses a tile of its own (1, 2 and 3), so a poster set by one reply cannot pass
  // for the result of the next.
  const auto image = [this](const std::string& structId, int tile) {
    // An empty id leaves `structId` out of the key, which is not the same as sending an empty one.
    const std::string key = structId.empty() ? "" : R"("structId":")" + structId + R"(",)";
    fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA,
             R"({"state":"ok","key":{"scene":"category",)" + key + R"("buttonId":)" + std::to_string(tile) + R"(,"action":"loadImage"},"path":"c.png"})");
    return categories().categoryPanel->tile(tile)->posterImage != nullptr;
  };
  EXPECT_FALSE(image("12", 1));  // another category's
  EXPECT_FALSE(image("", 2));    // no category at all
  // 113 is the ranking, the category on show after the first reply, so this is the one image that
  // is taken.
  EXPECT_TRUE(image("113", 3));
}

// The user opens a game before the category's posters have come: they arrive behind the detail
// and show when the user comes back.
TEST_F(CatalogueTest, PostersThatArriveBehindAnOpenedDetailShowOnTheWayBack) {
  onMainTile(2);
  enterAndSettle();
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_REMOTE_MORE, categoryReply(""));
  enterAndSettle();  // game r1, at once
  ASSERT_EQ(focused(), (Names{"gameInfoLayout"}));
  for (int tile : {1, 2}) {
    fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA,
             R"({"state":"ok","key":{"scene":"category","structId":"113","buttonId":)" + std::to_string(tile) +
                 R"(,"action":"loadImage"},"path":"r)" + std::to_string(tile) + R"(.png"})");
  }
  grids::PagedGridPanel& grid = *categories().categoryPanel;
  EXPECT_EQ(grid.tile(1)->posterImage, nullptr);
  press("back");
  advance(400);
  ASSERT_EQ(focused(), (Names{"categoryLayout"}));
  for (int tile : {1, 2}) {
    ASSERT_NE(grid.tile(tile)->posterImage, nullptr) << tile;
    EXPECT_EQ(grid.tile(tile)->posterImage->source().file, "r" + std::to_string(tile) + ".png");
    EXPECT_FALSE(grid.tile(tile)->placeHolder->isVisible());
  }
}

TEST_F(CatalogueTest, RepliesThatDoNotBelongToWhatIsShownChangeNothing) {
  onMainTile(1);
  enterAndSettle();
  // The broken list must not end the loading either; if it did, the good list after it would count
  // as one nobody asked for and be dropped.
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_GAMEPAD_MORE, "[{\"struct_position\":");  // broken
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_GAMEPAD_MORE, platforms());
  ASSERT_EQ(platformList().buttons.size(), 2u);
  press("right");
  // A list nobody asked for would put the focus back on the first tile.
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_GAMEPAD_MORE, R"([{"struct_position":"1,1,4,2","struct_name_id":"PS","struct_id":"ps"}])");
  // Had the unrequested list been taken, there would be one tile left instead of two.
  EXPECT_EQ(platformList().buttons.size(), 2u);
  EXPECT_EQ(platformList().focusedButton, platformList().buttons[1].get());

  enterAndSettle();  // gba
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_PLATFORMCATEGORY, categoryReply("fc"));  // the platform left
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_REMOTE_MORE, categoryReply(""));                // the remote games'
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_PLATFORMCATEGORY, R"({"state":"no","game_info":"{}"})");
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_PLATFORMCATEGORY, R"({"state":"ok","game_info":"{\"1\":\"[{\"}"})");
  // None of the four replies may end the loading: one is for another platform, one names no
  // platform, one has a state other than "ok", and in the last the inner games text is cut off.
  // The matching reply after them still has to work.
  EXPECT_TRUE(categories().isLoading);
  EXPECT_TRUE(categories().selector->buttons.empty());
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_PLATFORMCATEGORY, categoryReply("gba"));
  EXPECT_EQ(categories().categoryPanel->resultCount, 32);
  // Games without a page number, and a page number no list can have.
  std::string noPage = categoryReply("gba", 1, false);
  // The replaced part, `"page_count":1`, is 14 characters long. If the reply's format changes,
  // `find` fails and `replace` throws, so the two have to be kept in step.
  noPage.replace(noPage.find(R"("page_count":1)"), 14, R"("page_count":"x")");
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_PLATFORMCATEGORY, noPage);
  // Page 5000000 starts at game 4999999 * 32 + 1 = 159999969, which still fits an `int`, so the
  // helper builds a well-formed reply and the page number alone is what gets it refused.
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_PLATFORMCATEGORY, categoryReply("gba", 5000000, false));
  EXPECT_EQ(categories().categoryPanel->resultCount, 32);
  EXPECT_EQ(categories().allGameInfo.at("113").size(), 32u);

  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_TOPIC, R"({"struct_id":"81","result":"[{"})");
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_TOPIC, topicReply("81", 3));  // no topic opened
  // The second reply is well formed, so it is the lack of an open topic that keeps its games out.
  EXPECT_FALSE(topic().grid->hasResult());
  EXPECT_EQ(focused(), (Names{"categoryLayout"}));
}

}  // namespace
