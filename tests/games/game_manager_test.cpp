// The game manager and its grid: tiles recycled over the list, state labels and progress bars,
// status records between lists, the moves and the keys of the screen.
#include "games/game_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/layout_check.h"
#include "games/game_management_panel.h"
#include "canvas_bounds.h"
#include "support/image_requests.h"
#include "support/keys.h"
#include "support/stage_fixture.h"
#include "widgets/cell_button.h"
#include "widgets/progress_bar.h"
#include "widgets/shown_area.h"

namespace {

using games::gameManagementPanel;
using games::gameManager;
using testing_support::key;

// Game n: id "id<n>", name "g<n>", poster "p/<n>", in state `state`.
model::GameEntry game(int n, int state, std::optional<std::string> progress = std::nullopt) {
  model::GameEntry g;
  g.appId = "id" + std::to_string(n);
  g.name = "g" + std::to_string(n);
  g.background = "p/" + std::to_string(n);
  g.platform = "FC";
  g.ctrlType = "s";
  g.appState = state;
  g.downloadProgress = std::move(progress);
  return g;
}

model::GameList games(int count, int state = 7) {
  model::GameList list;
  for (int n = 1; n <= count; ++n) list.push_back(game(n, state));
  return list;
}

model::DownloadStatus status(const std::string& id, std::optional<int> state, std::optional<std::string> progress = std::nullopt) {
  model::DownloadStatus s;
  s.appId = id;
  if (state) s.stateCode = model::HostNumber{static_cast<double>(*state), false};
  s.downloadProgress = std::move(progress);
  s.downloadSpeed = "300KB/s";
  return s;
}

class GameManagerTest : public testing_support::StageTest {
 protected:
  std::unique_ptr<gameManager> manager;
  std::vector<engine::ComponentEvent> events;
  engine::Subscription listening;

  void make(const std::string& lang = "EN") {
    manager = std::make_unique<gameManager>(root(), lang);
    listening = manager->view->addEventListener(gameManager::kChannel, [this](const engine::ComponentEvent& e) { events.push_back(e); });
  }
  void SetUp() override { make(); }

  gameManagementPanel& grid() { return manager->grid(); }
  grids::PanelTile& tile(int n) { return *grid().tile(n); }
  widgets::progressBar& bar(int n) { return *grid().bar(n); }
  int focused() {
    const auto* t = static_cast<const grids::PanelTile*>(grid().focusedButton);
    return t != nullptr ? t->number : 0;
  }
  void press(const std::string& name, int times = 1) {
    for (int i = 0; i < times; ++i) manager->onKeyEvent(key(name));
  }
  std::vector<std::string> types() const {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.evtType);
    return out;
  }
  // What the bar shows: "hidden", or its mode with progress and text.
  std::string barOf(int n) {
    widgets::progressBar& b = bar(n);
    if (!b.view->isVisible()) return "hidden";
    const std::string mode = b.iconPause->isVisible() ? "pause" : "download";
    return mode + " " + std::to_string(static_cast<int>(b.progress)) + " " + b.tfGameProgress->text();
  }
};

TEST_F(GameManagerTest, SixGamesFillTwoRowsAndTheArrowsStayOnTiles) {
  manager->setResult(games(6));
  manager->onFocus();
  for (int n = 1; n <= 24; ++n) EXPECT_EQ(tile(n).view->isVisible(), n <= 6) << "tile " << n;
  EXPECT_EQ(tile(5).top, 3);
  EXPECT_EQ(focused(), 1);

  press("down");  // game 1 to game 5
  EXPECT_EQ(focused(), 5);
  press("up");
  press("right", 2);
  EXPECT_EQ(focused(), 3);
  press("down");  // no game below the third: the focus stays
  EXPECT_EQ(focused(), 3);
  press("right");
  EXPECT_EQ(focused(), 4);
  press("right");  // the fourth column is the edge
  EXPECT_EQ(focused(), 4);
  press("left", 4);  // and the first column the other one
  EXPECT_EQ(focused(), 1);
  // The grid's edges lead nowhere: the screen passes on nothing but poster requests.
  for (const auto& e : events) EXPECT_EQ(e.evtType, "javaLoadImage");
}

