// The search page: its two modes, the delayed and de-duplicated search, the replies, and where
// the focus goes between its parts.
#include "search/search_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grids/paged_grid_panel.h"
#include "pages/cell_layout.h"
#include "search/event_log.h"
#include "search/input_panel.h"
#include "search/input_text.h"
#include "search/search_topic_panel.h"
#include "support/keys.h"
#include "support/stage_fixture.h"

namespace {

using engine::TouchPhase;
using model::CellDesc;
using model::GameEntry;
using model::GameList;
using model::HostNumber;
using search::searchLayout;
using search_tests::EventLog;
using testing_support::key;
using widgets::Direction;
using Events = std::vector<std::string>;
namespace wevents = widgets::events;

// Ids run from 1, so games("ab", 3) gives ab1, ab2 and ab3. Other tests name these ids in posters
// and detail requests, so the numbering must hold.
GameList games(const std::string& prefix, int count) {
  GameList list;
  for (int i = 1; i <= count; ++i) {
    GameEntry game;
    game.appId = prefix + std::to_string(i);
    game.name = prefix + " game " + std::to_string(i);
    game.icon = "http://posters/" + prefix + std::to_string(i) + ".jpg";
    game.onClick = "game_detail";
    list.push_back(std::move(game));
  }
  return list;
}

// One id serves as appId and structId and also names both posters: id 12 gives 12_p.jpg and
// 12_w.jpg.
CellDesc recommended(const std::string& id, model::CellRect cell) {
  CellDesc record;
  record.cell = cell;
  record.caption = "Game " + id;
  record.appId = id;
  record.structId = id;
  record.onClick = "game_detail";
  record.icon_1 = "http://posters/" + id + "_p.jpg";
  record.icon_3 = "http://posters/" + id + "_w.jpg";
  return record;
}

// The flag beside the value tells a page number that came as a number from one that came as text.
// The page treats the two differently for page 1, so the tests build both forms.
std::optional<HostNumber> number(double value) { return HostNumber{value, false}; }
std::optional<HostNumber> text(double value) { return HostNumber{value, true}; }

// The page is declared before the log because the log is built on the page's view. Members are
// destroyed in reverse order, so the log also goes before the view it listens to.
class SearchLayoutTest : public testing_support::StageTest {
 protected:
  explicit SearchLayoutTest(const char* lang = "EN") : page(root(), lang) {}

  searchLayout page;
  EventLog log{*page.view, widgets::kPageChannel};

