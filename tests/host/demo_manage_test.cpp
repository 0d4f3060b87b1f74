// The demo host behind the my games page and the game manager: the installed and managed lists
// from the download engine's state, every game action over the loopback, the start of a game on
// the status line, and the no-space errors; spoken to with the UI's own messages and read back
// with the UI's own decoders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_catalogue_fixture.h"
#include "engine/scheduler.h"
#include "host/demo/demo_host.h"
#include "host/demo/download_engine.h"
#include "protocol/decoders.h"
#include "protocol/jl_communication.h"
#include "protocol/outbound.h"

namespace {

using host::demo::DemoHost;
using host::demo::DownloadEngine;
using protocol::GameAction;
using protocol::JLCommunication;
namespace out = protocol::outbound;

constexpr engine::Millis kLatency = 40;
// The fixture's first two games; the paused one (50 %) and the installed one with an update.
const std::string kFirst = host_testing::fixtureIdAt(1);
const std::string kSecond = host_testing::fixtureIdAt(2);
const std::string& kPaused = host_testing::kPausedGame;
const std::string& kUpdatable = host_testing::kUpdatableGame;

// One game of a decoded list, as the lists' tests compare them.
struct Listed {
  std::string appId;
  int position = 0;
  std::optional<int> state;
  std::optional<std::string> progress;
  friend bool operator==(const Listed&, const Listed&) = default;
};
void PrintTo(const Listed& game, std::ostream* os) {
  *os << "{" << game.appId << " at " << game.position;
  if (game.state) *os << " state " << *game.state;
  if (game.progress) *os << " " << *game.progress;
  *os << "}";
}

std::vector<Listed> listed(const protocol::GameList& games) {
  std::vector<Listed> out;
  for (const auto& game : games) {
    out.push_back({game.appId, game.position ? game.position->whole().value_or(-1) : -1, game.appState, game.downloadProgress});
  }
  return out;
}

class DemoManageTest : public ::testing::Test {
 protected:
  host_testing::FixtureCatalogue catalogue;
  testing_support::ScratchFolder state;
  engine::Scheduler clock;
  std::vector<std::string> statusLines;
  std::unique_ptr<DemoHost> host;
  std::unique_ptr<JLCommunication> ui;

  void make(std::uint64_t capacity = host::demo::Storage::kDefaultCapacity) {
    ui.reset();
    host.reset();
    host::demo::DemoHostOptions options;
    options.latencyMs = kLatency;
    options.dataFolder = catalogue.path();
    options.stateFolder = state.path();
    options.synchronousDownloads = true;
    options.storageCapacity = capacity;
    options.statusLine = [this](const std::string& line) { statusLines.push_back(line); };
    host = std::make_unique<DemoHost>(clock, options);
    ui = std::make_unique<JLCommunication>(*host);
  }
  void SetUp() override { make(); }

  std::vector<protocol::HostMessage> advance(engine::Millis ms) {
    clock.advance(ms);
    return host->takeInbox();
  }
  void act(GameAction action, const std::string& appId, engine::Millis then = kLatency) {
    ASSERT_TRUE(ui->send(out::gameAction(action, appId)));
    clock.advance(then);
  }
  int stateOf(const std::string& appId) const { return host->downloads().statusOf(appId).value().state; }