TEST_F(GameManagerTest, EachStateHasItsLabelAndBar) {
  struct Row {
    int state;
    const char* english;
    const char* chinese;
    const char* bar;
  };
  const Row rows[] = {
      {0, "", "", "hidden"},
      {1, "Waiting", "等待中", "hidden"},
      {2, "Preparing", "准备中", "hidden"},
      {3, "Downloading", "下载中", "download 0 "},
      {4, "Paused", "已暂停下载", "pause 0 "},
      {5, "Unzipping", "正在解压", "download 0 "},
      {6, "Downloaded", "已下载", "hidden"},
      {7, "Installed", "已安装", "hidden"},
      {8, "Update", "可升级", "hidden"},
      {9, "Installing", "安装中", "hidden"},
      {12, "", "", "hidden"},
  };
  for (const char* lang : {"EN", "CHN"}) {
    make(lang);
    model::GameList list;
    for (const Row& row : rows) list.push_back(game(static_cast<int>(list.size()) + 1, row.state));
    manager->setResult(list);
    for (size_t i = 0; i < std::size(rows); ++i) {
      const int n = static_cast<int>(i) + 1;
      SCOPED_TRACE(std::string(lang) + " state " + std::to_string(rows[i].state));
      EXPECT_TRUE(tile(n).corner->isVisible());
      EXPECT_EQ(tile(n).cornerText->text(), std::string(lang) == "CHN" ? rows[i].chinese : rows[i].english);
      EXPECT_EQ(barOf(n), rows[i].bar);
      EXPECT_EQ(grid().tileState(n), rows[i].state);
    }
  }
}

// Preparing starts a download over: the bar, hidden, keeps neither the fill nor the text of the
// download before; the other hiding states only hide it.
TEST_F(GameManagerTest, PreparingEmptiesTheBarsFillAndText) {
  for (int state : {1, 2, 6, 7, 8}) {
    SCOPED_TRACE(state);
    make();
    manager->setResult({game(1, 3)});
    manager->updateDownload(status("id1", std::nullopt, "40%"));
    manager->updateDownload(status("id1", state));
    EXPECT_EQ(barOf(1), "hidden");
    const bool emptied = state == 2;
    EXPECT_EQ(bar(1).progress, emptied ? 0 : 40);
    EXPECT_EQ(bar(1).tfGameProgress->text(), emptied ? "" : "40%\n300KB/s");
  }
}

TEST_F(GameManagerTest, AListedProgressShowsOnTheBarAlsoOnARecycledTile) {
  manager->setResult({game(1, 4, "70%")});
  EXPECT_EQ(barOf(1), "pause 70 70%");
  // Another game on the same tile starts from an empty bar, then shows its own progress.
  manager->setResult({game(2, 3, "40%")});
  EXPECT_EQ(tile(1).cornerText->text(), "Downloading");
  EXPECT_EQ(barOf(1), "download 40 40%");
  manager->setResult({game(3, 3)});
  EXPECT_EQ(barOf(1), "download 0 ");
}

TEST_F(GameManagerTest, StatusRecordsKeepTheTileCurrent) {
  manager->setResult({game(1, 2), game(2, 4, "30%")});
  manager->onFocus();
  events.clear();

  // Progress while the list still says "preparing": shown as downloading, chosen as preparing.
  manager->updateDownload(status("id1", std::nullopt, "50%"));
  EXPECT_EQ(tile(1).cornerText->text(), "Downloading");
  EXPECT_EQ(barOf(1), "download 50 50%\n300KB/s");
  press("enter");
  ASSERT_EQ(types(), std::vector<std::string>{"showGameOptions"});
  EXPECT_EQ(events[0].value["appId"].asString(), "id1");
  EXPECT_EQ(events[0].value["appState"].asInt(), 2);

  manager->updateDownload(status("id1", 3));
  events.clear();
  press("enter");
  EXPECT_EQ(events.at(0).value["appState"].asInt(), 3);

  // A paused game's progress comes without the speed, which its bar hides anyway.
  manager->updateDownload(status("id2", std::nullopt, "70%"));
  EXPECT_EQ(barOf(2), "pause 70 70%");
  EXPECT_EQ(tile(2).cornerText->text(), "Paused");

  // Unzipping progress.
  model::DownloadStatus unzip = status("id1", 5);
  unzip.dzipProgress = "20%";
  manager->updateDownload(unzip);
  EXPECT_EQ(tile(1).cornerText->text(), "Unzipping");
  EXPECT_EQ(barOf(1), "download 20 20%");

  // A code of 100 or more keeps the state; the progress of the same record still shows.
  model::DownloadStatus beyond = status("id1", 100);
  beyond.dzipProgress = "25%";
  manager->updateDownload(beyond);
  EXPECT_EQ(tile(1).cornerText->text(), "Unzipping");
  EXPECT_EQ(barOf(1), "download 25 25%");
  EXPECT_EQ(grid().tileState(1), 5);
}

