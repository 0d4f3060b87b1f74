// The demo host's keyword search: pinyin initials, what a keyword finds, pages of 32, no result,
// the offline box, and requests that do not read.
#include "host/demo/search_index.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/build_paths.h"
#include "host/demo/catalogue.h"
#include "host/demo/demo_host.h"
#include "protocol/decoders.h"
#include "protocol/jl_communication.h"
#include "protocol/outbound.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using host::demo::DemoHost;
using host::demo::DemoHostOptions;
using host::demo::pinyinInitials;
using protocol::JLCommunication;
using protocol::SearchOutcome;

// Each Chinese character has to take one syllable of the pinyin, and the syllables together have
// to use it up. Letters and digits stand for themselves in lower case, and signs add nothing: the
// seven characters of 远古特工：重生 give the six letters ygtgcs.
TEST(PinyinInitials, OneLetterPerCharacterWithDigitsAndLettersAsThemselves) {
  struct Case {
    const char* name;
    const char* pinyin;
    std::optional<std::string> initials;
  };
  // With two characters "xian" is cut into xi and an, giving xa; with one it stays whole and gives
  // x. In the same way "chao" for two characters has to become cha and o. "chaox" and "chaojixx"
  // leave letters that fit no syllable, so there are no initials at all, not partial ones. A stray
  // byte in the name is passed over, as 超\xFF级 shows.
  for (const Case& c : {Case{"超级飞车", "chaojifeiche", "cjfc"}, Case{"雷霆前哨2", "leitingqianshao2", "ltqs2"},
                        Case{"远古特工：重生", "yuangutegongchongsheng", "ygtgcs"}, Case{"小小律动", "xiaoxiaolvdong", "xxld"},
                        // The number of characters decides between one syllable and two.
                        Case{"西安", "xian", "xa"}, Case{"先", "xian", "x"}, Case{"PC赛车", "PCsaiche", "pcsc"},
                        Case{"超级", "chao", "co"} /* cha o */, Case{"超级", "chaox", std::nullopt}, Case{"超级", "chaojixx", std::nullopt}, Case{"", "abc", std::nullopt},
                        Case{"超级", "", std::nullopt}, Case{"超\xFF级", "chaoji", "cj"}}) {
    EXPECT_EQ(pinyinInitials(c.name, c.pinyin), c.initials) << c.name << " " << c.pinyin;
  }
}

TEST(PinyinInitials, EveryGameOfTheCommittedCatalogueHasThem) {
  const auto keys = host::demo::readSearchKeys(fs::path(GC_DATA_DIR) / "demo" / "games.json");
  // Without a lower bound the loop below would also pass on an empty list, for example when the
  // catalogue could not be read.
  ASSERT_GE(keys.size(), 200u);
  for (const auto& game : keys) {
    // The second search key is the pinyin, so the count has to be right before searchKeys[1] is
    // used.
    ASSERT_EQ(game.searchKeys.size(), 2u) << game.appId;
    EXPECT_TRUE(pinyinInitials(game.chineseName, game.searchKeys[1])) << game.chineseName << " " << game.searchKeys[1];
  }
}

// A catalogue of named games with their Chinese names and pinyin, written to a scratch folder.
struct Named {
  std::string id, name, chinese, pinyin;
};

// Builds the catalogue text that the host reads at start. The English name goes into the entry
// itself and the Chinese one under "chs"; the search keys are the English name and the pinyin, in
// that order.
std::string gamesJson(const std::vector<Named>& games) {
  nlohmann::json list = nlohmann::json::array();
  // Counts down by one for each game, so the order of the list is also the download order: the
  // first game gets 1000000, the second 999999. The test of the result pages relies on this.
  int downloads = 1'000'000;
  for (const Named& g : games) {
    const std::string count = std::to_string(downloads--);
    // nlohmann::json makes a braced list an object only if each element is a pair that starts with
    // a string. The two search keys are plain strings, so they become an array.
    list.push_back({{"app_id", g.id},
                    {"entry",
                     {{"app_id", g.id}, {"struct_name", g.name}, {"struct_icon", "demo://posters/" + g.id + "_p.jpg"},
                      {"struct_background", "demo://posters/" + g.id + "_w.jpg"}, {"struct_onclick", "game_detail"},
                      {"struct_download_cnt", count}, {"struct_app_count", count}, {"chs", {{"struct_name", g.chinese}}}}},
                    {"search_keys", {g.name, g.pinyin}}});
  }
  return nlohmann::json{{"format", "gamecentre-demo-catalogue/1"}, {"games", list}}.dump();
}

