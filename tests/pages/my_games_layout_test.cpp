// The my games page: the installed games grid beside the game manager button, its count lines,
// the empty notice, where the focus goes in and out, and the events it reports.
#include "pages/my_games_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "grids/paged_grid_panel.h"
#include "support/keys.h"
#include "support/stage_fixture.h"
#include "widgets/static_button.h"

namespace {

using model::HostNumber;
using pages::myGamesLayout;
using Part = pages::myGamesLayout::Part;
using testing_support::key;
using widgets::Direction;
using Names = std::vector<std::string>;

model::GameList installed(int count) {
  model::GameList list;
  for (int n = 1; n <= count; ++n) {
    model::GameEntry g;
    g.appId = "id" + std::to_string(n);
    g.name = "g" + std::to_string(n);
    g.background = "p/" + std::to_string(n);
    g.onClick = n == 2 ? "topic" : "game_detail";  // game 2 cannot be started from here
    g.position = HostNumber{static_cast<double>(n), true};
    list.push_back(std::move(g));
  }
  return list;
}

std::optional<HostNumber> count(double n) { return HostNumber{n, false}; }

class MyGamesLayoutTest : public testing_support::StageTest {
 protected:
  std::unique_ptr<myGamesLayout> page;
  std::vector<engine::ComponentEvent> events;
  engine::Subscription listening;

  void make(const std::string& lang = "EN") {
    page = std::make_unique<myGamesLayout>(root(), lang, [&lang](engine::Group& parent) -> std::unique_ptr<pages::scrollCellLayout> {
      return grids::scrollPanel_3x6(parent, lang);
    });
    listening = page->view->addEventListener(page->channel, [this](const engine::ComponentEvent& e) { events.push_back(e); });
  }
  void SetUp() override { make(); }

