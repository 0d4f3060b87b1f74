#include "host/demo/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_catalogue_fixture.h"
#include "protocol/decoders.h"

using host::demo::Catalogue;
using host::demo::Layout;

namespace {

std::string captionOf(const std::string& layoutJson) {
  const auto cells = protocol::decodeLayout(layoutJson);
  return cells && cells->size() == 1 ? cells->front().caption : "(not one cell: " + layoutJson + ")";
}

TEST(Catalogue, ReadsGamesInDownloadOrderAndEveryFileInTheLanguage) {
  const host_testing::FixtureCatalogue folder;
  struct Case {
    const char* language;
    const char* hot;
    const char* gameName;
    const char* topicName;
  };
  for (const Case& c : {Case{"EN", "hot en", "Game 100", "Couch Games"}, Case{"CHN", "hot chs", "游戏100", "沙发游戏"}}) {
    SCOPED_TRACE(c.language);
    const Catalogue catalogue = Catalogue::read(folder.path(), c.language);

    EXPECT_EQ(captionOf(catalogue.layout(Layout::hot)), c.hot);
    EXPECT_EQ(captionOf(catalogue.layout(Layout::remote)), "remote en");  // no Chinese file: English stands in
    EXPECT_EQ(catalogue.layout(Layout::platforms), "[]");                 // no file
    EXPECT_EQ(protocol::decodeTopics(catalogue.layout(Layout::searchTopics)).value_or(std::vector<protocol::TopicDesc>{}).size(), 1u);

    // The records with a repeated id, an id with a quote, or no list entry are left out.
    std::vector<std::string> ids, expected;
    for (const auto& game : catalogue.games()) ids.push_back(game.appId);
    for (int rank = 1; rank <= host_testing::kFixtureGames; ++rank) expected.push_back(host_testing::fixtureIdAt(rank));
    EXPECT_EQ(ids, expected);

    // An entry goes out as the UI reads a list of games, localised and without "chs".
    const std::string entries = host::demo::entriesJson(std::span(catalogue.games()).first(1));
    EXPECT_EQ(entries.find("chs"), std::string::npos) << entries;
    const auto games = protocol::decodeGameList(entries);
    ASSERT_TRUE(games && games->size() == 1u) << entries;
    EXPECT_EQ(games->front().appId, "100");
    EXPECT_EQ(games->front().name, c.gameName);
    EXPECT_EQ(games->front().background, "demo://posters/tiny.png");
    EXPECT_EQ(games->front().downloadCount, "999000");
    EXPECT_EQ(games->front().onClick, "game_detail");

    ASSERT_EQ(catalogue.topics().size(), 1u);
    EXPECT_EQ(catalogue.topics()[0].name, c.topicName);
    EXPECT_EQ(catalogue.topics()[0].appIds, (std::vector<std::string>{"109", "100"}));
    EXPECT_EQ(catalogue.user(), (host::demo::CatalogueUser{"Fixture Otter", "icon3"}));
  }
}

// Each file fails in its own way: cut in half, an object in place of a list, a list of numbers,
// cut after a key, an empty list, and a user without name or icon. A bad file must cost only its
// own part, and reading must not fail.
TEST(Catalogue, MissingOrBrokenFilesGiveEmptyAnswers) {
  const host_testing::ScratchFolder broken;
  const std::string truncated = host_testing::fixtureGamesJson();
  host_testing::writeFile(broken.path() / "games.json", truncated.substr(0, truncated.size() / 2));
  host_testing::writeFile(broken.path() / "layouts" / "hot.json", R"({"not":"a list"})");
  host_testing::writeFile(broken.path() / "layouts" / "remote.json", "[1, 2]");
  host_testing::writeFile(broken.path() / "layouts" / "gamepad.json", "[{\"struct_name\":");
  host_testing::writeFile(broken.path() / "topics.json", "[]");
  host_testing::writeFile(broken.path() / "user.json", R"({"user_state":"logged_in"})");

  // The second folder does not exist and must give the same results as the broken one.
  for (const auto& folder : {broken.path(), broken.path() / "nothing here"}) {
    SCOPED_TRACE(folder.string());
    const Catalogue catalogue = Catalogue::read(folder, "EN");
    for (Layout layout : {Layout::hot, Layout::remote, Layout::gamepad, Layout::searchRecommend, Layout::platforms,
                          Layout::searchTopics}) {
      // The fallback is an empty list and not empty text, so it remains valid JSON for the UI.
      EXPECT_EQ(catalogue.layout(layout), "[]");
    }
    EXPECT_TRUE(catalogue.games().empty());
    EXPECT_TRUE(catalogue.topics().empty());
    EXPECT_FALSE(catalogue.user().has_value());
  }
}

TEST(Catalogue, ATopListFileReplacesTheGamesOnly) {
  const host_testing::FixtureCatalogue folder;
  const host_testing::ScratchFolder topList;
  host_testing::writeFile(topList.path() / "games.json", host_testing::fixtureGamesJson(3));
  // The third argument names a games file. The layout still comes from the first folder, as the
  // second holds nothing but its three games.
  const Catalogue catalogue = Catalogue::read(folder.path(), "EN", topList.path() / "games.json");
  EXPECT_EQ(catalogue.games().size(), 3u);
  EXPECT_EQ(captionOf(catalogue.layout(Layout::hot)), "hot en");
}

}  // namespace