class DemoSearchTest : public ::testing::Test {
 protected:
  // Writes the catalogue before the host reads it.
  bool writeCatalogue() {
    std::vector<Named> games = {{"1", "Golden Duel", "黄金对决", "huangjinduijue"},
                                {"2", "Super Kart", "超级卡丁车", "chaojikadingche"},
                                {"3", "Elder Agent: Rebirth", "远古特工：重生", "yuangutegongchongsheng"}};
    for (int i = 1; i <= 70; ++i) games.push_back({std::to_string(100 + i), "Road Rally " + std::to_string(i), "公路拉力", "gonglulali"});
    std::ofstream(folder.path() / "games.json") << gamesJson(games);
    return true;
  }
  DemoHostOptions options(bool offline = false, const std::string& language = "EN") {
    DemoHostOptions o;
    o.language = language;
    o.latencyMs = 30;
    o.dataFolder = folder.path();
    o.searchOffline = offline;
    return o;
  }
  // Sends the UI's search request to a host and decodes its answer.
  static std::optional<protocol::SearchReply> ask(DemoHost& host, engine::Scheduler& clock, const std::string& keyword, int page) {
    JLCommunication ui{host};
    ui.send(protocol::outbound::searchResultPage(keyword, page));
    clock.advance(30);
    const auto inbox = host.takeInbox();
    if (inbox.size() != 1) return std::nullopt;
    EXPECT_EQ(inbox[0].key, JLCommunication::J_ACTION_PAGE_DATA_SEARCH_RESULT);
    return protocol::decodeSearchResult(inbox[0].data);
  }
  std::vector<std::string> names(const std::string& keyword, int page = 1) {
    const auto reply = ask(host, clock, keyword, page);
    std::vector<std::string> out;
    if (!reply) return {"no reply"};
    if (reply->outcome == SearchOutcome::noResult) return {"NO_RESULT"};
    for (const auto& game : reply->games) out.push_back(game.name);
    return out;
  }

  // Members are built in the order they are declared, and that order is needed: the folder first,
  // then the catalogue in it, then the clock, and last the host that uses all three. The bool
  // exists only to run writeCatalogue() at that point.
  testing_support::ScratchFolder folder;
  bool written = writeCatalogue();
  engine::Scheduler clock;
  DemoHost host{clock, options()};
};

TEST_F(DemoSearchTest, FindsEnglishNamesPinyinAndInitialsWhateverTheCase) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(names("golden"), Names{"Golden Duel"});
  EXPECT_EQ(names("KART"), Names{"Super Kart"});
  // "cj" begins the initials cjkdc of 超级卡丁车, and "chaoji" on the next line begins its full pinyin,
  // so the start of either is enough.
  EXPECT_EQ(names("CJ"), Names{"Super Kart"});
  EXPECT_EQ(names("CHAOJI"), Names{"Super Kart"});
  EXPECT_EQ(names("HJDJ"), Names{"Golden Duel"});
  EXPECT_EQ(names("ELDERAGENT"), Names{"Elder Agent: Rebirth"});  // the keyboard types no blanks or signs
  EXPECT_EQ(names("YGTGCS"), Names{"Elder Agent: Rebirth"});
  EXPECT_EQ(names("超级"), Names{"Super Kart"});
  EXPECT_EQ(names("ZZZ"), Names{"NO_RESULT"});
}

