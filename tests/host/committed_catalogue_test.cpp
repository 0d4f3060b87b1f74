// The committed demo catalogue (data/demo) as the demo host serves it to the catalogue screens:
// every platform of the logo table has games in categories, the TV-remote ranking pages through
// more than a hundred games, and every topic tile of the main screen opens a topic with games.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/build_paths.h"
#include "host/demo/catalogue.h"
#include "host/demo/catalogue_answers.h"
#include "host/demo/loose_reader.h"
#include "protocol/decoders.h"
#include "protocol/jl_communication.h"
#include "protocol/outbound.h"

using host::demo::Catalogue;
using host::demo::Layout;
namespace outbound = protocol::outbound;

namespace {

// The platform keys the platform list has logos for.
const std::set<std::string> kLogoKeys = {"AFBA", "MAME", "ThreeDO", "Atari2600", "AtariLynx", "SEGA-CD", "MD", "SEGA-32X",
                                         "DC", "SMS", "Sega1000", "GG", "FC", "SFC", "GB", "GBC", "GBA", "N64", "VB",
                                         "ONS", "PS", "PSP", "MSDOS", "PCE", "PCECD", "NGP", "PCFX", "WSC", "WS",
                                         "Vectrex", "ANDROID"};

nlohmann::json dataOf(const std::optional<protocol::OutboundMessage>& message) {
  return host::demo::readLoose(message.value().data).value();
}

// Every game of one category, page after page until a short page, as the category grid asks.
template <typename Ask>
std::vector<std::string> allPages(Ask ask, const std::string& key) {
  std::vector<std::string> ids;
  for (int page = 1; page < 100; ++page) {
    const auto answer = ask(page);
    const auto decoded = answer ? protocol::decodeCategoryPage(answer->data) : std::nullopt;
    if (!decoded || !decoded->games.contains(key)) {
      ADD_FAILURE() << "page " << page << " of " << key << " not answered";
      break;
    }
    for (const auto& game : decoded->games.at(key)) ids.push_back(game.appId);
    if (decoded->games.at(key).size() < 32) break;
  }
  return ids;
}

// The parameter is the catalogue's language. gtest sets it before it constructs the fixture, which
// is why GetParam() already works in a member initialiser.
class CommittedCatalogue : public ::testing::TestWithParam<const char*> {
 protected:
  Catalogue catalogue = Catalogue::read(std::filesystem::path(GC_DATA_DIR) / "demo", GetParam());
};

TEST_P(CommittedCatalogue, EveryPlatformOfTheListHasItsGamesCountedAndSortedIntoCategories) {
  const auto platforms = protocol::decodePlatforms(catalogue.layout(Layout::platforms));
  ASSERT_TRUE(platforms.has_value());
  std::set<std::string> keys;
  for (const protocol::PlatformDesc& platform : *platforms) {
    SCOPED_TRACE(platform.platformId);
    keys.insert(platform.platformId);
    EXPECT_TRUE(platform.cell.has_value());
    EXPECT_FALSE(platform.caption.empty());
    const auto first = host::demo::platformGamesAnswer(catalogue, dataOf(outbound::platformGames(platform.onClick)));
    ASSERT_TRUE(first.has_value());
    const auto page = protocol::decodeCategoryPage(first->data);
    ASSERT_TRUE(page && page->categories);
    EXPECT_GE(page->categories->size(), 3u);  // the ranking and two genres at least
    EXPECT_EQ(page->categories->front().structId, "113");
    const auto ranking = allPages(
        [&](int n) {
          return host::demo::platformGamesAnswer(catalogue,
                                                 dataOf(outbound::platformCategoryPage(platform.onClick, "downloadorder", n)));
        },
        "downloadorder");
    EXPECT_GE(ranking.size(), 5u);
    EXPECT_EQ(std::to_string(ranking.size()), platform.games);  // the count on the tile
    for (const std::string& id : ranking) EXPECT_EQ(catalogue.find(id)->platform, platform.platformId);
  }
  EXPECT_EQ(keys, kLogoKeys);
}

TEST_P(CommittedCatalogue, TheTvRemoteRankingPagesThroughMoreThanAHundredGamesInDownloadOrder) {
  const auto ranking = allPages(
      [&](int n) { return host::demo::remoteGamesAnswer(catalogue, dataOf(outbound::remoteCategoryPage(n, "downloadorder"))); },
      "downloadorder");
  EXPECT_GT(ranking.size(), 100u);
  EXPECT_EQ(std::set<std::string>(ranking.begin(), ranking.end()).size(), ranking.size());
  for (std::size_t i = 1; i < ranking.size(); ++i) {
    EXPECT_GE(catalogue.find(ranking[i - 1])->downloads, catalogue.find(ranking[i])->downloads);
  }
  // The "remote_more" tile of the recommended page counts the same games.
  const auto cells = protocol::decodeLayout(catalogue.layout(Layout::hot));
  ASSERT_TRUE(cells.has_value());
  bool found = false;
  for (const auto& cell : *cells) {
    if (cell.onClick != "remote_more") continue;
    found = true;
    EXPECT_EQ(cell.gameCount, std::to_string(ranking.size()));
  }
  EXPECT_TRUE(found);
}

TEST_P(CommittedCatalogue, EveryTopicTileOfTheMainScreenOpensATopicWithGames) {
  int tiles = 0;
  for (Layout layout : {Layout::hot, Layout::remote, Layout::gamepad}) {
    const auto cells = protocol::decodeLayout(catalogue.layout(layout));
    ASSERT_TRUE(cells.has_value());
    for (const auto& cell : *cells) {
      if (cell.onClick != "topic") continue;
      SCOPED_TRACE(cell.structId);
      ++tiles;
      const auto answer = host::demo::topicAnswer(catalogue, dataOf(outbound::topicGames(cell.structId)),
                                                  protocol::JLCommunication::J_ACTION_PAGE_DATA_TOPIC);
      const auto result = answer ? protocol::decodeTopicResult(answer->data) : std::nullopt;
      ASSERT_TRUE(result.has_value());
      EXPECT_GE(result->games.size(), 8u);
      EXPECT_EQ(cell.gameCount, std::to_string(result->games.size()));
    }
  }
  EXPECT_GE(tiles, 3);
}

// Each TEST_P above runs once per value; a further language needs just one more value here.
INSTANTIATE_TEST_SUITE_P(BothLanguages, CommittedCatalogue, ::testing::Values("EN", "CHN"));

}  // namespace
