// The demo host's answers for the platform, category and topic screens, read back by the UI's own
// decoders from requests written by the UI's own encoder.
#include "host/demo/catalogue_answers.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "demo_catalogue_fixture.h"
#include "host/demo/loose_reader.h"
#include "protocol/decoders.h"
#include "protocol/jl_communication.h"
#include "protocol/outbound.h"

using host::demo::Catalogue;
using protocol::JLCommunication;
namespace outbound = protocol::outbound;

namespace {

// The data of a request as the host reads it off the UI's message.
nlohmann::json dataOf(const std::optional<protocol::OutboundMessage>& message) {
  EXPECT_TRUE(message.has_value());
  const auto data = message ? host::demo::readLoose(message->data) : std::nullopt;
  EXPECT_TRUE(data.has_value()) << (message ? message->data : "(no message)");
  return data.value_or(nlohmann::json());
}

// The fixture's ids of places first .. first + count - 1 among the games that `keep` keeps.
template <typename Keep>
std::vector<std::string> fixtureIds(Keep keep, int first, int count) {
  // Places are counted after the filter, not by rank: fixtureIds(kFc, 33, 32) passes over the
  // first 32 FC games and keeps the 33rd to the 64th, or fewer when the games run out. Ids stay in
  // rank order, so comparing them with a page checks its order as well.
  std::vector<std::string> ids;
  int seen = 0;
  for (int rank = 1; rank <= host_testing::kFixtureGames; ++rank) {
    if (!keep(rank)) continue;
    ++seen;
    if (seen >= first && seen < first + count) ids.push_back(host_testing::fixtureIdAt(rank));
  }
  return ids;
}
// The filters go by platform code, while requests name a platform by id; the cases below pair 301
// with kFc and 302 with kMd.
const auto kFc = [](int rank) { return host_testing::fixturePlatformAt(rank) == "FC"; };
const auto kMd = [](int rank) { return host_testing::fixturePlatformAt(rank) == "MD"; };
const auto kAll = [](int) { return true; };

// The page a request's data asks for.
int pageAskedFor(const nlohmann::json& data) { return std::stoi(data.at("page_count").get<std::string>()); }

std::vector<std::string> idsOf(const protocol::GameList& games) {
  std::vector<std::string> ids;
  for (const auto& game : games) ids.push_back(game.appId);
  return ids;
}

std::vector<protocol::CategoryInfo> categoriesOf(const protocol::CategoryPage& page) {
  return page.categories.value_or(std::vector<protocol::CategoryInfo>{});
}

class CatalogueAnswers : public ::testing::Test {
 protected:
  // Declared before the catalogue because members are initialised in this order and the catalogue
  // is read from this folder's path.
  host_testing::FixtureCatalogue folder;
  Catalogue english = Catalogue::read(folder.path(), "EN");

  // An answer decoded as the category screen decodes it; it must have the given key.
  protocol::CategoryPage decoded(const std::optional<protocol::HostMessage>& answer, std::string_view key) {
    EXPECT_TRUE(answer.has_value());
    if (!answer) return {};
    EXPECT_EQ(answer->action, JLCommunication::J_ACTION_PAGE_DATA);
    EXPECT_EQ(answer->key, key);
    const auto page = protocol::decodeCategoryPage(answer->data);
    EXPECT_TRUE(page.has_value()) << answer->data;
    return page.value_or(protocol::CategoryPage{});
  }
};

TEST_F(CatalogueAnswers, TheFirstPageListsTheRankingFirstAndTheGenresOfTheGamesShown) {
  struct Case {
    const char* language;
    const char* platformId;
    std::vector<protocol::CategoryInfo> categories;
    std::vector<std::string> games;  // page 1 of every list: the set has no game in two genres but one
  };
  const Case cases[] = {
      {"EN", "301", {{"113", "downloadorder"}, {"101", "Action"}, {"112", "Casual"}}, fixtureIds(kFc, 1, 32)},
      {"CHN", "301", {{"113", "downloadorder"}, {"101", "动作"}, {"112", "休闲"}}, fixtureIds(kFc, 1, 32)},
      {"EN", "302", {{"113", "downloadorder"}, {"104", "Racing"}, {"112", "Casual"}}, fixtureIds(kMd, 1, 32)},
      {"EN", "303", {{"113", "downloadorder"}}, {}},  // a platform without games: an empty ranking
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.platformId);
    const Catalogue catalogue = Catalogue::read(folder.path(), c.language);
    const auto answer = host::demo::platformGamesAnswer(catalogue, dataOf(outbound::platformGames(c.platformId)));
    const protocol::CategoryPage page = decoded(answer, JLCommunication::J_ACTION_PAGE_DATA_PLATFORMCATEGORY);
    EXPECT_EQ(categoriesOf(page), c.categories);
    ASSERT_EQ(page.games.size(), c.categories.size());
    for (const auto& category : c.categories) {
      const std::string key = category.structId == "113" ? "downloadorder" : category.structId;
      ASSERT_TRUE(page.games.contains(key)) << key;
      EXPECT_EQ(idsOf(page.games.at(key)), c.games) << key;
    }
    EXPECT_EQ(model::wholeNumber(page.pageCount), 1);
    EXPECT_EQ(nlohmann::json::parse(answer->data).value("platform_id", ""), c.platformId);
  }

