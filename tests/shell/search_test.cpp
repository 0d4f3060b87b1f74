// The search page on the main screen: the host's topics, recommended games, results and posters
// reach it, and its searches, topic choices and page reports reach the host as messages.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "grids/paged_grid_panel.h"
#include "pages/cell_layout.h"
#include "search/input_panel.h"
#include "search/input_text.h"
#include "search/search_layout.h"
#include "search/search_topic_panel.h"
#include "shell/features/search.h"
#include "support/booted_shell.h"
#include "widgets/page_flipper.h"

namespace {

using C = protocol::JLCommunication;
using Sent = std::vector<std::string>;

// Ids run from the prefix with 1 up to the prefix with the count, so resultsJson("m", 32) gives m1
// to m32 and a test can tell by name which list a tile came from. The list is returned as text
// because a search reply carries its result as a string of JSON, not as a nested array.
std::string resultsJson(const std::string& prefix, int count) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 1; i <= count; ++i) {
    const std::string id = prefix + std::to_string(i);
    list.push_back({{"app_id", id}, {"struct_name", "Game " + id}, {"struct_icon", "http://h/" + id + "_p.jpg"},
                    {"struct_platform", "FC"}, {"struct_onclick", "game_detail"}});
  }
  return list.dump();
}

// The page is a JSON value rather than an int so that tests can send a number, the text "2", null
// or 1e300 through the same path. The result is plain text: a dumped list or a bare word such as
// NO_RESULT.
std::string searchReply(const std::string& keyword, const nlohmann::json& page, const std::string& result) {
  return nlohmann::json{{"keyword", keyword}, {"page_count", page}, {"result", result}}.dump();
}

const char* kRecommended =
    R"([{"struct_position":"1,1,2,2","struct_name":"Golden Duel","app_id":"29505","struct_id":"29505","struct_onclick":"game_detail","struct_icon":"http://h/a_p.jpg","struct_display":"http://h/a_p.jpg","struct_background":"http://h/a_w.jpg"},)"
    R"({"struct_position":"9,1,12,2","struct_name":"Thunder Outpost","app_id":"48567","struct_id":"48567","struct_onclick":"game_detail","struct_icon":"http://h/b_p.jpg","struct_display":"http://h/b_p.jpg","struct_background":"http://h/b_w.jpg"}])";
const char* kTopics =
    R"([{"struct_name":"Couch Co-op Nights","struct_position":"1,1,2,1","struct_id":"501","struct_onclick":"search"},)"
    R"({"struct_name":"Coin-Op Corner","struct_position":"3,1,4,1","struct_id":"502","struct_onclick":"search"}])";

// Tests compare this text whole, so the unquoted search_result key and the spaces around some
// colons are part of what is checked. The page size of 32 equals the length of the full page that
// the typing test replies with.
std::string searchRequest(const std::string& keyword, int page) {
  return "{'action':'lua_request_search_result','key':search_result,'data':{'keyword':'" + keyword +
         "','page_size' : '32','page_count' : '" + std::to_string(page) + "'}}";
}

// The messages that hold the text.
Sent only(const Sent& messages, std::string_view text) {
  // Order and repeats are kept, so comparing the outcome with a one-element list also proves that
  // the message went out exactly once.
  Sent out;
  for (const std::string& message : messages) {
    if (message.find(text) != std::string::npos) out.push_back(message);
  }
  return out;
}

std::string pageReport(std::string_view page) {
  return "{'action':'lua_action_current_page','key':'','data':{'current_page':'" + std::string(page) + "'}}";
}

// Tests act on the shell through key presses and host events, and read its answers with sent(),
// which also empties the record. Each sent() therefore covers just what happened since the one
// before it.
class SearchShellTest : public testing_support::BootedShellTest {
 protected:
  void SetUp() override {
    BootedShellTest::SetUp();
    fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_RECOMMEND, kRecommended);
    fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_SEARCH, kTopics);
    // The recommended games ask for their posters on arrival; dropping that here lets a test's
    // first sent() hold only what the test caused.
    sent();
  }
  search::searchLayout& page() { return *app.feature<shell::SearchFeature>()->page(); }
  // From the tab strip's first focus (tab 3) to the search page's input line.
  void toInputLine() {
    press("left");
    press("left");
    press("down");
    sent();  // tab 2 on the way asked for the installed games
  }
  // Moves the keyboard's focus to the key and clicks it with enter, as the remote does.
  void typeKey(const std::string& caption) {
    // Walks to the key by row, then by column, reading the focused key afresh after each press.
    // The caption must name a key that exists, since the lookup is dereferenced at once.
    search::inputPanel& keyboard = *page().inputPanel;
    const search::InputKey& target = *keyboard.keyCaptioned(caption);
    // Only down is pressed, so a key in a row above the focus is reached only if the focus comes
    // round from the bottom. The limits of 6 and 7 presses end the walk when a key can't be
    // reached.
    for (int i = 0; i < 6 && keyboard.focusedButton->top != target.top; ++i) press("down");
    for (int i = 0; i < 7 && keyboard.focusedButton->left != target.left; ++i) press(keyboard.focusedButton->left > target.left ? "left" : "right");
    // A failed ASSERT leaves this helper alone: enter is not pressed on a wrong key, but the
    // calling test runs on.
    ASSERT_EQ(keyboard.focusedButton, &target) << caption;
    press("enter");
  }
  void fromHostSearch(const std::string& data) { fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_RESULT, data); }
};