// Page 1 holds rallies 1 to 32, page 2 33 to 64 and page 3 the last six, 65 to 70.
TEST_F(DemoSearchTest, ResultsComeInPagesOf32InDownloadOrderAndEndWithNoResult) {
  const auto first = ask(host, clock, "RALLY", 1);
  ASSERT_TRUE(first);
  // The keyword comes back as it was typed, although matching ignores case.
  EXPECT_EQ(first->keyword, "RALLY");
  ASSERT_EQ(first->games.size(), 32u);
  EXPECT_EQ(first->games.front().name, "Road Rally 1");
  // pageCount repeats the number of the page asked for; it is not the total, which would be 3
  // here.
  EXPECT_EQ(first->pageCount, (model::HostNumber{1, false}));
  const auto third = ask(host, clock, "rally", 3);
  ASSERT_TRUE(third);
  ASSERT_EQ(third->games.size(), 6u);
  EXPECT_EQ(third->games.back().name, "Road Rally 70");
  // A page past the end is answered with noResult, not with an empty list of games.
  EXPECT_EQ(names("rally", 4), std::vector<std::string>{"NO_RESULT"});
}

TEST_F(DemoSearchTest, TheHugeKeywordAndBadRequestsDoNoHarm) {
  const auto huge = ask(host, clock, std::string(10000, 'K'), 1);
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->outcome, SearchOutcome::noResult);
  EXPECT_EQ(huge->keyword, std::string(10000, 'K'));
  // Each request spoils one thing: page zero, a page that is no number, no keyword, a keyword that
  // is not a text, a page size of 1000, and data that is not an object. The host drops them
  // without any answer.
  for (const char* bad : {"{'action':'lua_request_search_result','key':search_result,'data':{'keyword':'a','page_count':'0'}}",
                          "{'action':'lua_request_search_result','key':search_result,'data':{'keyword':'a','page_count':'x'}}",
                          "{'action':'lua_request_search_result','key':search_result,'data':{'page_count':'1'}}",
                          "{'action':'lua_request_search_result','key':search_result,'data':{'keyword':7,'page_count':'1'}}",
                          "{'action':'lua_request_search_result','key':search_result,'data':{'keyword':'a','page_count':'1','page_size':'1000'}}",
                          "{'action':'lua_request_search_result','key':search_result,'data':''}"}) {
    host.send(bad);
    // Waits out the latency, so that an answer still on its way would be seen.
    clock.advance(30);
    EXPECT_TRUE(host.takeInbox().empty()) << bad;
  }
}

TEST_F(DemoSearchTest, AnOfflineBoxAnswersEverySearchWithANetworkFailure) {
  // This host needs its own clock, declared first so that it outlives the host. "golden" finds a
  // game on the fixture's host, so the failure here comes from the offline option alone.
  engine::Scheduler offlineClock;
  DemoHost offline{offlineClock, options(true)};
  const auto reply = ask(offline, offlineClock, "golden", 1);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->outcome, SearchOutcome::networkFailure);
  EXPECT_EQ(reply->keyword, "golden");
}

TEST_F(DemoSearchTest, AChineseBoxFindsByTheSameWordsAndAnswersInChinese) {
  engine::Scheduler chineseClock;
  DemoHost chinese{chineseClock, options(false, "CHN")};
  const auto reply = ask(chinese, chineseClock, "golden", 1);
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->games.size(), 1u);
  EXPECT_EQ(reply->games[0].name, "黄金对决");
  // The initials come from the Chinese name and its pinyin, so they find the same game whatever
  // the box's language.
  const auto byInitials = ask(chinese, chineseClock, "cjkdc", 1);
  ASSERT_TRUE(byInitials);
  ASSERT_EQ(byInitials->games.size(), 1u);
  EXPECT_EQ(byInitials->games[0].name, "超级卡丁车");
}

}  // namespace

namespace {

TEST_F(DemoSearchTest, ASearchTopicsGamesComeUnderTheSearchTopicsKey) {
  JLCommunication ui{host};
  ui.send(protocol::outbound::searchAlbum("501"));
  clock.advance(30);
  const auto inbox = host.takeInbox();
  ASSERT_EQ(inbox.size(), 1u);
  EXPECT_EQ(inbox[0].key, JLCommunication::J_ACTION_PAGE_DATA_SEARCH_ALBUM_RESULT);
  const auto topic = protocol::decodeTopicResult(inbox[0].data);
  ASSERT_TRUE(topic);
  EXPECT_EQ(topic->structId, "501");
}

}  // namespace
