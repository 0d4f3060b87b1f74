// The state table (model/game_state.h) against what the screens do, in both languages: for every
// state, a status record from the host puts the detail page's text and bar, the manager tile's
// label and bar, and the options menu's buttons as its row says, and enter on the detail sends
// the row's game action.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "games/game_info_layout.h"
#include "games/game_manager.h"
#include "games/game_management_panel.h"
#include "games/game_options.h"
#include "model/game_state.h"
#include "protocol/jl_communication.h"
#include "protocol/outbound.h"
#include "shell/features/game_management.h"
#include "support/booted_shell.h"
#include "widgets/static_button.h"
#include "widgets/progress_bar.h"

namespace {

using C = protocol::JLCommunication;
using model::Gauge;

constexpr const char* kGame = "100";

class GameStateTableTest : public testing_support::BootedShellTest, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override { boot(GetParam()); }
  std::string lang() const { return GetParam(); }

  void status(int code, const std::string& progress = "") {
    std::string data = R"({"app_id":")" + std::string(kGame) + R"(","state_code":)" + std::to_string(code);
    if (!progress.empty()) data += R"(,"download_progress":")" + progress + R"(")";
    fromHost(C::GAME_DOWNLOAD_STATUS_ACTION, kGame, data + "}");
  }

  // The detail of the game, opened from the only tile of the main screen and filled.
  games::gameInfoLayout& openDetail() {
    fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT,
             R"([{"struct_position":"1,1,4,2","struct_name":"Game","app_id":"100","struct_onclick":"game_detail"}])");
    press("down");
    press("enter");
    advance(1000);  // the opening, and the enter block
    fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA,
             R"({"state":"ok","game_info":{"app_id":"100","app_name":"Game","app_state":0,"app_icon":"demo://p/100.jpg"}})");
    sent();
    return *app.gameDetail();
  }

  shell::GameManagementFeature& feature() { return *app.feature<shell::GameManagementFeature>(); }

  // The game actions among the messages sent.
  std::vector<std::string> gameActionsSent() {
    std::vector<std::string> out;
    for (auto& m : sent()) {
      if (m.find(C::L_REQUEST_DOWNLOAD) != std::string::npos) out.push_back(std::move(m));
    }
    return out;
  }

  // The bar as its row says, after a state that showed it with 30% and "30%": shown or not, its
  // look, and whether it kept its fill and text.
  static void expectGauge(const widgets::progressBar& bar, Gauge gauge) {
    const bool shown = gauge == Gauge::unchanged || model::gaugeShown(gauge);
    EXPECT_EQ(bar.view->isVisible(), shown);
    if (gauge == Gauge::downloading || gauge == Gauge::paused) {
      EXPECT_EQ(bar.iconPause->isVisible(), gauge == Gauge::paused);
    }
    const bool emptied = gauge == Gauge::emptied;
    EXPECT_EQ(bar.progress, emptied ? 0 : 30);
    EXPECT_EQ(bar.tfGameProgress->text().empty(), emptied);
  }
};

TEST_P(GameStateTableTest, TheDetailShowsEachStateAsItsRowSaysAndEnterSendsItsAction) {
  games::gameInfoLayout& detail = openDetail();
  for (const model::GameStateRow& row : model::kGameStates) {
    const int code = model::codeOf(row.state);
    SCOPED_TRACE(lang() + " state " + std::to_string(code));
    status(3, "30%");
    status(code);
    EXPECT_EQ(detail.stateText->text(), row.detailText(lang()));
    expectGauge(*detail.bar, row.detailGauge);

    advance(1000);
    press("enter");
    const auto actions = gameActionsSent();
    if (row.enter) {
      const auto expected = protocol::outbound::gameAction(*row.enter, kGame);
      ASSERT_TRUE(expected);
      EXPECT_EQ(actions, std::vector<std::string>{C::textForm(expected->action, expected->key, expected->data)});
    } else {
      EXPECT_TRUE(actions.empty());
    }
  }
}

TEST_P(GameStateTableTest, TheManagersTileAndOptionsMenuShowEachStateAsItsRowSays) {
  fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_GAME_MANAGEMENT,
           R"([{"app_id":"100","struct_name":"Game","struct_position":"1","app_state":3}])");
  games::gameManagementPanel& grid = feature().manager()->grid();
  games::gameOptions& options = *feature().options();
  for (const model::GameStateRow& row : model::kGameStates) {
    const int code = model::codeOf(row.state);
    SCOPED_TRACE(lang() + " state " + std::to_string(code));
    status(3, "30%");
    status(code);
    EXPECT_EQ(grid.tile(1)->cornerText->text(), row.label(lang()));
    expectGauge(*grid.bar(1), row.managerBar);

    options.setMode(code);
    std::vector<std::string> shown;
    for (const auto& action : games::gameOptions::actions()) {
      const std::string name(action.event.text());
      if (options.button(name)->view->isVisible()) shown.push_back(name);
    }
    const auto buttons = row.optionButtons();
    std::vector<std::string> expected(buttons.begin(), buttons.end());
    EXPECT_EQ(std::vector<std::string>(options.currentButtonNames.begin(), options.currentButtonNames.end()), expected);
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, GameStateTableTest, testing::Values("EN", "CHN"));

}  // namespace