  // The TV-remote games: every fixture game is played with the remote.
  const protocol::CategoryPage remote =
      decoded(host::demo::remoteGamesAnswer(english, dataOf(outbound::remoteFirstPage())), JLCommunication::J_DATA_TYPE_REMOTE_MORE);
  EXPECT_EQ(categoriesOf(remote), (std::vector<protocol::CategoryInfo>{
                                      {"113", "downloadorder"}, {"101", "Action"}, {"104", "Racing"}, {"112", "Casual"}}));
  EXPECT_EQ(idsOf(remote.games.at("downloadorder")), fixtureIds(kAll, 1, 32));
}

TEST_F(CatalogueAnswers, ALaterPageHoldsOnlyTheCategoryAskedFor) {
  struct Case {
    const char* what;
    std::optional<protocol::OutboundMessage> request;
    std::string key;
    std::vector<std::string> games;
  };
  const Case cases[] = {
      {"ranking, page 2", outbound::platformCategoryPage("301", "downloadorder", 2), "downloadorder", fixtureIds(kFc, 33, 32)},
      {"ranking by its id", outbound::platformCategoryPage("301", "113", 2), "downloadorder", fixtureIds(kFc, 33, 32)},
      {"genre, page 2", outbound::platformCategoryPage("301", "112", 2), "112", fixtureIds(kFc, 33, 32)},
      {"past the end", outbound::platformCategoryPage("301", "101", 3), "101", {}},
      {"far past the end", outbound::platformCategoryPage("301", "101", 999'999'999), "101", {}},
      {"a genre the platform has no game in", outbound::platformCategoryPage("301", "104", 1), "104", {}},
      {"another platform", outbound::platformCategoryPage("302", "104", 1), "104", fixtureIds(kMd, 1, 32)},
      {"remote, last page", outbound::remoteCategoryPage(3, "downloadorder"), "downloadorder", fixtureIds(kAll, 65, 32)},
      {"remote genre", outbound::remoteCategoryPage(2, "112"), "112", fixtureIds(kAll, 33, 32)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool remote = c.request && c.request->action == JLCommunication::L_REQUEST_REMOTE_DATA;
    const auto data = dataOf(c.request);
    const auto answer = remote ? host::demo::remoteGamesAnswer(english, data) : host::demo::platformGamesAnswer(english, data);
    const protocol::CategoryPage page = decoded(answer, remote ? JLCommunication::J_DATA_TYPE_REMOTE_MORE
                                                            : JLCommunication::J_ACTION_PAGE_DATA_PLATFORMCATEGORY);
    // No category list: it would rebuild the selector of the screen.
    EXPECT_FALSE(page.categories.has_value());
    ASSERT_EQ(page.games.size(), 1u);
    ASSERT_TRUE(page.games.contains(c.key));
    EXPECT_EQ(idsOf(page.games.at(c.key)), c.games);
    EXPECT_EQ(model::wholeNumber(page.pageCount), pageAskedFor(data));
  }
}

// A refused request yields no message, which differs from an empty page. Ids must be text, so the
// number 301 is refused although "301" exists; pages start at 1, and page sizes of 0 and 101 are
// both out of range.
TEST_F(CatalogueAnswers, RequestsThatDoNotReadAreNotAnswered) {
  // Data as the host reads it off a message (the UI's loose form).
  const char* platformData[] = {
      "{'platform_id':'399','page_count':'1','page_size':'32'}",  // no such platform
      "{'platform_id':'FC','page_count':'1','page_size':'32'}",   // a code, not the platform's id
      "{'page_count':'1','page_size':'32'}",
      "{'platform_id':301,'page_count':'1'}",
      "{'platform_id':'','page_count':'1'}",
      "{'platform_id':'301'}",
      "{'platform_id':'301','page_count':'0'}",
      "{'platform_id':'301','page_count':'-1'}",
      "{'platform_id':'301','page_count':'two'}",
      "{'platform_id':'301','page_count':'1','page_size':'0'}",
      "{'platform_id':'301','page_count':'1','page_size':'101'}",
      "{'platform_id':'301','category_id':'999','page_count':'2','page_size':'32'}",
      "{'platform_id':'301','category_id':113,'page_count':'2','page_size':'32'}",
      "{'platform_id':'301','category_id':'','page_count':'2','page_size':'32'}",
      "''",
      "[1,2]",
  };
  for (const char* text : platformData) {
    SCOPED_TRACE(text);
    const auto data = host::demo::readLoose(text);
    // Every text must parse, so that a missing answer below comes from the request's content and
    // not from unreadable data; "[1,2]", for one, reads well but is not an object.
    ASSERT_TRUE(data.has_value());
    EXPECT_FALSE(host::demo::platformGamesAnswer(english, *data).has_value());
  }
  for (const char* text : {"{'page_count':'1','page_size':'32','category_id':'nope'}", "{'page_size':'32'}", "''"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(host::demo::remoteGamesAnswer(english, *host::demo::readLoose(text)).has_value());
  }
  // A topic id must be non-empty text. Topic 501 exists in the fixture, so the second request
  // fails only because its id is a number.
  EXPECT_FALSE(host::demo::topicAnswer(english, *host::demo::readLoose("{'struct_id':''}"), "topic_games").has_value());
  EXPECT_FALSE(host::demo::topicAnswer(english, *host::demo::readLoose("{'struct_id':501}"), "topic_games").has_value());
}

TEST_F(CatalogueAnswers, ATopicsGamesComeNumberedAndAnUnknownTopicHasNone) {
  struct Case {
    const char* structId;
    std::vector<std::string> games;
  };
  for (const Case& c : {Case{"501", {"109", "100"}}, Case{"777", {}}}) {
    SCOPED_TRACE(c.structId);
    const auto answer = host::demo::topicAnswer(english, dataOf(outbound::topicGames(c.structId)),
                                                JLCommunication::J_ACTION_PAGE_DATA_TOPIC);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->key, JLCommunication::J_ACTION_PAGE_DATA_TOPIC);
    const auto result = protocol::decodeTopicResult(answer->data);
    ASSERT_TRUE(result.has_value()) << answer->data;
    EXPECT_EQ(result->structId, c.structId);
    EXPECT_EQ(idsOf(result->games), c.games);
    for (std::size_t i = 0; i < result->games.size(); ++i) {
      EXPECT_EQ(model::wholeNumber(result->games[i].position), static_cast<int>(i + 1));
      EXPECT_TRUE(result->games[i].position->sentAsText);
    }
  }
  // A search topic gets the same answer under its own key.
  const auto album = host::demo::topicAnswer(english, dataOf(outbound::searchAlbum("501")),
                                             JLCommunication::J_ACTION_PAGE_DATA_SEARCH_ALBUM_RESULT);
  ASSERT_TRUE(album.has_value());
  EXPECT_EQ(album->key, JLCommunication::J_ACTION_PAGE_DATA_SEARCH_ALBUM_RESULT);
}

}  // namespace