// A record of a game not listed, or with a state that has no meaning, changes nothing; a field
// that does not read is left out and the rest of its record applies.
TEST_F(GameManagerTest, StatusFieldsThatDoNotReadAreLeftOut) {
  const auto shown = [&] { return tile(1).cornerText->text() + "|" + barOf(1) + "|" + std::to_string(grid().tileState(1)); };
  model::DownloadStatus huge = status("id1", std::nullopt, "50%");
  huge.downloadSpeed = std::string(5000, 'x');
  model::DownloadStatus fraction = status("id1", std::nullopt, "60%");
  fraction.stateCode = model::HostNumber{3.5, false};
  struct Row {
    model::DownloadStatus record;
    const char* after;
  };
  const Row rows[] = {
      {status("id9", 4, "90%"), "Downloading|download 40 40%|3"},  // a game not listed
      {status("id1", 42), "Downloading|download 40 40%|3"},        // no such state
      {status("id1", -1), "Downloading|download 40 40%|3"},        // nor this one
      {status("id1", 4, "ninety%"), "Paused|pause 40 40%|4"},      // no percentage: the state alone
      {status("id1", 4, "90"), "Paused|pause 40 40%|4"},
      {status("id1", 4, "1e999%"), "Paused|pause 40 40%|4"},
      {status("id1", 4, ""), "Paused|pause 40 40%|4"},
      {huge, "Downloading|download 50 50%\n|3"},                  // the progress without the speed
      {fraction, "Downloading|download 60 60%\n300KB/s|3"},       // the progress without the state
  };
  for (const Row& row : rows) {
    make();
    manager->setResult({game(1, 3, "40%")});
    manager->updateDownload(row.record);
    EXPECT_EQ(shown(), row.after) << row.record.appId << " " << row.record.downloadProgress.value_or("-");
  }
}

TEST_F(GameManagerTest, ARefreshWithoutTheFocusedGameMovesTheFocusToTheLastGame) {
  manager->setResult(games(5));
  manager->onFocus();
  press("down");
  ASSERT_EQ(focused(), 5);
  manager->setResult(games(4));  // the fifth was uninstalled
  EXPECT_FALSE(tile(5).view->isVisible());
  EXPECT_EQ(focused(), 4);
  EXPECT_TRUE(tile(4).isOnFocus);
}

// The games 1 to `count` listed in the order of `first`, then the rest in their order; each
// with its place in the list.
model::GameList reordered(int count, const std::vector<int>& first) {
  model::GameList list;
  for (int n : first) list.push_back(game(n, 7));
  for (int n = 1; n <= count; ++n) {
    if (std::find(first.begin(), first.end(), n) == first.end()) list.push_back(game(n, 7));
  }
  for (size_t k = 0; k < list.size(); ++k) list[k].position = model::HostNumber{static_cast<double>(k + 1), true};
  return list;
}