  // The reply to `request`, the one message of its key among what arrives within the latency.
  protocol::HostMessage reply(const std::optional<protocol::OutboundMessage>& request, std::string_view key) {
    host->takeInbox();
    EXPECT_TRUE(ui->send(request));
    for (auto& message : advance(kLatency)) {
      if (message.action == JLCommunication::J_ACTION_PAGE_DATA && message.key == key) return message;
    }
    ADD_FAILURE() << "no reply " << key;
    return {};
  }
  protocol::MyGames myGames() {
    const auto games = protocol::decodeMyGames(reply(out::installedGames(), JLCommunication::J_ACTION_PAGE_DATA_MYGAMES).data);
    EXPECT_TRUE(games.has_value());
    return games.value_or(protocol::MyGames{});
  }
  std::vector<Listed> managed() {
    const auto games = protocol::decodeGameList(reply(out::gameManagement(), JLCommunication::J_ACTION_PAGE_DATA_GAME_MANAGEMENT).data);
    EXPECT_TRUE(games.has_value());
    return listed(games.value_or(protocol::GameList{}));
  }
  static std::vector<int> counts(const protocol::MyGames& games) {
    std::vector<int> out;
    for (const auto& count : {games.downloadingCount, games.pausedCount, games.toBeInstalledCount, games.toBeUpdateCount}) {
      out.push_back(count ? count->whole().value_or(-1) : -1);
    }
    return out;
  }
  // The status records of `appId` among `messages`, decoded as the UI decodes them.
  static std::vector<protocol::DownloadStatus> records(const std::vector<protocol::HostMessage>& messages, const std::string& appId) {
    std::vector<protocol::DownloadStatus> out;
    for (const auto& message : messages) {
      if (message.action != JLCommunication::GAME_DOWNLOAD_STATUS_ACTION) continue;
      const auto status = protocol::decodeDownloadStatus(message.data);
      EXPECT_TRUE(status.has_value()) << message.data;
      if (status && status->appId == appId) out.push_back(*status);
    }
    return out;
  }
};

TEST_F(DemoManageTest, TheListsAnswerWithTheBoxsStateInTheFormsTheUiReads) {
  // The raw payload carries the counts as numbers, after the installed games as a JSON text.
  const auto raw = reply(out::installedGames(), JLCommunication::J_ACTION_PAGE_DATA_MYGAMES).data;
  EXPECT_TRUE(raw.starts_with(R"({"state":"ok","installed_game":"[{\"app_id\":\")" + kUpdatable + "\\\""));
  EXPECT_TRUE(raw.ends_with(R"(,"to_be_update_count":1,"to_be_installed_count":0,"paused_count":1,"downloading_count":0})")) << raw;

  const protocol::MyGames games = myGames();
  ASSERT_EQ(games.installed.size(), 1u);
  const auto& entry = games.installed[0];
  EXPECT_EQ(entry.appId, kUpdatable);
  EXPECT_EQ(entry.name, "Game " + kUpdatable);
  EXPECT_EQ(entry.onClick, "game_detail");  // so that enter on its tile starts it
  EXPECT_EQ(entry.position->whole(), 1);
  ASSERT_TRUE(entry.background.has_value());
  EXPECT_EQ(*entry.background, host->serverBase() + "posters/tiny.png");

  EXPECT_EQ(managed(), (std::vector<Listed>{{kPaused, 1, 4, "50%"}, {kUpdatable, 2, 8, std::nullopt}}));
}

TEST_F(DemoManageTest, TwoDownloadsPauseResumeCancelInstallStartAndUninstallAsTheManagerAsks) {
  act(GameAction::download, kFirst);
  act(GameAction::download, kSecond, 2000);
  EXPECT_EQ(managed(), (std::vector<Listed>{{kSecond, 1, 1, std::nullopt},
                                            {kFirst, 2, 3, "11%"},
                                            {kPaused, 3, 4, "50%"},
                                            {kUpdatable, 4, 8, std::nullopt}}));
  EXPECT_EQ(counts(myGames()), (std::vector{2, 1, 0, 1}));

  // Pausing the first lets the second download; cancelling it deletes what it fetched.
  act(GameAction::pause, kFirst, DownloadEngine::kPrepareMs + 2000);
  const auto partial = host->downloads().packageFile(kSecond);
  ASSERT_TRUE(std::filesystem::exists(partial));
  EXPECT_EQ(stateOf(kSecond), 3);
  act(GameAction::cancelDownload, kSecond);
  EXPECT_EQ(stateOf(kSecond), 0);
  EXPECT_FALSE(std::filesystem::exists(partial));

  // Resuming goes on to the end; installing makes it the first installed game.
  act(GameAction::download, kFirst, 12'000);
  EXPECT_EQ(stateOf(kFirst), 6);
  EXPECT_EQ(counts(myGames()), (std::vector{0, 1, 1, 1}));
  act(GameAction::install, kFirst, DownloadEngine::kInstallMs + 500);
  EXPECT_EQ(listed(myGames().installed), (std::vector<Listed>{{kFirst, 1, std::nullopt, std::nullopt},
                                                              {kUpdatable, 2, std::nullopt, std::nullopt}}));

  // Starting it shows on the status line; a game not installed does not start.
  act(GameAction::play, kSecond);
  act(GameAction::play, kFirst);
  EXPECT_EQ(statusLines, std::vector<std::string>{"playing Game " + kFirst + " (" + kFirst + ")"});

  act(GameAction::uninstall, kFirst);
  EXPECT_EQ(listed(myGames().installed), (std::vector<Listed>{{kUpdatable, 1, std::nullopt, std::nullopt}}));
  EXPECT_EQ(managed(), (std::vector<Listed>{{kPaused, 1, 4, "50%"}, {kUpdatable, 2, 8, std::nullopt}}));
}

// The manager's list keeps its order while the user works in it: an update leaves its game in
// its place, an uninstall closes the gap, and only a game downloaded anew joins at the top.
TEST_F(DemoManageTest, TheManagedListKeepsItsOrderThroughUpdatesAndUninstalls) {
  act(GameAction::download, kFirst, 2000);
  const std::vector<std::string> before = {kFirst, kPaused, kUpdatable};
  const auto order = [&] {
    std::vector<std::string> ids;
    for (const Listed& game : managed()) ids.push_back(game.appId);
    return ids;
  };
  ASSERT_EQ(order(), before);
  act(GameAction::download, kUpdatable, 2000);  // the update
  EXPECT_EQ(stateOf(kUpdatable), 1);  // the update waits behind the first download
  EXPECT_EQ(order(), before);
  act(GameAction::cancelDownload, kPaused);
  EXPECT_EQ(order(), (std::vector<std::string>{kFirst, kUpdatable}));
  act(GameAction::download, kSecond);
  EXPECT_EQ(order(), (std::vector<std::string>{kSecond, kFirst, kUpdatable}));
}

TEST_F(DemoManageTest, AFullStorageStopsTheDownloadThenTheUnpackingUntilGamesAreRemoved) {
  // The installed game (1 MB) and the paused half leave half a game of 2 MB free.
  make(2'000'000);
  act(GameAction::download, kFirst);
  auto got = records(advance(DownloadEngine::kPrepareMs), kFirst);
  ASSERT_EQ(got.size(), 2u);  // preparing, then stopped
  EXPECT_EQ(got[1].errorState, 10);
  EXPECT_EQ(got[1].needSpace, "489 KB");
  EXPECT_EQ(got[1].stateCode->whole(), 0);

  // Uninstalling frees enough to download; unpacking needs the game's size once more.
  act(GameAction::uninstall, kUpdatable);
  act(GameAction::download, kFirst);
  got = records(advance(DownloadEngine::kPrepareMs + 10'000), kFirst);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back().errorState, 11);
  EXPECT_EQ(got.back().needSpace, "489 KB");
  EXPECT_EQ(got.back().stateCode->whole(), 4);
  EXPECT_EQ(got.back().downloadProgress, "100%");

  // Cancelling the paused download frees the rest; resuming unpacks.
  act(GameAction::cancelDownload, kPaused);
  act(GameAction::download, kFirst, DownloadEngine::kPrepareMs + 3000);
  EXPECT_EQ(stateOf(kFirst), 6);
  // What the box did survives the program.
  make(2'000'000);
  EXPECT_EQ(stateOf(kFirst), 6);
  EXPECT_EQ(stateOf(kUpdatable), 0);
  EXPECT_EQ(managed(), (std::vector<Listed>{{kFirst, 1, 6, std::nullopt}}));
}

}  // namespace
