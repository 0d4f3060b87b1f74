// The focus invariant: once the main screen stands, the keys always have a shown component to go
// to. Touches wait for the transitions as keys do, and a screen opened again while it opens gets
// the focus back.
#include <gtest/gtest.h>

#include <string>

#include "games/game_info_layout.h"
#include "grids/paged_grid_panel.h"
#include "support/booted_shell.h"
#include "widgets/page_flipper.h"
#include "widgets/page_selector.h"

namespace {

using C = protocol::JLCommunication;
using engine::TouchPhase;

std::string layout() {
  return R"([{"struct_position":"1,1,4,2","struct_name":"Game 100","app_id":"100","struct_onclick":"game_detail",)"
         R"("struct_background":"demo://w/100.jpg"}])";
}

std::string detailReply(const std::string& id) {
  return R"({"state":"ok","game_info":{"app_id":")" + id + R"(","app_name":"Game )" + id +
         R"(","app_type":"Racing","app_size":"40MB","app_download":"12","app_lastmodify":"2014-12-19 15:37:40.0",)"
         R"("app_language":"English","app_version":"1.0","app_description":"A game.","app_state":0,"app_ctrltype":"a",)"
         R"("app_platform":"fc","app_icon":"demo://p/)" +
         id + R"(.jpg","app_video_icon":"","app_video_url":""}})";
}

std::string guessReply(const std::string& id) {
  return R"({"guess_games":[{"app_id":"200","struct_name":"Game 200","struct_onclick":"game_detail",)"
         R"("struct_background":"demo://w/200.jpg"}],"page_count":1,"app_id":")" +
         id + R"("})";
}

class FocusInvariantTest : public testing_support::BootedShellTest {
 protected:
  games::gameInfoLayout& detail() { return *app.gameDetail(); }
  // A tap in the middle of the related games' first tile.
  void tapFirstGuess() {
    const engine::DisplayObject& grid = *detail().guessGrid->view;
    const engine::Bounds b = grid.localBounds();
    const engine::Point at = grid.worldTransform().apply({b.x + 80, b.y + 80});
    stage.touch(TouchPhase::began, at.x, at.y);
    stage.touch(TouchPhase::ended, at.x, at.y);
  }
  void expectFocusOk() {
    const auto problem = app.focusProblem();
    EXPECT_FALSE(problem.has_value()) << *problem;
  }
};

TEST_F(FocusInvariantTest, HoldsOnTheMainScreenAndFailsWhenNothingOrSomethingHiddenHasTheFocus) {
  expectFocusOk();
  app.tabStrip()->lostFocus();
  EXPECT_EQ(app.focusProblem(), "nothing has the focus");
  detail().onFocus();  // built hidden
  EXPECT_EQ(app.focusProblem(), "gameInfoLayout has the focus but is not shown");
}

// A tap on the related games while the detail still opens took the focus from it, and the
// opening, already under way, never gave it back: a "Loading..." shade that no key moved.
TEST_F(FocusInvariantTest, ATapOnTheRelatedGamesWhileTheDetailOpensLeavesTheKeysWorking) {
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT, layout());  // 1. a tile
  press("down");                                                   // 2. on it
  press("enter");                                                  // 3. its detail opens
  advance(50);
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, detailReply("100"));  // 4. the replies
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_GUESS, guessReply("100"));
  ASSERT_TRUE(app.isTransAni());
  tapFirstGuess();  // 5. a tap on the related games before the opening ends
  expectFocusOk();
  advance(1500);  // 6. the opening and the enter block end; back closes the detail
  expectFocusOk();
  EXPECT_TRUE(detail().isOnFocus);
  EXPECT_EQ(app.gameDetailStack().size(), 1u);
  press("back");
  advance(400);
  expectFocusOk();
  EXPECT_FALSE(detail().outerView->isVisible());
  EXPECT_TRUE(app.flipper()->isOnFocus);

  // The same tap once the detail stands opens the related game: it was aimed right.
  press("enter");
  advance(1500);
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, detailReply("100"));
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_GUESS, guessReply("100"));
  tapFirstGuess();
  EXPECT_EQ(app.gameDetailStack().size(), 2u);
  expectFocusOk();
}

// Whatever takes the focus from a screen that is opening, opening it again gives it back.
TEST_F(FocusInvariantTest, OpeningAScreenAgainWhileItOpensGivesItTheFocusBack) {
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT, layout());
  press("down");
  press("enter");
  advance(100);
  ASSERT_TRUE(app.isTransAni());
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_GUESS, guessReply("100"));
  // What the detail's related games report, as a touch that got past the gate would.
  detail().report(widgets::events::loadGameDetail, std::string("200"));
  expectFocusOk();
  EXPECT_TRUE(detail().isOnFocus);
  advance(1500);
  EXPECT_TRUE(detail().isOnFocus);
  EXPECT_EQ(detail().gameId, "200");
}

}  // namespace