// A list that comes back in another order keeps the focus on its game, also far down the list
// and while the options menu holds the focus; a game no longer listed leaves it on its tile.
TEST_F(GameManagerTest, TheFocusFollowsItsGameIntoANewOrder) {
  const auto focusedGame = [&] { return grid().focusedButton != nullptr ? grid().focusedButton->appId : ""; };
  manager->setResult(games(6));
  manager->onFocus();
  press("down");
  ASSERT_EQ(focusedGame(), "id5");
  manager->setResult(reordered(6, {5}));  // game 5 updated, first now
  EXPECT_EQ(focused(), 1);
  EXPECT_EQ(focusedGame(), "id5");
  EXPECT_TRUE(tile(1).isOnFocus);
  EXPECT_FALSE(tile(5).isOnFocus);

  make();
  manager->setResult(games(30));
  manager->onFocus();
  press("down", 4);
  press("right", 3);
  ASSERT_EQ(focusedGame(), "id20");
  manager->lostFocus();  // the options menu is open meanwhile
  manager->setResult(reordered(30, {1, 20}));
  EXPECT_EQ(grid().currentPage, 1);
  EXPECT_EQ(focused(), 2);
  EXPECT_FALSE(tile(2).isOnFocus);
  manager->onFocus();
  EXPECT_EQ(focusedGame(), "id20");
  EXPECT_TRUE(tile(2).isOnFocus);

  // Game 2 uninstalled: its tile shows the game that took its place.
  make();
  manager->setResult(games(6));
  manager->onFocus();
  press("right");
  ASSERT_EQ(focusedGame(), "id2");
  manager->setResult({game(1, 7), game(3, 7), game(4, 7)});
  EXPECT_EQ(focused(), 2);
  EXPECT_EQ(focusedGame(), "id3");
}

// Three rows of tiles stand whole between the header and the footer's key hints (from y 1001),
// with legible texts; the focused tile, in any column and on any page, is whole in the window,
// and nothing of the rows scrolled away above it shows.
TEST_F(GameManagerTest, TheWindowShowsThreeWholeRowsAboveTheFooterAndTheFocusedTileWhole) {
  using namespace games_testing;
  constexpr double kFooterHintsTop = 1001, kHeaderBottom = 100;
  manager->outerView->setPosition(960, 540);  // as the shell places it
  model::GameList list = games(30);
  list[0].appState = 3;
  list[0].downloadProgress = "40%";
  manager->setResult(list);
  manager->updateDownload(status("id1", 3, "45%"));
  manager->onFocus();
  // The tiles' window (the grid's content clip): three whole rows between header and hints.
  const engine::Bounds window = windowOf(*grid().scrollView->parent());
  EXPECT_GE(window.y, kHeaderBottom);
  EXPECT_LE(window.bottom(), kFooterHintsTop);
  for (int n = 1; n <= 12; ++n) {
    EXPECT_TRUE(within(canvasBox(*tile(n).posterBorder), window)) << "tile " << n;
  }
  EXPECT_GE(drawnSize(*tile(1).caption), 20);
  EXPECT_GE(drawnSize(*tile(1).cornerText), 20);
  EXPECT_GE(drawnSize(*bar(1).tfGameProgress), 20);

  std::vector<const widgets::cellButton*> tiles;
  for (int n = 1; n <= 24; ++n) tiles.push_back(&tile(n));
  const char* walk[] = {"right", "right", "right", "down", "left", "left", "left", "down", "right", "right", "right", "down", "down"};
  for (const char* step : walk) {
    press(step);
    advance(600);  // the zoom and the scroll
    SCOPED_TRACE(std::string(step) + " to tile " + std::to_string(focused()));
    widgets_testing::expectGridSeenWhole(tiles, tile(focused()), kFooterHintsTop);
    EXPECT_GE(widgets_testing::canvasBox(*tile(focused()).posterGlow).y, kHeaderBottom);
  }
  EXPECT_EQ(grid().currentPage, 3);  // the walk reached the third display page
}

// A focused tile grows and glows over the gutters, but covers nothing of its neighbours: not the
// corner label of the tile beside it or of the row below, nor a caption that runs to the end of
// its strip. Every label and a long caption on every tile, posters shown, each tile focused in turn.
TEST_F(GameManagerTest, AFocusedTileCoversNoLabelOrCaptionOfItsNeighbours) {
  engine::LayoutCheckOptions options;
  options.maskArea = [](const engine::ImageSource&) { return engine::MaskArea{{0, 0, 200, 200}, 200, 200}; };
  for (const char* lang : {"EN", "CHN"}) {
    make(lang);
    manager->outerView->setPosition(960, 540);
    model::GameList list;
    for (int n = 1; n <= 12; ++n) {
      list.push_back(game(n, n % 10));
      list.back().name = "Tidal Tactics: Night Run " + std::to_string(n);
    }
    manager->setResult(list);
    for (int n = 1; n <= 12; ++n) manager->updateButtonImage(n, "poster.png");
    manager->onFocus();
    const char* walk[] = {"", "right", "right", "right", "down", "left", "left", "left", "down", "right", "right", "right"};
    for (const char* step : walk) {
      if (*step != '\0') press(step);
      advance(600);  // the zoom
      for (const engine::LayoutFinding& finding : engine::checkLayout(stage, options)) {
        EXPECT_NE(finding.rule, engine::LayoutRule::textCovered) << lang << " tile " << focused() << " focused: " << finding.path << " " << finding.detail;
      }
    }
    EXPECT_EQ(focused(), 12);
  }
}