TEST_F(SearchShellTest, PageOneIsTheSearchPageWithTheHostsTopicsAndGames) {
  ASSERT_EQ(app.page(1), &page());
  EXPECT_EQ(page().tag, "search");
  ASSERT_EQ(page().searchTopicPanel->buttons.size(), 2u);
  EXPECT_EQ(page().searchTopicPanel->buttons[1]->topicName, "Coin-Op Corner");
  ASSERT_EQ(page().randomGamesPanel->buttons.size(), 2u);
  // The host placed this game from column 9; on the page its left edge is 5.
  EXPECT_EQ(page().randomGamesPanel->buttons[1]->left, 5);
  // The recommended games ask for their posters as soon as they arrive.
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_RECOMMEND, kRecommended);
  const Sent asked = sent();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("'key':loadImage"), std::string::npos);
  EXPECT_NE(asked[0].find(R"("scene":"randomGames")"), std::string::npos);
}

TEST_F(SearchShellTest, TypingWithTheRemoteSendsOneSearchAndTheResultsPageThrough) {
  toInputLine();
  press("enter");
  EXPECT_EQ(sent(), Sent{pageReport(C::PAGE_WORK_PAGE)});
  typeKey("M");
  typeKey("A");
  typeKey("R");
  EXPECT_EQ(page().inputText->getString(), "MAR");
  // Pressing keys does not move the virtual clock, so the three letters share one moment. Nothing
  // goes out at 499 ms, and the next millisecond brings a single search for the whole word instead
  // of one per letter.
  advance(499);
  EXPECT_EQ(sent(), Sent{});
  advance(1);
  EXPECT_EQ(sent(), Sent{searchRequest("MAR", 1)});
  fromHostSearch(searchReply("MAR", 1, resultsJson("m", 32)));
  // The next page at once, and the posters of the first.
  const Sent afterFirst = sent();
  EXPECT_EQ(only(afterFirst, "search_result"), Sent{searchRequest("MAR", 2)});
  const Sent posters = only(afterFirst, "\"scene\":\"searchResult\"");
  ASSERT_EQ(posters.size(), 1u);
  EXPECT_NE(posters[0].find("http://h/m1_p.jpg?imageView2/2/h/256"), std::string::npos);
  // The page number comes as text this time and is accepted like the number before it. The 3 new
  // games are added to the 32 already held, which makes 35.
  fromHostSearch(searchReply("MAR", "2", resultsJson("n", 3)));
  EXPECT_EQ(page().searchResultPanel->resultCount, 35);
  // A poster reply reaches the result grid by its scene.
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA,
           "{'state'='ok','key'={'action'='loadImage','buttonId'=1,'scene'='searchResult'},'path'='m1_p_h256.jpg'}");
  ASSERT_NE(page().searchResultPanel->tile(1)->posterImage, nullptr);
  EXPECT_EQ(page().searchResultPanel->tile(1)->posterImage->source().file, "m1_p_h256.jpg");

  // Into the results and down to their end: page 3 is asked for once.
  while (page().inputPanel->focusedButton->right < 7) press("right");
  press("right");
  for (int i = 0; i < 10; ++i) press("down");
  // Ten presses run down the 35 results, yet page 3 is requested once, not again on each further
  // press.
  EXPECT_EQ(only(sent(), "search_result"), Sent{searchRequest("MAR", 3)});
  // An empty further page just ends the list. The "no game found" message stays away because
  // results are already shown, unlike an empty page 1.
  fromHostSearch(searchReply("MAR", 3, "NO_RESULT"));
  EXPECT_EQ(page().messageText(), "");

  // A result opens its detail.
  press("enter");
  const Sent opened = sent();
  ASSERT_FALSE(opened.empty());
  // The page report may stand anywhere among the messages, but the guess_games request has to be
  // the last one.
  EXPECT_NE(std::find(opened.begin(), opened.end(), pageReport(C::PAGE_GAME_DETAIL)), opened.end());
  EXPECT_NE(opened.back().find("'guess_games'"), std::string::npos);
}