  grids::PagedGridPanel& grid() { return static_cast<grids::PagedGridPanel&>(page->grid()); }
  int focusedTile() {
    const auto* t = static_cast<const grids::PanelTile*>(grid().focusedButton);
    return t != nullptr && grid().isOnFocus ? t->number : 0;
  }
  void press(const std::string& name, int times = 1) {
    for (int i = 0; i < times; ++i) page->onKeyEvent(key(name));
  }
  // Events as "type value", all but poster requests.
  Names sent() {
    Names out;
    for (const auto& e : events) {
      if (e.evtType == "javaLoadImage") continue;
      out.push_back(e.evtType + " " + (e.value.isRecord() ? "{" + e.value["panel"].toText() + "}" : e.value.toText()));
    }
    events.clear();
    return out;
  }
};

TEST_F(MyGamesLayoutTest, TheCountLinesInBothLanguages) {
  struct Row {
    const char* lang;
    std::optional<HostNumber> update, install, paused, downloading;
    const char* status;
  };
  const Row rows[] = {
      {"EN", count(3), count(1), count(0), count(2), "2 games downloading\n1 games to Install\n3 games to Update\n"},
      {"EN", count(0), count(0), count(4), count(0), "4 downloads paused\n"},
      {"EN", count(0), count(0), count(0), count(0), ""},
      {"CHN", count(3), count(1), count(5), count(2), "2 款游戏下载中\n5 款游戏下载暂停中\n1 款游戏待安装\n3 款游戏可更新\n"},
      // Counts that are missing, negative or no whole number count 0.
      {"EN", std::nullopt, count(-2), count(1.5), HostNumber{7, true}, "7 games downloading\n"},
  };
  for (const Row& row : rows) {
    make(row.lang);
    page->setUpdateAndInstall(row.update, row.install, row.paused, row.downloading);
    EXPECT_EQ(page->managerButton().status->text(), row.status) << row.lang << " " << row.status;
  }
  EXPECT_EQ(page->managerButton().caption->text(), "Game Manager");
  make("CHN");
  EXPECT_EQ(page->managerButton().caption->text(), "管理游戏");
}

TEST_F(MyGamesLayoutTest, NothingInstalledShowsTheNoticeAndTheButtonTakesTheFocus) {
  EXPECT_FALSE(page->grid().view->isVisible());
  page->setResult(installed(3));
  page->onFocus(Direction::left);
  EXPECT_EQ(focusedTile(), 1);
  page->setResult({});  // every game uninstalled while the grid had the focus
  ASSERT_NE(page->emptyNotice(), nullptr);
  EXPECT_FALSE(page->grid().view->isVisible());
  EXPECT_EQ(page->focusedPart(), Part::managerButton);
  page->lostFocus();
  page->onFocus(Direction::left);
  EXPECT_EQ(page->focusedPart(), Part::managerButton);
  EXPECT_TRUE(page->managerButton().isOnFocus);
  events.clear();
  press("left");  // no grid to go to: off the page
  EXPECT_EQ(sent(), Names{"focusLost left"});

  page->setResult(installed(1));
  EXPECT_EQ(page->emptyNotice(), nullptr);
  EXPECT_TRUE(page->grid().view->isVisible());

  make("CHN");
  page->setResult({});
  ASSERT_NE(page->emptyNotice(), nullptr);
  const auto& text = static_cast<const engine::Text&>(page->emptyNotice()->child(1));
  EXPECT_EQ(text.text(), "哎呀，人家心里空空的，去下载点游戏吧！");
}

TEST_F(MyGamesLayoutTest, EachListAsksForItsPostersOnce) {
  const auto requests = [&] {
    int n = 0;
    for (const auto& e : events) n += e.evtType == "javaLoadImage" ? 1 : 0;
    events.clear();
    return n;
  };
  page->setResult(installed(3));
  EXPECT_EQ(requests(), 1);
  page->onFocus(Direction::left);
  requests();
  page->setResult(installed(4));
  EXPECT_EQ(requests(), 1);
}

TEST_F(MyGamesLayoutTest, WhereTheFocusEnters) {
  page->setResult(installed(7));
  // From the third page (the right): the button.
  page->onFocus(Direction::right);
  EXPECT_EQ(page->focusedPart(), Part::managerButton);
  EXPECT_EQ(sent(), Names{"requestInfo installedGames"});
  page->lostFocus();
  EXPECT_EQ(page->recentFocus, Part::managerButton);
  // Back from a screen opened from the button: the button again.
  page->onFocus();
  EXPECT_EQ(page->focusedPart(), Part::managerButton);
  // Down from the tabs (the shell forgets the part first): the grid's top-left game.
  page->lostFocus();
  page->recentFocus.reset();
  page->onFocus(Direction::left);
  EXPECT_EQ(focusedTile(), 1);
  // Back onto the grid by any other way (a touch on the flipper), also at its top-left game.
  page->onKeyEvent(key("right"));
  page->lostFocus();
  EXPECT_EQ(page->recentFocus, Part::grid);
  page->onFocus();
  EXPECT_EQ(focusedTile(), 1);
  EXPECT_EQ(sent(), (Names{"requestInfo installedGames", "requestInfo installedGames", "requestInfo installedGames"}));
}

TEST_F(MyGamesLayoutTest, SevenGamesScrollAndTheEdgesLeadToTheButtonOrOffThePage) {
  page->setResult(installed(7));
  page->onFocus(Direction::left);
  press("right", 3);  // through the first row and on to the button
  EXPECT_EQ(page->focusedPart(), Part::managerButton);
  press("left");  // back to the remembered tile
  EXPECT_EQ(focusedTile(), 3);

  press("left", 2);
  press("down");
  EXPECT_EQ(focusedTile(), 4);
  press("down");  // game 4 to game 7, on display page 2
  EXPECT_EQ(focusedTile(), 7);
  EXPECT_EQ(grid().currentPage, 2);
  press("right");  // game 7 alone in its row: the button
  EXPECT_EQ(page->focusedPart(), Part::managerButton);
  press("left");
  press("up");
  press("right");  // game 5
  EXPECT_EQ(focusedTile(), 5);
  press("down");  // nothing below game 5: the focus stays
  EXPECT_EQ(focusedTile(), 5);

  // Up from the first row leaves over the top, the grid back on its first row's last game.
  press("up");
  events.clear();
  press("up");
  EXPECT_EQ(sent(), Names{"focusLost up"});
  EXPECT_EQ(focusedTile(), 3);
  EXPECT_EQ(grid().currentPage, 1);
}

TEST_F(MyGamesLayoutTest, EnterStartsAGameOrOpensTheManager) {
  page->setResult(installed(3));
  page->onFocus(Direction::left);
  events.clear();
  press("enter");
  EXPECT_EQ(sent(), Names{"startGame id1"});
  press("right");
  press("enter");  // game 2 is no game to start
  EXPECT_TRUE(sent().empty());
  press("right", 2);
  press("enter");
  EXPECT_EQ(sent(), (Names{"loadPanel {gameManager}", "reportPage gameManager"}));
  press("down");
  press("back");
  EXPECT_TRUE(sent().empty());
}

TEST_F(MyGamesLayoutTest, ATapOnTheButtonOpensTheManagerWithoutAReport) {
  page->setResult(installed(3));
  page->onFocus(Direction::left);
  events.clear();
  const engine::Point at = page->managerButton().view->worldTransform().apply({0, 0});
  stage.touch(engine::TouchPhase::began, at.x, at.y);
  EXPECT_EQ(page->focusedPart(), Part::managerButton);
  EXPECT_EQ(page->recentFocus, Part::managerButton);
  stage.touch(engine::TouchPhase::ended, at.x + 4, at.y);
  EXPECT_EQ(sent(), Names{"loadPanel {gameManager}"});
  // A touch that strays is no tap.
  stage.touch(engine::TouchPhase::began, at.x, at.y);
  stage.touch(engine::TouchPhase::moved, at.x + 30, at.y);
  stage.touch(engine::TouchPhase::ended, at.x + 30, at.y);
  EXPECT_TRUE(sent().empty());
}

}  // namespace