TEST_F(GameManagerTest, ThirtyGamesRecycleTheTwentyFourTiles) {
  manager->setResult(games(30));
  manager->onFocus();
  press("down", 4);  // rows 1 to 5 of tiles: the fifth row is display page 3
  EXPECT_EQ(grid().currentPage, 3);
  EXPECT_EQ(grid().boundItems(), (std::pair<int, int>{9, 32}));
  EXPECT_EQ(focused(), 17);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(tile(n).appId, "id" + std::to_string(24 + n)) << "tile " << n;
  EXPECT_FALSE(tile(7).view->isVisible());
  EXPECT_FALSE(tile(8).view->isVisible());
  // Tiles 1 to 6 now lie below tiles 17 to 24.
  EXPECT_GT(tile(1).top, tile(17).top);

  // A status record of game 3, off the window, is kept for its tile but drawn on none.
  manager->updateDownload(status("id3", 4, "10%"));
  EXPECT_EQ(tile(3).appId, "id27");
  EXPECT_EQ(tile(3).cornerText->text(), "Installed");
  press("up", 4);
  EXPECT_EQ(tile(3).appId, "id3");
  EXPECT_EQ(tile(3).cornerText->text(), "Paused");
}

TEST_F(GameManagerTest, PostersAreAskedOnceForTheTilesThatChanged) {
  // One request a list, focused or not.
  manager->setResult(games(2));
  EXPECT_EQ(types(), std::vector<std::string>{"javaLoadImage"});
  make();
  manager->onFocus();
  events.clear();
  manager->setResult(games(3));
  ASSERT_EQ(types(), std::vector<std::string>{"javaLoadImage"});
  const auto* request = &events.front();
  const auto& list = testing_support::imageRequestsOf(*request);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].request, "p/1?imageView2/2/h/256");
  EXPECT_EQ(list[2].receipt, testing_support::receipt(3, "gameManager"));

  events.clear();
  manager->setResult(games(3));  // the same games on the same tiles keep their posters
  EXPECT_TRUE(events.empty());
}

TEST_F(GameManagerTest, TheNoticeStandsForAnEmptyListAndEnterThenCloses) {
  EXPECT_TRUE(manager->noGameNotice->isVisible());
  EXPECT_FALSE(grid().view->isVisible());
  EXPECT_EQ(manager->noGameNotice->text(), "Oops! you have no game to manage.");
  manager->onFocus();
  press("enter");
  EXPECT_EQ(types(), std::vector<std::string>{"back"});

  manager->setResult(games(2));
  EXPECT_FALSE(manager->noGameNotice->isVisible());
  EXPECT_TRUE(manager->hasData);
  manager->setResult({});
  EXPECT_TRUE(manager->noGameNotice->isVisible());
  EXPECT_FALSE(manager->hasData);

  make("CHN");
  EXPECT_EQ(manager->noGameNotice->text(), "一个游戏都没有，什么都管不了！");
}

TEST_F(GameManagerTest, BackReportsAndTheNextOpeningStartsAtTheTop) {
  manager->setResult(games(30));
  manager->onFocus();
  press("down", 4);
  press("right");
  press("back");
  EXPECT_EQ(types().back(), "back");
  manager->lostFocus();
  manager->onFocus();
  EXPECT_EQ(focused(), 1);
  EXPECT_EQ(grid().currentPage, 1);
  EXPECT_EQ(tile(1).appId, "id1");
}

}  // namespace
