// The demo host behind the detail screen: detail records and related games from the catalogue,
// and the game actions carried out by its download engine, spoken to with the UI's own messages.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "demo_catalogue_fixture.h"
#include "engine/scheduler.h"
#include "host/demo/demo_host.h"
#include "host/demo/download_engine.h"
#include "host/demo/package.h"
#include "protocol/decoders.h"
#include "protocol/jl_communication.h"
#include "protocol/outbound.h"

namespace {

using host::demo::DemoHost;
using host::demo::DownloadEngine;
using protocol::JLCommunication;
namespace out = protocol::outbound;

constexpr engine::Millis kLatency = 40;

class DemoDetailTest : public ::testing::Test {
 protected:
  host_testing::FixtureCatalogue catalogue;
  testing_support::ScratchFolder state;
  engine::Scheduler clock;
  std::vector<std::string> notices;  // "title: message" of each notice the box showed
  std::unique_ptr<DemoHost> host = make("EN");
  JLCommunication ui{*host};

  std::unique_ptr<DemoHost> make(const std::string& language) {
    host::demo::DemoHostOptions options;
    options.language = language;
    options.latencyMs = kLatency;
    options.dataFolder = catalogue.path();
    options.stateFolder = state.path();
    options.synchronousImages = true;
    options.synchronousDownloads = true;
    options.notice = [this](const std::string& title, const std::string& message) { notices.push_back(title + ": " + message); };
    return std::make_unique<DemoHost>(clock, options);
  }
  std::vector<protocol::HostMessage> advance(engine::Millis ms) {
    clock.advance(ms);
    return host->takeInbox();
  }
  // The one message the host answers `request` with, after the latency.
  protocol::HostMessage answer(const std::optional<protocol::OutboundMessage>& request) {
    EXPECT_TRUE(ui.send(request));
    const auto messages = advance(kLatency);
    EXPECT_EQ(messages.size(), 1u);
    return messages.empty() ? protocol::HostMessage{} : messages.front();
  }
  // The states of `appId` in the status records among `messages`.
  static std::vector<int> statesOf(const std::vector<protocol::HostMessage>& messages, const std::string& appId) {
    std::vector<int> states;
    for (const auto& message : messages) {
      if (message.action != JLCommunication::GAME_DOWNLOAD_STATUS_ACTION) continue;
      const auto status = protocol::decodeDownloadStatus(message.data);
      if (status && status->appId == appId && status->stateCode) states.push_back(static_cast<int>(status->stateCode->value));
    }
    return states;
  }
};

TEST_F(DemoDetailTest, TheDetailRecordComesFromTheCatalogueWithItsAddressesOnTheHostsServer) {
  const std::string base = host->serverBase();
  const auto reply = answer(out::detailRequest(host_testing::fixtureIdAt(1)));
  EXPECT_EQ(reply.action, JLCommunication::J_ACTION_PAGE_DATA);
  EXPECT_EQ(reply.key, JLCommunication::J_ACTION_DETAIL_DATA);
  const auto decoded = protocol::decodeDetail(reply.data);
  ASSERT_TRUE(decoded && decoded->detail) << reply.data;
  const protocol::GameDetail& detail = *decoded->detail;
  EXPECT_EQ(detail.appId, "100");
  EXPECT_EQ(detail.appName, "Game 100");
  EXPECT_EQ(detail.appType, "Racing");
  EXPECT_EQ(detail.appSize, "977 KB");
  EXPECT_EQ(detail.appDownload, "999000");
  EXPECT_EQ(detail.appLastModify, "2024-05-06 07:08:09");
  EXPECT_EQ(detail.appVersion, "1.2.3");
  EXPECT_EQ(detail.appState, 0);
  EXPECT_EQ(detail.appDownloadProgress, std::nullopt);
  EXPECT_EQ(detail.appIcon, base + "posters/tiny.png");
  EXPECT_EQ(detail.appVideoIcon, base + "posters/tiny_jpeg.jpg");
  EXPECT_EQ(detail.appVideoUrl, base + "videos/clip.mp4");
  // app_state is a JSON number, as the UI requires.
  const auto info = nlohmann::json::parse(nlohmann::json::parse(reply.data)["game_info"].get<std::string>());
  EXPECT_TRUE(info["app_state"].is_number_integer());

  // The paused game carries its progress; a game without a video has empty addresses for it.
  const auto paused = protocol::decodeDetail(answer(out::detailRequest(host_testing::kPausedGame)).data);
  ASSERT_TRUE(paused && paused->detail);
  EXPECT_EQ(paused->detail->appState, 4);
  EXPECT_EQ(paused->detail->appDownloadProgress, "50%");
  EXPECT_EQ(paused->detail->appVideoUrl, "");
  EXPECT_EQ(paused->detail->appVideoIcon, "");
}

TEST_F(DemoDetailTest, TheDetailIsInTheHostsLanguage) {
  host = make("CHN");
  JLCommunication chinese{*host};
  ASSERT_TRUE(chinese.send(out::detailRequest("102")));
  const auto messages = advance(kLatency);
  ASSERT_EQ(messages.size(), 1u);
  const auto decoded = protocol::decodeDetail(messages[0].data);
  ASSERT_TRUE(decoded && decoded->detail);
  EXPECT_EQ(decoded->detail->appName, "游戏102");
  EXPECT_EQ(decoded->detail->appType, "竞速");
  EXPECT_EQ(decoded->detail->appLanguage, "英文");
  EXPECT_EQ(decoded->detail->appDescription, "长文本。");
}

TEST_F(DemoDetailTest, AnUnknownGameGetsAFailureAndAnUnreadableRequestNothing) {
  const auto unknown = answer(out::detailRequest("123456"));
  const auto decoded = protocol::decodeDetail(unknown.data);
  ASSERT_TRUE(decoded.has_value()) << unknown.data;
  EXPECT_FALSE(decoded->detail.has_value());  // the UI shows its error text

  for (const std::string data : {"''", "{'app_id':''}", "{'app_id':'10a'}", "{'app_id':'1234567890123'}", "{'app_id':{'a':'b'}}",
                                 "{'id':'100'}", "['100']"}) {
    SCOPED_TRACE(data);
    for (const char* key : {"'detail_games'", "'guess_games'", "game_download_start", "game_download_pause", "game_install",
                            "game_play", "game_uninstall", "game_download_cancel", "game_unzip_cancel"}) {
      const char* action = std::string(key).find("games") != std::string::npos ? "lua_request_gamedetail" : "lua_request_download";
      host->send("{'action':'" + std::string(action) + "','key':" + key + ",'data':" + data + "}");
    }
  }
  // Game actions for a game the catalogue does not have, and related games of one.
  for (const auto action : {protocol::GameAction::download, protocol::GameAction::pause, protocol::GameAction::install}) {
    ui.send(out::gameAction(action, "424242"));
  }
  ui.send(out::guessRequest("424242"));
  EXPECT_TRUE(advance(5000).empty());
}

TEST_F(DemoDetailTest, RelatedGamesAreSixToTwelveOfTheSamePlatformOrTopic) {
  struct Case {
    std::string appId;
    std::size_t count;
  };
  // An "FC" game has 62 platform mates: twelve of them. An "MD" game has six; 109 of topic 501
  // adds its topic mate 100, an "FC" game.
  for (const Case& c : {Case{"102", 12}, Case{"119", 6}, Case{"109", 7}}) {
    SCOPED_TRACE(c.appId);
    const auto reply = answer(out::guessRequest(c.appId));
    EXPECT_EQ(reply.key, JLCommunication::J_ACTION_DETAIL_GUESS);
    const auto guesses = protocol::decodeGuess(reply.data);
    ASSERT_TRUE(guesses.has_value()) << reply.data;
    EXPECT_EQ(guesses->appId, c.appId);
    ASSERT_EQ(guesses->games.size(), c.count);
    const protocol::GameEntry* previous = nullptr;
    std::set<std::string> ids;
    const host::demo::CatalogueGame& game = *host->catalogue().find(c.appId);
    for (const auto& entry : guesses->games) {
      EXPECT_NE(entry.appId, c.appId);
      EXPECT_TRUE(ids.insert(entry.appId).second);
      EXPECT_EQ(entry.background, host->serverBase() + "posters/tiny.png");
      const bool topicMate = c.appId == "109" && entry.appId == "100";
      EXPECT_TRUE(entry.platform == game.platform || topicMate) << entry.appId;
      if (previous && !topicMate) {
        EXPECT_GE(std::stoull(previous->appCount), std::stoull(entry.appCount));  // most downloaded first
      }
      previous = &entry;
    }
  }
}

TEST_F(DemoDetailTest, EnterOnTheDownloadTileDrivesARealDownloadThroughEveryStateOverTheLoopback) {
  const std::string id = host_testing::fixtureIdAt(3);
  ui.send(out::gameAction(protocol::GameAction::download, id));
  EXPECT_TRUE(advance(kLatency - 1).empty());
  EXPECT_EQ(statesOf(advance(1), id), std::vector{2});

  // The package (160 KiB) at the default rate (18 KiB/s): about nine seconds of downloading,
  // fetched from the host's own server; the records say 3 with a rising percentage and a speed.
  std::vector<protocol::HostMessage> messages;
  for (int second = 0; second < 5; ++second) {
    for (auto& message : advance(1000)) messages.push_back(std::move(message));
  }
  std::vector<int> percents;
  for (const auto& message : messages) {
    const auto status = protocol::decodeDownloadStatus(message.data);
    ASSERT_TRUE(status.has_value());
    if (status->downloadProgress) percents.push_back(std::stoi(*status->downloadProgress));
    EXPECT_TRUE(status->stateCode && status->stateCode->value == 3);
  }
  ASSERT_GE(percents.size(), 12u);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_GE(percents.back(), 40);
  // The speed under the percentage is the rate the box was given, in KiB of package a second.
  EXPECT_EQ(protocol::decodeDownloadStatus(messages.back().data)->downloadSpeed, "18 KB/s");

  // Pause, and the detail says paused at the percentage; resume goes on from there.
  ui.send(out::gameAction(protocol::GameAction::pause, id));
  const auto paused = advance(kLatency);
  ASSERT_EQ(statesOf(paused, id), std::vector{4});
  const auto detail = protocol::decodeDetail(answer(out::detailRequest(id)).data);
  ASSERT_TRUE(detail && detail->detail);
  EXPECT_EQ(detail->detail->appState, 4);
  ASSERT_TRUE(detail->detail->appDownloadProgress.has_value());
  const int at = std::stoi(*detail->detail->appDownloadProgress);
  EXPECT_EQ(at, percents.back());

  ui.send(out::gameAction(protocol::GameAction::download, id));
  std::vector<protocol::HostMessage> rest;
  for (int second = 0; second < 12; ++second) {
    for (auto& message : advance(1000)) rest.push_back(std::move(message));
  }
  std::vector<int> states = statesOf(rest, id);
  states.erase(std::unique(states.begin(), states.end()), states.end());
  EXPECT_EQ(states, (std::vector{2, 3, 5, 6}));
  const auto file = state.path() / "packages" / (id + ".part");
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), host::demo::package::kMinBytes);

  ui.send(out::gameAction(protocol::GameAction::install, id));
  EXPECT_EQ(statesOf(advance(DownloadEngine::kInstallMs + 500), id), (std::vector{9, 7}));
  ui.send(out::gameAction(protocol::GameAction::play, id));
  EXPECT_TRUE(advance(1000).empty());

  // A new host on the same state folder remembers the installed game.
  host.reset();
  host = make("EN");
  EXPECT_EQ(host->downloads().statusOf(id).value().state, 7);
}

// Starting a game: a box would switch to it; the demo box says that it started, in its language.
TEST_F(DemoDetailTest, StartingAnInstalledGameShowsTheBoxsNotice) {
  ui.send(out::gameAction(protocol::GameAction::play, host_testing::fixtureIdAt(3)));  // not installed
  advance(kLatency);
  EXPECT_TRUE(notices.empty());
  ui.send(out::gameAction(protocol::GameAction::play, host_testing::kUpdatableGame));
  EXPECT_TRUE(advance(kLatency).empty());  // no message to the UI: the notice is the box's own
  EXPECT_EQ(notices, std::vector<std::string>{"Game started: Game " + host_testing::kUpdatableGame +
                                              " is running.\nA TV box would show the game now.\nOK returns to the game centre."});

  notices.clear();
  const auto chineseBox = make("CHN");
  JLCommunication chinese{*chineseBox};
  chinese.send(out::gameAction(protocol::GameAction::play, host_testing::kUpdatableGame));
  clock.advance(kLatency);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(notices[0].starts_with("游戏已启动: ")) << notices[0];
}

}  // namespace