  // The page focused from the tab strip, then enter on the input line.
  void openKeyboard() {
    // Coming in with Direction::left puts the focus on the input line, and that line must hold it
    // for enter to open the keyboard.
    page.onFocus(Direction::left);
    page.onKeyEvent(key("enter"));
  }
  // Clicks the keys of the text one after another, `gap` ms apart.
  void type(std::string_view keys, engine::Millis gap = 100) {
    // Time also passes after the last key, so with the default gap 100 ms of the 500 ms delay are
    // already gone when this returns. Keep the gap below 500, or the shorter beginnings of the
    // text would be searched too.
    for (char c : keys) {
      clickKey(std::string(1, c));
      advance(gap);
    }
  }
  // "right" from the keyboard's last column, where the results lie.
  void rightFromTheKeyboard() {
    // "G" ends its row, so "right" leaves the keyboard from there. The focus is set directly, to
    // work from whichever key was clicked last.
    page.inputPanel->setButtonFocus(page.inputPanel->keyCaptioned("G"));
    page.onKeyEvent(key("right"));
  }
  void clickKey(const std::string& caption) {
    search::InputKey* k = page.inputPanel->keyCaptioned(caption);
    // Stops this helper before a null key is used. An ASSERT returns only from the function it
    // stands in, so the calling test still runs on, already marked as failed.
    ASSERT_NE(k, nullptr) << caption;
    // clickButton takes no key and acts on the focused one, so the focus has to be set first. It
    // stays on that key afterwards.
    page.inputPanel->setButtonFocus(k);
    page.inputPanel->clickButton();
  }
  // Taking also removes the events from the log. A second call therefore shows only newer
  // searches, and a call whose result is unused clears the old ones.
  Events searches() { return log.take(wevents::searchGame); }
  void withRecommendedGames() {
    // The cells already lie side by side, columns 1 to 4 and 5 to 8, so "right" steps from game 11
    // to game 12 and then off the page.
    page.setRecommendGames({recommended("11", {1, 1, 4, 4}), recommended("12", {5, 1, 8, 4})});
  }
  void withTopics() {
    // Both topics lie in row 1, "Couch" on the left, so one "right" reaches "Coins" and the next
    // one leaves the topics.
    page.setTopic({{"Couch", model::CellRect{1, 1, 2, 1}, "501", "search"}, {"Coins", model::CellRect{3, 1, 4, 1}, "502", "search"}});
  }
  // Which of the page's parts hold the focus, in key order.
  std::vector<std::string> focusedParts() const {
    // Each part is asked on its own, so comparing with a list of one name also proves that no
    // other part kept the focus.
    std::vector<std::string> out;
    if (page.inputText->isOnFocus) out.push_back("input");
    if (page.inputPanel->isOnFocus) out.push_back("keyboard");
    if (page.searchTopicPanel->isOnFocus) out.push_back("topics");
    if (page.searchResultPanel->isOnFocus) out.push_back("results");
    if (page.randomGamesPanel->isOnFocus) out.push_back("recommended");
    return out;
  }
  using Parts = std::vector<std::string>;
};

// ---- the delayed search -------------------------------------------------------------------------

TEST_F(SearchLayoutTest, TypingSendsOneSearch500MsAfterTheLastKey) {
  openKeyboard();
  clickKey("M");
  advance(300);
  clickKey("A");
  // Every key starts the delay again. M falls at 0 ms, A at 300 and R at 799, so the search is due
  // at 1299 ms and 1298 ms must still show none.
  advance(499);
  clickKey("R");
  advance(499);
  EXPECT_EQ(searches(), Events{});
  advance(1);
  EXPECT_EQ(searches(), Events{"searchGame {key=MAR page=1}"});
  advance(5000);
  EXPECT_EQ(searches(), Events{});
}

TEST_F(SearchLayoutTest, SearchRightAfterTypingSendsAtOnceAndTheDelayedOneIsADuplicate) {
  openKeyboard();
  type("KART", 50);
  // The keys fall at 0, 50, 100 and 150 ms and this click at 200, well before the delayed search
  // would be due at 650 ms.
  clickKey("Search");
  EXPECT_EQ(searches(), Events{"searchGame {key=KART page=1}"});
  // Passes the 650 ms mark, so a delayed search would have shown by now. KART page 1 was the last
  // one sent, so neither that nor the second click adds another.
  advance(500);
  clickKey("Search");
  EXPECT_EQ(searches(), Events{});
}

TEST_F(SearchLayoutTest, RetypingTheSameTextSendsNothingNew) {
  openKeyboard();
  type("MAR");
  advance(500);
  EXPECT_EQ(searches(), Events{"searchGame {key=MAR page=1}"});
  clickKey("Delete");
  // The line reads MA for no time at all before it is MAR again, so MA is not searched and MAR
  // equals the last keyword sent.
  clickKey("R");
  advance(500);
  EXPECT_EQ(searches(), Events{});
  clickKey("Delete");
  advance(500);  // the shorter keyword is a new one
  EXPECT_EQ(searches(), Events{"searchGame {key=MA page=1}"});
}

TEST_F(SearchLayoutTest, ANetworkFailureLetsTheSameKeywordGoAgain) {
  openKeyboard();
  type("GOLF");
  clickKey("Search");
  // The second click repeats the keyword and page just sent and is dropped, which leaves one event
  // for both.
  clickKey("Search");
  EXPECT_EQ(searches(), Events{"searchGame {key=GOLF page=1}"});
  // The failure makes the page forget what it sent last. Without that the user could not retry
  // GOLF, since the next click would count as a duplicate.
  page.networkFailure();
  EXPECT_EQ(page.messageText(), "Network Failure! No search Result.");
  EXPECT_EQ(focusedParts(), Parts{"keyboard"});
  clickKey("Search");
  EXPECT_EQ(searches(), Events{"searchGame {key=GOLF page=1}"});
}

TEST_F(SearchLayoutTest, DeletingToTheEmptyKeywordCleansThePageAndSendsNothing) {
  openKeyboard();
  type("AB");
  advance(500);
  page.setSearchResult("AB", number(1), games("ab", 3));
  ASSERT_TRUE(page.searchResultPanel->view->isVisible());
  // Drops the search for AB and the request for page 2 that the grid makes once it is filled, so
  // that the later check sees only what deleting causes.
  searches();
  clickKey("Delete");
  clickKey("Delete");
  advance(1000);
  EXPECT_EQ(searches(), Events{});
  // The shown text is the prompt, while the keyword itself is empty.
  EXPECT_EQ(page.inputText->shownText->text(), "Input here ...");
  EXPECT_FALSE(page.searchResultPanel->view->isVisible());
  EXPECT_EQ(page.messageText(), "");
  EXPECT_EQ(page.recentKeyword, "");
  // The emptied grid does not take the keyboard's "right".
  page.onKeyEvent(key("right"));
  page.onKeyEvent(key("right"));
  EXPECT_EQ(focusedParts(), Parts{"keyboard"});
}

TEST_F(SearchLayoutTest, ResetEmptiesTheLineAndTheResults) {
  openKeyboard();
  type("AB");
  advance(500);
  page.setSearchResult("AB", number(1), games("ab", 3));
  // Even a first page of three games makes the grid ask for page 2; a short page is not taken as
  // the end of the list.
  EXPECT_EQ(searches(), (Events{"searchGame {key=AB page=1}", "searchGame {key=AB page=2}"}));
  clickKey("Reset");
  EXPECT_EQ(page.inputText->getString(), "");
  EXPECT_FALSE(page.searchResultPanel->view->isVisible());
  // Hiding the grid is not enough: it must be empty too, or the keyboard's "right" could lead into
  // results nobody sees.
  EXPECT_FALSE(page.searchResultPanel->hasResult());
  clickKey("A");
  advance(500);
  EXPECT_EQ(searches(), Events{"searchGame {key=A page=1}"});
}

// ---- the replies --------------------------------------------------------------------------------

TEST_F(SearchLayoutTest, ResultsShowAndPageThroughInServerPages) {
  openKeyboard();
  type("BALL");
  advance(500);
  searches();
  page.setSearchResult("BALL", number(1), games("b", 32));
  // The grid starts over and asks at once for the page after the first.
  EXPECT_EQ(searches(), Events{"searchGame {key=BALL page=2}"});
  EXPECT_TRUE(page.searchResultPanel->view->isVisible());
  EXPECT_EQ(page.searchResultPanel->resultCount, 32);
  EXPECT_TRUE(page.hasResult);
  page.setSearchResult("BALL", number(2), games("c", 5));
  // Page 2 is added behind page 1: 32 + 5 = 37.
  EXPECT_EQ(page.searchResultPanel->resultCount, 37);
  rightFromTheKeyboard();
  EXPECT_EQ(focusedParts(), Parts{"results"});
  // Down to the end of the list: the grid asks for page 3 once, which has nothing.
  for (int i = 0; i < 12; ++i) page.onKeyEvent(key("down"));
  EXPECT_EQ(searches(), Events{"searchGame {key=BALL page=3}"});
  // This answers the request for page 3. Being a later page, it leaves the message empty, and the
  // 37 games and the focus stay as they are.
  page.noResult("BALL", number(3));
  EXPECT_EQ(page.messageText(), "");
  EXPECT_TRUE(page.searchResultPanel->view->isVisible());
  EXPECT_EQ(focusedParts(), Parts{"results"});
  // The end of the list is now known, so further presses at the bottom must not ask for page 3
  // again.
  for (int i = 0; i < 3; ++i) page.onKeyEvent(key("down"));
  EXPECT_EQ(searches(), Events{});
}

TEST_F(SearchLayoutTest, ResultsForAKeywordNoLongerTypedAreIgnored) {
  openKeyboard();
  type("MA");
  advance(500);
  type("R");
  advance(500);
  EXPECT_EQ(searches(), (Events{"searchGame {key=MA page=1}", "searchGame {key=MAR page=1}"}));
  // MAR was sent after MA, so this late reply no longer matches the current keyword and must not
  // open the grid.
  page.setSearchResult("MA", number(1), games("ma", 4));
  EXPECT_FALSE(page.searchResultPanel->view->isVisible());
  EXPECT_FALSE(page.hasResult);
  page.setSearchResult("MAR", number(1), games("mar", 2));
  EXPECT_EQ(page.searchResultPanel->resultCount, 2);
  // A no-result reply is not compared: it still shows its message.
  page.noResult("MA", number(1));
  EXPECT_EQ(page.messageText(), "No game found with \"MA\".");
  // The outdated reply does more than show its message: it also hides the two MAR games that were
  // on the screen.
  EXPECT_FALSE(page.searchResultPanel->view->isVisible());
}

// The grid, starting over for a new keyword, asks for a further page of the old one: sent, that
// request would make the old keyword current again.
TEST_F(SearchLayoutTest, ANewKeywordsFirstPageAsksOnlyForItsOwnSecondPage) {
  openKeyboard();
  type("MA");
  advance(500);
  page.setSearchResult("MA", number(1), games("ma", 32));
  type("R");
  advance(500);
  // Clears the searches for MA and its page 2 and for MAR page 1, leaving only what the next reply
  // sets off.
  searches();
  page.setSearchResult("MAR", number(1), games("mar", 32));
  EXPECT_EQ(searches(), Events{"searchGame {key=MAR page=2}"});
  // A request for MA sent here would have become the current keyword, and the later MAR pages
  // would then be ignored.
  EXPECT_EQ(page.recentKeyword, "MAR");
}

TEST_F(SearchLayoutTest, AFirstPageSentAsTextReachesTheGridWithoutTheReset) {
  openKeyboard();
  type("ZED");
  advance(500);
  page.setSearchResult("ZED", number(1), games("z", 32));
  page.setSearchResult("ZED", number(2), games("y", 4));
  // Pages 1 and 2 hold 32 + 4 = 36 games. As text, page 1 does not clear the grid, so its two
  // games replace the first two and the count stays 36. The same page as a number starts over,
  // which the next reply shows with 3 games.
  page.setSearchResult("ZED", text(1), games("x", 2));
  EXPECT_EQ(page.searchResultPanel->resultCount, 36);  // page 2 kept, page 1 overwritten in place
  page.setSearchResult("ZED", number(1), games("w", 3));
  EXPECT_EQ(page.searchResultPanel->resultCount, 3);
}

TEST_F(SearchLayoutTest, NoResultShowsTheKeywordForTheFirstPageOnly) {
  openKeyboard();
  type("QQ");
  advance(500);
  page.setSearchResult("QQ", number(1), games("q", 3));
  rightFromTheKeyboard();
  page.noResult("QQ", number(2));
  EXPECT_EQ(page.messageText(), "");
  EXPECT_EQ(focusedParts(), Parts{"results"});
  // For a no-result reply the text form counts as the first page as well, unlike for results,
  // where it skips the reset.
  page.noResult("QQ", text(1));
  EXPECT_EQ(page.messageText(), "No game found with \"QQ\".");
  EXPECT_FALSE(page.searchResultPanel->view->isVisible());
  // The results held the focus when they were hidden, so it has to go back to the keyboard, or no
  // visible part would take the keys.
  EXPECT_EQ(focusedParts(), Parts{"keyboard"});
  // With no keyword to name, the reply leaves the message empty instead of quoting nothing.
  page.noResult("", number(1));
  EXPECT_EQ(page.messageText(), "");
}

TEST_F(SearchLayoutTest, RepliesOutsideTheKeyboardOrWithAbsurdPagesChangeNothing) {
  openKeyboard();
  type("AB");
  advance(500);
  // A missing page, zero, a negative one, a fraction and one too large for a 32-bit int: each must
  // be refused before it is used as a position in the grid.
  for (const auto& page_ : {std::optional<HostNumber>{}, number(0), number(-3), number(1.5), number(1e12)}) {
    page.setSearchResult("AB", page_, games("ab", 3));
  }
  EXPECT_FALSE(page.searchResultPanel->view->isVisible());
  page.onKeyEvent(key("back"));
  // After "back" the current keyword is empty too, so this reply would pass the keyword
  // comparison. The mode is what keeps it out.
  page.setSearchResult("", number(1), games("x", 3));
  page.noResult("AB", number(1));
  page.networkFailure();
  EXPECT_EQ(page.messageText(), "");
  EXPECT_FALSE(page.searchResultPanel->view->isVisible());
  EXPECT_TRUE(page.randomGamesPanel->view->isVisible());
  EXPECT_EQ(focusedParts(), Parts{"input"});
}

TEST_F(SearchLayoutTest, ALongKeywordInANoResultReplyIsCutToOneLine) {
  openKeyboard();
  // Nothing was typed here, which a no-result reply does not mind. The keyword is cut after 20
  // characters and an ellipsis is added.
  page.noResult(std::string(10000, 'x'), number(1));
  EXPECT_EQ(page.messageText(), "No game found with \"" + std::string(20, 'x') + "…\".");
}

TEST_F(SearchLayoutTest, PostersGoToTheirGridByScene) {
  withRecommendedGames();
  openKeyboard();
  type("AB");
  advance(500);
  page.setSearchResult("AB", number(1), games("ab", 3));
  page.updateButtonImage("randomGames", 2, "12_w.jpg");
  page.updateButtonImage("searchResult", 1, "ab1_p.jpg");
  // This scene belongs to neither grid. Tile 1 exists in both, so a loose match would show up as
  // "elsewhere.jpg" in one of the checks below.
  page.updateButtonImage("topGameList", 1, "elsewhere.jpg");
  // A tile without a poster image gives the empty string, so the check on a tile that got no
  // poster needs no null test of its own.
  const auto posterOf = [](const widgets::cellButton& tile) { return tile.posterImage ? tile.posterImage->source().file : std::string(); };
  EXPECT_EQ(posterOf(*page.randomGamesPanel->tileNumber(2)), "12_w.jpg");
  EXPECT_EQ(posterOf(*page.searchResultPanel->tile(1)), "ab1_p.jpg");
  EXPECT_EQ(posterOf(*page.randomGamesPanel->tileNumber(1)), "");
}

TEST_F(SearchLayoutTest, TheTwoRecommendedGamesBecomeFourByFourTilesSideBySide) {
  // The first two cells come in unsuitable sizes, 2 by 2 and 8 by 4, and are replaced. The third
  // keeps its own cell, even though it shares a corner with the second one's original.
  page.setRecommendGames({recommended("1", {1, 1, 2, 2}), recommended("2", {9, 1, 16, 4}), recommended("3", {9, 1, 10, 2})});
  const pages::cellLayout& grid = *page.randomGamesPanel;
  ASSERT_EQ(grid.buttons.size(), 3u);
  const auto cell = [](const pages::LayoutTile& t) { return model::CellRect{t.left, t.top, t.right, t.bottom}; };
  EXPECT_EQ(cell(*grid.buttons[0]), (model::CellRect{1, 1, 4, 4}));
  EXPECT_EQ(cell(*grid.buttons[1]), (model::CellRect{5, 1, 8, 4}));
  EXPECT_EQ(cell(*grid.buttons[2]), (model::CellRect{9, 1, 10, 2}));
  EXPECT_EQ(grid.reflects.size(), 2u);  // the two reach row 4
  // One event asks for the posters of the whole list, not one for each of the three games.
  EXPECT_EQ(log.take(wevents::javaLoadImage).size(), 1u);
  // A list with a single game must work as well; its cell is replaced without a second game to go
  // with it.
  page.setRecommendGames({recommended("7", {3, 3, 3, 3})});
  EXPECT_EQ(cell(*grid.buttons[0]), (model::CellRect{1, 1, 4, 4}));
}

// ---- the modes ----------------------------------------------------------------------------------

TEST_F(SearchLayoutTest, EnterOnTheInputLineOpensTheKeyboardOnItsLastKey) {
  withRecommendedGames();
  withTopics();
  openKeyboard();
  EXPECT_TRUE(page.isInputMode());
  EXPECT_FALSE(page.searchTopicPanel->view->isVisible());
  EXPECT_FALSE(page.randomGamesPanel->view->isVisible());
  EXPECT_EQ(focusedParts(), Parts{"keyboard"});
  EXPECT_EQ(log.take(wevents::reportPage), Events{"reportPage work"});
  EXPECT_EQ(page.inputPanel->focusedButton->caption->text(), "A");
  // A to G fill the first row, so the key beneath A is H.
  page.onKeyEvent(key("down"));
  EXPECT_EQ(page.inputPanel->focusedButton->caption->text(), "H");
}

TEST_F(SearchLayoutTest, BackInTheKeyboardOrTheResultsReturnsToTopicsWithAnEmptyFocusedLine) {
  // Both rounds use the same page, so the second also shows that nothing of the first is left
  // over. The "back" at the end of the round returns to topic mode, where openKeyboard has to
  // start.
  for (const bool fromResults : {false, true}) {
    withRecommendedGames();
    openKeyboard();
    type("PQ");
    advance(500);
    page.setSearchResult("PQ", number(1), games("pq", 3));
    page.onKeyEvent(key("down"));  // the keyboard moves off the last key clicked
    if (fromResults) rightFromTheKeyboard();
    ASSERT_EQ(focusedParts(), Parts{fromResults ? "results" : "keyboard"});
    // Clears the "reportPage work" from opening the keyboard, so that only the report made by
    // "back" remains.
    log.take();
    page.onKeyEvent(key("back"));
    EXPECT_FALSE(page.isInputMode());
    EXPECT_FALSE(page.searchResultPanel->view->isVisible());
    EXPECT_TRUE(page.searchTopicPanel->view->isVisible());
    EXPECT_TRUE(page.randomGamesPanel->view->isVisible());
    EXPECT_EQ(focusedParts(), Parts{"input"});
    EXPECT_EQ(page.inputText->getString(), "");
    EXPECT_EQ(page.recentKeyword, "");
    EXPECT_EQ(log.take(wevents::reportPage), Events{"reportPage main"});
    page.onKeyEvent(key("enter"));
    EXPECT_EQ(page.inputPanel->focusedButton->caption->text(), "A") << fromResults;
    page.onKeyEvent(key("back"));
  }
}

TEST_F(SearchLayoutTest, TheKeyboardsRightLeadsToResultsOnlyWhileThereAreSome) {
  openKeyboard();
  page.onKeyEvent(key("left"));  // "A" to "G"
  page.onKeyEvent(key("right"));
  EXPECT_EQ(focusedParts(), Parts{"keyboard"});
  type("AB");
  advance(500);
  page.setSearchResult("AB", number(1), games("ab", 3));
  rightFromTheKeyboard();
  EXPECT_EQ(focusedParts(), Parts{"results"});
  page.onKeyEvent(key("left"));
  EXPECT_EQ(focusedParts(), Parts{"keyboard"});
  // No key leads out of the page in input mode.
  for (const char* k : {"up", "down", "left"}) page.onKeyEvent(key(k));
  EXPECT_EQ(log.take(wevents::focusLost), Events{});
}

TEST_F(SearchLayoutTest, EnterOnAResultAsksForItsDetail) {
  openKeyboard();
  type("AB");
  advance(500);
  page.setSearchResult("AB", number(1), games("ab", 3));
  rightFromTheKeyboard();
  // The focus enters the results on the first tile, ab1, so one step leads to ab2.
  page.onKeyEvent(key("right"));
  log.take();
  page.onKeyEvent(key("enter"));
  EXPECT_EQ(log.take(), Events{"loadGameDetail ab2"});
}

TEST_F(SearchLayoutTest, ATapOnTheInputLineOpensTheKeyboardAndAsksForTheFocus) {
  // Turns a point inside the line into stage coordinates, which is what the stage expects for a
  // touch.
  const engine::Point at = page.inputText->view->worldTransform().apply({100, 30});
  stage.touch(TouchPhase::began, at.x, at.y);
  EXPECT_FALSE(page.isInputMode());
  // The finger ends 500 px away in both directions, yet the release still opens the keyboard: the
  // line looks at where the touch began, not where it ends.
  stage.touch(TouchPhase::moved, at.x + 500, at.y + 500);
  stage.touch(TouchPhase::ended, at.x + 500, at.y + 500);
  EXPECT_TRUE(page.isInputMode());
  // The page never got onFocus here, so besides opening the keyboard it must report "focused" for
  // its owner to pass it the keys.
  EXPECT_EQ(log.take(), (Events{"reportPage work", "focused"}));
}

// ---- the focus in topic mode --------------------------------------------------------------------

TEST_F(SearchLayoutTest, TheInputLineLeadsToTopicsAndGamesOnlyOnceTheyArrived) {
  page.onFocus(Direction::left);
  // With neither topics nor games there, both keys must leave the focus on the line, since an
  // empty part could not give it back.
  page.onKeyEvent(key("right"));
  page.onKeyEvent(key("down"));
  EXPECT_EQ(focusedParts(), Parts{"input"});
  withTopics();
  withRecommendedGames();
  page.onKeyEvent(key("down"));
  EXPECT_EQ(focusedParts(), Parts{"topics"});
  EXPECT_EQ(page.searchTopicPanel->focusedButton->topicName, "Couch");
  page.onKeyEvent(key("up"));
  page.onKeyEvent(key("right"));
  EXPECT_EQ(focusedParts(), Parts{"recommended"});
  EXPECT_EQ(page.randomGamesPanel->focusedButton->appId, "11");
}

TEST_F(SearchLayoutTest, LeftFromTheGamesReturnsWhereTheFocusCameFromAndDownStays) {
  withTopics();
  withRecommendedGames();
  page.onFocus(Direction::left);
  page.onKeyEvent(key("right"));
  page.onKeyEvent(key("down"));
  EXPECT_EQ(focusedParts(), Parts{"recommended"});
  page.onKeyEvent(key("left"));
  EXPECT_EQ(focusedParts(), Parts{"input"});
  page.onKeyEvent(key("down"));
  page.onKeyEvent(key("right"));  // "Couch" to "Coins"
  page.onKeyEvent(key("right"));  // out of the topics
  EXPECT_EQ(focusedParts(), Parts{"recommended"});
  // The page remembers which part led to the games, and the next "left" goes back there. Coming
  // from the input line instead, "left" returned to that line.
  EXPECT_EQ(page.from, searchLayout::From::searchTopicPanel);
  page.onKeyEvent(key("left"));
  EXPECT_EQ(focusedParts(), Parts{"topics"});
  EXPECT_EQ(page.searchTopicPanel->focusedButton->topicName, "Coins");
}

TEST_F(SearchLayoutTest, TheFocusLeavesThePageUpLeftAndRight) {
  withTopics();
  withRecommendedGames();
  struct Case {
    Events keys;
    const char* reported;
  };
  for (const Case& c : {Case{{"up"}, "focusLost up"}, Case{{"left"}, "focusLost left"}, Case{{"down", "left"}, "focusLost left"},
                        Case{{"right", "right", "right"}, "focusLost right"}, Case{{"right", "up"}, "focusLost up"}}) {
    // Each case starts on the input line, whatever part the previous one left from. From there
    // three times "right" passes game 11, then game 12, then the edge.
    page.onFocus(Direction::left);
    log.take();
    for (const std::string& k : c.keys) page.onKeyEvent(key(k));
    EXPECT_EQ(log.take(wevents::focusLost), Events{c.reported}) << c.keys.back();
    EXPECT_EQ(focusedParts(), Parts{}) << c.keys.back();
  }
}

TEST_F(SearchLayoutTest, FromTheRightTheSecondGameTakesTheFocusAndFromIsKept) {
  withTopics();
  withRecommendedGames();
  page.onFocus(Direction::left);
  // The path is Couch, Coins, game 11, game 12, then off the page. It enters the games from the
  // topics, which is what the page has to remember.
  page.onKeyEvent(key("down"));
  page.onKeyEvent(key("right"));
  page.onKeyEvent(key("right"));
  page.onKeyEvent(key("right"));
  page.onKeyEvent(key("right"));  // off the page to the right
  page.lostFocus();
  // Entering from the right picks game 12, the one nearest that edge, and leaves the remembered
  // part alone. The first "left" goes to game 11, the second back to the topics and not to the
  // input line.
  page.onFocus(Direction::right);
  EXPECT_EQ(focusedParts(), Parts{"recommended"});
  EXPECT_EQ(page.randomGamesPanel->focusedButton->appId, "12");
  page.onKeyEvent(key("left"));
  page.onKeyEvent(key("left"));
  EXPECT_EQ(focusedParts(), Parts{"topics"});
}

TEST_F(SearchLayoutTest, KeysWaitForThePagesFocusAndAnUnfocusedPageResumesWhereItWas) {
  withTopics();
  page.onFocus(Direction::left);
  page.onKeyEvent(key("down"));
  // The topics keep their own focus mark while the page is without focus, so the "up" that follows
  // is ignored and onFocus() without a direction can resume there.
  page.lostFocus();
  page.onKeyEvent(key("up"));
  EXPECT_EQ(focusedParts(), Parts{"topics"});
  page.onFocus();
  page.onKeyEvent(key("up"));
  EXPECT_EQ(focusedParts(), Parts{"input"});
}

TEST_F(SearchLayoutTest, AChosenTopicIsPassedOn) {
  withTopics();
  page.onFocus(Direction::left);
  page.onKeyEvent(key("down"));
  log.take();
  page.onKeyEvent(key("enter"));
  EXPECT_EQ(log.take(), Events{"requestTopic {structId=501 topicName=Couch}"});
}

// Runs the page in the other language with the same helpers; the language is fixed when the page
// is built, hence a class of its own.
class ChineseSearchLayoutTest : public SearchLayoutTest {
 protected:
  ChineseSearchLayoutTest() : SearchLayoutTest("CHN") {}
};

TEST_F(ChineseSearchLayoutTest, MessagesAreChinese) {
  openKeyboard();
  page.noResult("CJ", number(1));
  EXPECT_EQ(page.messageText(), "没有符合\"CJ\"的游戏。");
  page.networkFailure();
  EXPECT_EQ(page.messageText(), "网络故障！无法搜索。");
  // The language also reaches the key captions and the prompt of the input line, not only the
  // messages.
  EXPECT_NE(page.inputPanel->keyCaptioned("搜索"), nullptr);
  EXPECT_EQ(page.inputText->defaultText, "按确认键输入...");
}

}  // namespace