TEST_F(SearchShellTest, NoResultAndNetworkFailureShowTheirMessages) {
  toInputLine();
  press("enter");
  typeKey("Z");
  advance(500);
  sent();
  fromHostSearch(searchReply("Z", 1, "NO_RESULT"));
  EXPECT_EQ(page().messageText(), "No game found with \"Z\".");
  fromHostSearch(searchReply("Z", 1, "NETWORK_FAILURE"));
  EXPECT_EQ(page().messageText(), "Network Failure! No search Result.");
  // The Search key sends at once: the clock is not advanced here, so the 500 ms wait plays no
  // part. It also repeats a keyword that was already searched.
  typeKey("Search");
  EXPECT_EQ(sent(), Sent{searchRequest("Z", 1)});
}

TEST_F(SearchShellTest, BackReturnsToTheTopicsAndReportsTheMainPage) {
  toInputLine();
  press("enter");
  typeKey("Q");
  // Drops the work page report, leaving the delayed search for "Q" still pending when back is
  // pressed.
  sent();
  press("back");
  EXPECT_EQ(sent(), Sent{pageReport(C::PAGE_MAIN)});
  EXPECT_FALSE(page().isInputMode());
  EXPECT_TRUE(page().inputText->isOnFocus);
  advance(1000);  // the delayed search finds the line empty
  EXPECT_EQ(sent(), Sent{});
}

TEST_F(SearchShellTest, ASearchTopicAsksForItsGamesAndReportsTheWorkPage) {
  toInputLine();
  press("down");
  press("right");
  press("enter");
  // The second topic's id, 502, is sent under search_album without keyword or page, and the
  // request goes out before the page report.
  EXPECT_EQ(sent(), (Sent{"{'action':'lua_request_search_result','key':search_album,'data':{'struct_id':'502'}}",
                          pageReport(C::PAGE_WORK_PAGE)}));
  EXPECT_FALSE(app.flipper()->isOnFocus);
}

TEST_F(SearchShellTest, ARecommendedGameOpensItsDetail) {
  toInputLine();
  press("right");
  press("enter");
  const Sent opened = sent();
  ASSERT_GE(opened.size(), 2u);
  // The detail request is checked at its place, second among the messages; 29505 is the first
  // recommended game.
  EXPECT_EQ(opened[1], "{'action':'lua_request_gamedetail','key':'detail_games','data':{'app_id':'29505'}}");
}

TEST_F(SearchShellTest, BadSearchRepliesChangeNothingShown) {
  toInputLine();
  press("enter");
  typeKey("K");
  advance(500);
  fromHostSearch(searchReply("K", 1, resultsJson("k", 4)));
  sent();
  // The replies cover text that is not JSON, a result that is an object or a cut-off list, an
  // array in place of the reply, an overlong keyword, and page values that are huge, negative,
  // fractional, null or not numeric.
  for (const std::string& bad :
       {std::string("not json"), std::string(R"({"keyword":"K","page_count":1,"result":"{\"a\":1}"})"),
        std::string(R"({"keyword":"K","page_count":1,"result":"[1,2,"})"), searchReply("K", 1e300, resultsJson("x", 2)),
        searchReply("K", -1, resultsJson("x", 2)), searchReply("K", "abc", resultsJson("x", 2)),
        searchReply("K", nullptr, resultsJson("x", 2)), searchReply(std::string(10000, 'K'), 1, resultsJson("x", 2)),
        searchReply("K", 2.5, "NO_RESULT"), std::string(R"([{"keyword":"K"}])")}) {
    fromHostSearch(bad);
  }
  // The rejected lists hold games named with x, so taking one in would change the count from 4 or
  // put another name on tile 1.
  EXPECT_EQ(page().searchResultPanel->resultCount, 4);
  EXPECT_TRUE(page().searchResultPanel->view->isVisible());
  EXPECT_EQ(page().messageText(), "");
  EXPECT_EQ(page().searchResultPanel->tile(1)->name, "Game k1");
}

TEST_F(SearchShellTest, ChineseMessagesOnAChineseBox) {
  // The fixture's own shell has already booted in English, so this test boots a second one with
  // its own host. The host is declared first and so outlives the shell that uses it.
  testing_support::RecordingHost chineseHost;
  shell::Shell chinese(stage, chineseHost);
  chinese.javaEventHandler({std::string(C::J_ACTION_APP_STATUS), std::string(C::J_STATUS_PRODUCT_LANGUAGE), "CHN"});
  chinese.javaEventHandler({std::string(C::J_ACTION_APP_STATUS), std::string(C::J_STATUS_LOGIN_PROGRESS), R"({"progress":110})"});
  search::searchLayout& chinesePage = *chinese.feature<shell::SearchFeature>()->page();
  EXPECT_EQ(chinesePage.inputText->shownText->text(), "按确认键输入...");
  // Called directly because the press helpers feed the fixture's shell, not this one.
  chinesePage.topic2Input();
  chinese.javaEventHandler({std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_ACTION_PAGE_DATA_SEARCH_RESULT),
                            searchReply("CJ", 1, "NO_RESULT")});
  EXPECT_EQ(chinesePage.messageText(), "没有符合\"CJ\"的游戏。");
}

}  // namespace
