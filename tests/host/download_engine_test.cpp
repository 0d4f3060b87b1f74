// The demo host's download engine on the manual clock, with an in-process transport: every state
// of the table, the queue, pause and resume from the byte reached, what survives a restart.
#include "host/demo/download_engine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/scheduler.h"
#include "host/demo/package.h"
#include "support/scratch_folder.h"

namespace host::demo {
void PrintTo(const GameStatus& status, std::ostream* out) {
  *out << "{" << status.appId << " state " << status.state;
  if (status.downloadPercent) *out << " download " << *status.downloadPercent << "%";
  if (status.unzipPercent) *out << " unzip " << *status.unzipPercent << "%";
  if (!status.speed.empty()) *out << " at " << status.speed;
  if (status.error) *out << " error " << *status.error << " needs " << status.needSpace;
  *out << "}";
}
}  // namespace host::demo

using host::demo::DownloadEngine;
using host::demo::DownloadEngineOptions;
using host::demo::DownloadGame;
using host::demo::GameStatus;
using host::demo::PendingCounts;
using host::demo::Storage;
using host::demo::TransferOutcome;
using host::demo::TransferRequest;

namespace {

namespace package = host::demo::package;

// Declared 1 MB: a package of package::kMinBytes (160 KiB), 10 s at kRate.
constexpr std::uint64_t kDeclared = 1'000'000;
constexpr std::uint64_t kRate = 16 * 1024;
const std::uint64_t kPackage = package::sizeFor(kDeclared);

// A transport in the test's hands: each transfer takes what it is allowed at once and appends the
// package's bytes to its file, as the real one does; one may be told to fail at a byte.
class FakeTransport : public host::demo::Transport {
 public:
  std::vector<TransferRequest> started;
  int alive = 0;
  std::optional<std::uint64_t> failAt;

  std::unique_ptr<host::demo::Transfer> start(const TransferRequest& request) override {
    started.push_back(request);
    return std::make_unique<Fake>(*this, request);
  }

 private:
  class Fake : public host::demo::Transfer {
   public:
    Fake(FakeTransport& owner, TransferRequest request) : owner_(owner), request_(std::move(request)), bytes_(request_.from) {
      ++owner_.alive;
      std::filesystem::create_directories(request_.file.parent_path());
      std::ofstream(request_.file, std::ios::binary | std::ios::app).flush();
      std::filesystem::resize_file(request_.file, request_.from);  // the real one fills or cuts it so
    }
    ~Fake() override { --owner_.alive; }
    void allow(std::uint64_t bytes) override {
      if (outcome_ != TransferOutcome::running) return;
      const std::uint64_t to = std::min(request_.size, bytes_ + bytes);
      std::string data(static_cast<std::size_t>(to - bytes_), '\0');
      package::fill(request_.appId, bytes_, data);
      std::ofstream(request_.file, std::ios::binary | std::ios::app) << data;
      bytes_ = to;
      if (owner_.failAt && bytes_ >= *owner_.failAt) outcome_ = TransferOutcome::failed;
      if (bytes_ == request_.size && outcome_ == TransferOutcome::running) outcome_ = TransferOutcome::complete;
    }
    std::uint64_t bytes() const override { return bytes_; }
    TransferOutcome outcome() const override { return outcome_; }
    void settle(std::chrono::milliseconds) override {}

   private:
    FakeTransport& owner_;
    TransferRequest request_;
    std::uint64_t bytes_;
    TransferOutcome outcome_ = TransferOutcome::running;
  };
};

// Games "1" to "4" start not downloaded, "5" installed with an update, "6" installed, "7" paused at
// 25 %, "8" downloaded.
std::vector<DownloadGame> catalogueGames() {
  std::vector<DownloadGame> games;
  for (int id = 1; id <= 8; ++id) {
    const int state = id == 5 ? 8 : id == 6 ? 7 : id == 7 ? 4 : id == 8 ? 6 : 0;
    games.push_back({std::to_string(id), "Game " + std::to_string(id), kDeclared, state, id == 7 ? std::optional(25) : std::nullopt});
  }
  return games;
}

class DownloadEngineTest : public ::testing::Test {
 protected:
  testing_support::ScratchFolder stateFolder;
  engine::Scheduler clock;
  FakeTransport transport;
  std::vector<GameStatus> reports;
  // The box's storage: its capacity, the file system's free space (unmeasurable: no limit) and
  // where it was measured.
  std::uint64_t capacity = Storage::kDefaultCapacity;
  std::optional<std::uint64_t> diskFree;
  std::vector<std::filesystem::path> measuredAt;
  std::filesystem::path downloadRoot;
  std::unique_ptr<DownloadEngine> engine = make();

  std::unique_ptr<DownloadEngine> make() {
    DownloadEngineOptions options;
    options.stateFolder = stateFolder.path();
    options.bytesPerSecond = kRate;
    options.capacityBytes = capacity;
    options.downloadRoot = downloadRoot;
    options.freeSpace = [this](const std::filesystem::path& path) {
      measuredAt.push_back(path);
      return diskFree;
    };
    return std::make_unique<DownloadEngine>(clock, transport, catalogueGames(), options,
                                            [this](const GameStatus& status) { reports.push_back(status); });
  }
  std::vector<GameStatus> advance(engine::Millis ms) {
    reports.clear();
    clock.advance(ms);
    return std::move(reports);
  }
  int state(const std::string& id) const { return engine->statusOf(id).value().state; }
  static std::vector<std::string> ids(const std::vector<GameStatus>& games) {
    std::vector<std::string> out;
    for (const GameStatus& game : games) out.push_back(game.appId);
    return out;
  }
  std::vector<GameStatus> take() { return std::exchange(reports, {}); }
};

GameStatus status(std::string id, int state, std::optional<int> download = std::nullopt, std::optional<int> unzip = std::nullopt,
                  std::string speed = {}) {
  return {std::move(id), state, download, unzip, std::move(speed), std::nullopt, {}};
}

GameStatus noSpace(GameStatus status, int error, std::string need) {
  status.error = error;
  status.needSpace = std::move(need);
  return status;
}

TEST_F(DownloadEngineTest, ADownloadGoesThroughEveryStateAtTheTicksOfItsClock) {
  ASSERT_EQ(kPackage, package::kMinBytes);
  ASSERT_TRUE(engine->download("1"));
  EXPECT_EQ(take(), std::vector{status("1", 2)});  // preparing, at once

  // Preparing for a second, then downloading from byte 0 of the package.
  EXPECT_TRUE(advance(DownloadEngine::kPrepareMs - 1).empty());
  EXPECT_EQ(advance(1), std::vector{status("1", 3, 0, std::nullopt, "0 B/s")});
  ASSERT_EQ(transport.started.size(), 1u);
  EXPECT_EQ(transport.started[0].from, 0u);
  EXPECT_EQ(transport.started[0].size, kPackage);
  EXPECT_EQ(transport.started[0].path, "packages/1.pkg");

  // Every tick reports the progress and the measured speed: the package's 16 KiB/s, the rate
  // the engine was given.
  const auto second = advance(1000);
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(second.back(), status("1", 3, 10, std::nullopt, "16 KB/s"));
  EXPECT_EQ(state("1"), 3);

  // At 160 KiB / 16 KiB/s the package is complete 10 s after it started; unpacking takes a
  // quarter of that (2.5 s), reported as it goes.
  const auto rest = advance(9000);
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest.back(), status("1", 5, std::nullopt, 0));
  const auto unzipping = advance(2250);
  EXPECT_EQ(unzipping.back(), status("1", 5, std::nullopt, 90));
  EXPECT_EQ(advance(250), std::vector{status("1", 6)});
  EXPECT_EQ(std::filesystem::file_size(engine->packageFile("1")), kPackage);
  EXPECT_TRUE(advance(10'000).empty());  // nothing moves: no ticks, no records

  // Installing takes 3 s; the installed game's package is gone.
  ASSERT_TRUE(engine->install("1"));
  EXPECT_EQ(take(), std::vector{status("1", 9)});
  EXPECT_TRUE(advance(DownloadEngine::kInstallMs - 1).empty());
  EXPECT_EQ(advance(DownloadEngine::kTickMs), std::vector{status("1", 7)});
  EXPECT_FALSE(std::filesystem::exists(engine->packageFile("1")));
  EXPECT_TRUE(engine->play("1"));
  EXPECT_TRUE(take().empty());
}

TEST_F(DownloadEngineTest, RecordsComeAFewTimesASecondAndTheProgressOnlyRises) {
  ASSERT_TRUE(engine->download("1"));
  clock.advance(DownloadEngine::kPrepareMs);
  const auto records = advance(8000);
  EXPECT_EQ(records.size(), 8u * 1000 / DownloadEngine::kTickMs);
  int last = -1;
  for (const GameStatus& record : records) {
    ASSERT_TRUE(record.downloadPercent.has_value());
    EXPECT_GE(*record.downloadPercent, last);
    last = *record.downloadPercent;
  }
  EXPECT_EQ(last, 80);  // 8 s of 10 since the transfer started
}

TEST_F(DownloadEngineTest, AnotherDownloadWaitsInTheQueueAndStartsWhenTheLineIsFree) {
  ASSERT_TRUE(engine->download("1"));
  clock.advance(2000);
  take();
  ASSERT_TRUE(engine->download("2"));
  ASSERT_TRUE(engine->download("3"));
  EXPECT_EQ(take(), (std::vector{status("2", 1), status("3", 1)}));
  EXPECT_EQ(engine->queue(), (std::deque<std::string>{"2", "3"}));

  // Pausing the running one lets the first waiting one prepare; pausing a waiting one takes it
  // out of the line.
  ASSERT_TRUE(engine->pause("3"));
  ASSERT_TRUE(engine->pause("1"));
  EXPECT_EQ(take(), (std::vector{status("3", 4, 0), status("1", 4, 10), status("2", 2)}));
  EXPECT_EQ(engine->active(), "2");
  EXPECT_TRUE(engine->queue().empty());
  EXPECT_EQ(transport.alive, 0);

  // A download that completes frees the line as well.
  ASSERT_TRUE(engine->download("1"));
  EXPECT_EQ(take(), std::vector{status("1", 1)});
  clock.advance(DownloadEngine::kPrepareMs + 10'000);
  EXPECT_EQ(state("2"), 5);
  EXPECT_EQ(state("1"), 2);
  clock.advance(DownloadEngine::kPrepareMs);
  EXPECT_EQ(state("1"), 3);
}

TEST_F(DownloadEngineTest, PauseStopsTheTransferAndResumeGoesOnFromTheByteWhereItStopped) {
  ASSERT_TRUE(engine->download("1"));
  clock.advance(DownloadEngine::kPrepareMs + 3000);
  EXPECT_EQ(transport.alive, 1);
  take();
  ASSERT_TRUE(engine->pause("1"));
  EXPECT_EQ(transport.alive, 0);
  EXPECT_EQ(take(), std::vector{status("1", 4, 30)});
  EXPECT_TRUE(advance(5000).empty());  // a paused game does not move

  ASSERT_TRUE(engine->download("1"));  // resume
  EXPECT_EQ(take(), std::vector{status("1", 2, 30)});
  clock.advance(DownloadEngine::kPrepareMs);
  ASSERT_EQ(transport.started.size(), 2u);
  EXPECT_EQ(transport.started[1].from, 3 * kRate);
  EXPECT_EQ(std::filesystem::file_size(engine->packageFile("1")), 3 * kRate);
  clock.advance(7000);
  EXPECT_EQ(state("1"), 5);
  // The bytes of both parts are the package's, in their places.
  std::ifstream in(engine->packageFile("1"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), kPackage);
  EXPECT_TRUE(package::matches("1", 0, bytes));
}

TEST_F(DownloadEngineTest, ACatalogueGameStartsWhereTheCatalogueSaysAndAPausedOneResumesFromItsPercentage) {
  EXPECT_EQ(engine->statusOf("5"), status("5", 8));
  EXPECT_EQ(engine->statusOf("6"), status("6", 7));
  EXPECT_EQ(engine->statusOf("7"), status("7", 4, 25));
  EXPECT_EQ(engine->statusOf("8"), status("8", 6));
  EXPECT_EQ(engine->statusOf("9"), std::nullopt);
  ASSERT_TRUE(engine->download("7"));
  clock.advance(DownloadEngine::kPrepareMs);
  ASSERT_EQ(transport.started.size(), 1u);
  EXPECT_EQ(transport.started[0].from, kPackage / 4);
}

TEST_F(DownloadEngineTest, AnUpdateDownloadsAndInstallsAgainAndItsCancelLeavesTheGameInstalled) {
  ASSERT_TRUE(engine->play("5"));  // an installed game with an update still starts
  ASSERT_TRUE(engine->download("5"));
  clock.advance(DownloadEngine::kPrepareMs + 2000);
  ASSERT_TRUE(engine->cancel("5"));
  EXPECT_EQ(state("5"), 8);
  EXPECT_FALSE(std::filesystem::exists(engine->packageFile("5")));

  ASSERT_TRUE(engine->download("5"));
  clock.advance(DownloadEngine::kPrepareMs + 10'000 + 2500);
  ASSERT_EQ(state("5"), 6);
  ASSERT_TRUE(engine->install("5"));
  clock.advance(DownloadEngine::kInstallMs);
  EXPECT_EQ(state("5"), 7);
}

TEST_F(DownloadEngineTest, CancelUnpackingAndUninstallLeaveTheGameNotDownloaded) {
  ASSERT_TRUE(engine->download("1"));
  clock.advance(DownloadEngine::kPrepareMs + 10'000);
  ASSERT_EQ(state("1"), 5);
  ASSERT_TRUE(engine->cancelUnzip("1"));
  EXPECT_EQ(state("1"), 0);
  EXPECT_FALSE(std::filesystem::exists(engine->packageFile("1")));
  for (const char* id : {"6", "8", "5"}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(engine->uninstall(id));
    EXPECT_EQ(state(id), 0);
  }
  // Cancelling a download in each of its states.
  ASSERT_TRUE(engine->download("2"));
  ASSERT_TRUE(engine->download("3"));
  ASSERT_TRUE(engine->cancel("3"));  // waiting
  ASSERT_TRUE(engine->cancel("2"));  // preparing
  ASSERT_TRUE(engine->cancel("7"));  // paused
  EXPECT_EQ(state("2"), 0);
  EXPECT_EQ(state("3"), 0);
  EXPECT_EQ(state("7"), 0);
  EXPECT_TRUE(engine->queue().empty());
  EXPECT_TRUE(engine->active().empty());
}

TEST_F(DownloadEngineTest, CancellingTheActiveDownloadStartsTheNextOne) {
  for (const bool downloading : {false, true}) {
    SCOPED_TRACE(downloading ? "downloading" : "preparing");
    engine = make();
    ASSERT_TRUE(engine->download("1"));
    ASSERT_TRUE(engine->download("2"));
    ASSERT_TRUE(engine->download("3"));
    clock.advance(downloading ? DownloadEngine::kPrepareMs + 2000 : 500);
    ASSERT_EQ(state("1"), downloading ? 3 : 2);
    take();
    ASSERT_TRUE(engine->cancel("1"));
    EXPECT_EQ(take(), (std::vector{status("1", 0), status("2", 2)}));
    EXPECT_EQ(engine->active(), "2");
    EXPECT_EQ(engine->queue(), std::deque<std::string>{"3"});
    EXPECT_EQ(transport.alive, 0);
    EXPECT_FALSE(std::filesystem::exists(engine->packageFile("1")));
    clock.advance(DownloadEngine::kPrepareMs);
    EXPECT_EQ(state("2"), 3);
    EXPECT_EQ(transport.alive, 1);
    ASSERT_TRUE(engine->cancel("2"));
    ASSERT_TRUE(engine->cancel("3"));
  }
}

TEST_F(DownloadEngineTest, AnUnpackingCutShortByARestartComesBackPausedAtTheFullPackageAndUnpacksAgain) {
  ASSERT_TRUE(engine->download("1"));
  clock.advance(DownloadEngine::kPrepareMs + 10'000 + DownloadEngine::kTickMs);
  ASSERT_EQ(state("1"), 5);
  engine.reset();

  engine = make();
  EXPECT_EQ(engine->statusOf("1"), status("1", 4, 100));
  EXPECT_EQ(engine->pendingCounts().paused, 2);  // 1 and the catalogue's 7
  EXPECT_TRUE(advance(5000).empty());            // nothing moves until it is resumed
  ASSERT_TRUE(engine->download("1"));
  clock.advance(DownloadEngine::kPrepareMs + DownloadEngine::kTickMs);
  EXPECT_EQ(state("1"), 5);
  EXPECT_EQ(transport.started.back().from, kPackage);  // nothing fetched again
  clock.advance(2500);  // the package's 10 s of download, four times as fast
  EXPECT_EQ(state("1"), 6);
}

TEST_F(DownloadEngineTest, ACatalogueGameUnpackingStartsPausedAtTheFullPackage) {
  DownloadEngineOptions options;
  options.bytesPerSecond = kRate;
  engine = std::make_unique<DownloadEngine>(clock, transport, std::vector<DownloadGame>{{"9", "Game 9", kDeclared, 5, 60}}, options,
                                            [this](const GameStatus& status) { reports.push_back(status); });
  EXPECT_EQ(engine->statusOf("9"), status("9", 4, 100));
  ASSERT_TRUE(engine->download("9"));
  clock.advance(DownloadEngine::kPrepareMs + DownloadEngine::kTickMs);
  EXPECT_EQ(state("9"), 5);
  clock.advance(2500);
  EXPECT_EQ(state("9"), 6);
}

TEST_F(DownloadEngineTest, NoSpaceForAResumedDownloadLeavesItsPartialFileAndItsStateAsTheyWere) {
  ASSERT_TRUE(engine->download("1"));
  clock.advance(DownloadEngine::kPrepareMs + 4000);
  ASSERT_TRUE(engine->pause("1"));
  const std::filesystem::path part = engine->packageFile("1");
  ASSERT_EQ(std::filesystem::file_size(part), 4 * kRate);
  const std::size_t transfers = transport.started.size();

  diskFree = 100'000;  // far less than the rest of the game
  ASSERT_TRUE(engine->download("1"));
  take();
  const auto stopped = advance(DownloadEngine::kPrepareMs);
  ASSERT_EQ(stopped.size(), 1u);
  EXPECT_EQ(stopped.back().error, 10);
  EXPECT_EQ(engine->statusOf("1"), status("1", 4, 40));
  EXPECT_EQ(transport.started.size(), transfers);
  EXPECT_EQ(std::filesystem::file_size(part), 4 * kRate);
  EXPECT_TRUE(engine->active().empty());

  // Once there is room, it goes on from the byte where it stopped.
  diskFree.reset();
  ASSERT_TRUE(engine->download("1"));
  clock.advance(DownloadEngine::kPrepareMs);
  ASSERT_EQ(transport.started.size(), transfers + 1);
  EXPECT_EQ(transport.started.back().from, 4 * kRate);
  EXPECT_EQ(state("1"), 3);
}

TEST_F(DownloadEngineTest, ActionsThatDoNotApplyToTheGameOrItsStateChangeNothing) {
  ASSERT_TRUE(engine->download("1"));
  clock.advance(DownloadEngine::kPrepareMs);
  take();
  struct Case {
    const char* what;
    bool (DownloadEngine::*action)(std::string_view);
    const char* id;
  };
  const std::vector<Case> cases = {
      {"download while downloading", &DownloadEngine::download, "1"},
      {"download of an installed game", &DownloadEngine::download, "6"},
      {"download of a downloaded game", &DownloadEngine::download, "8"},
      {"pause of a game not downloading", &DownloadEngine::pause, "2"},
      {"install of a game not downloaded", &DownloadEngine::install, "2"},
      {"install of an installed game", &DownloadEngine::install, "6"},
      {"start of a game not installed", &DownloadEngine::play, "8"},
      {"cancel of an installed game", &DownloadEngine::cancel, "6"},
      {"cancel unpacking while downloading", &DownloadEngine::cancelUnzip, "1"},
      {"uninstall of a game not downloaded", &DownloadEngine::uninstall, "2"},
      {"uninstall while downloading", &DownloadEngine::uninstall, "1"},
      {"an unknown game", &DownloadEngine::download, "99"},
      {"an empty id", &DownloadEngine::pause, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(((*engine).*c.action)(c.id));
  }
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(state("1"), 3);
  EXPECT_EQ(transport.started.size(), 1u);
}

TEST_F(DownloadEngineTest, AFailedTransferPausesTheGameWhereItStopped) {
  transport.failAt = 2 * kRate;
  ASSERT_TRUE(engine->download("1"));
  ASSERT_TRUE(engine->download("2"));
  clock.advance(DownloadEngine::kPrepareMs + 2000);
  EXPECT_EQ(engine->statusOf("1"), status("1", 4, 20));
  EXPECT_EQ(state("2"), 2);  // the next in line goes on
  EXPECT_EQ(transport.alive, 0);
}

TEST_F(DownloadEngineTest, WhatTheBoxDidSurvivesARestart) {
  // 2 downloaded, 6 uninstalled, 4 paused at 20 %, 1 downloading at 40 %, 8 installing.
  ASSERT_TRUE(engine->download("2"));
  clock.advance(DownloadEngine::kPrepareMs + 10'000 + 2500);
  ASSERT_TRUE(engine->uninstall("6"));
  ASSERT_TRUE(engine->download("4"));
  clock.advance(DownloadEngine::kPrepareMs + 2000);
  ASSERT_TRUE(engine->pause("4"));
  ASSERT_TRUE(engine->download("1"));
  clock.advance(DownloadEngine::kPrepareMs + 4000);
  ASSERT_EQ(engine->statusOf("1"), status("1", 3, 40, std::nullopt, "16 KB/s"));
  ASSERT_TRUE(engine->install("8"));
  engine.reset();
  EXPECT_EQ(transport.alive, 0);

  engine = make();
  EXPECT_EQ(engine->statusOf("1"), status("1", 4, 40));  // from the bytes its file kept
  EXPECT_EQ(engine->statusOf("2"), status("2", 6));
  EXPECT_EQ(engine->statusOf("8"), status("8", 6));  // the installation is to be done again
  EXPECT_EQ(engine->statusOf("4"), status("4", 4, 20));
  EXPECT_EQ(engine->statusOf("6"), status("6", 0));
  EXPECT_EQ(engine->statusOf("7"), status("7", 4, 25));  // untouched: as the catalogue says
  EXPECT_TRUE(engine->active().empty());
  ASSERT_TRUE(engine->download("1"));
  clock.advance(DownloadEngine::kPrepareMs);
  ASSERT_FALSE(transport.started.empty());
  EXPECT_EQ(transport.started.back().from, 4 * kRate);
}

// The catalogue's games hold 4.25 MB: 5 and 6 installed (1 MB each), 7 a quarter of its package,
// 8 its package and its unpacked files (2 MB).
constexpr std::uint64_t kCatalogueGamesHold = 4'250'000;

TEST_F(DownloadEngineTest, ADownloadOrAnUnpackingThatDoesNotFitStopsWithTheSpaceMissingUntilSpaceIsFreed) {
  EXPECT_EQ(engine->usedBytes(), kCatalogueGamesHold);
  capacity = kCatalogueGamesHold + 500'000;  // half a game free
  engine = make();
  EXPECT_EQ(engine->freeBytes(), 500'000u);

  // A download learns that it does not fit when preparing ends; it goes back to not downloaded
  // and the next in line prepares.
  ASSERT_TRUE(engine->download("1"));
  ASSERT_TRUE(engine->download("2"));
  take();
  EXPECT_EQ(advance(DownloadEngine::kPrepareMs), (std::vector{noSpace(status("1", 0), 10, "489 KB"), status("2", 2)}));
  EXPECT_TRUE(transport.started.empty());
  EXPECT_EQ(advance(DownloadEngine::kPrepareMs), std::vector{noSpace(status("2", 0), 10, "489 KB")});
  EXPECT_TRUE(engine->active().empty());

  // Uninstalling gives the game's space back: the download fits, but unpacking needs the game's
  // size once more. It stops paused at 100 %, its package kept.
  ASSERT_TRUE(engine->uninstall("6"));
  EXPECT_EQ(engine->freeBytes(), 1'500'000u);
  ASSERT_TRUE(engine->download("1"));
  const auto downloaded = advance(DownloadEngine::kPrepareMs + 10'000);
  ASSERT_FALSE(downloaded.empty());
  EXPECT_EQ(downloaded.back(), noSpace(status("1", 4, 100), 11, "489 KB"));
  EXPECT_EQ(std::filesystem::file_size(engine->packageFile("1")), kPackage);
  EXPECT_EQ(transport.alive, 0);

  // Freeing more and resuming tries the unpacking again, from the package kept.
  ASSERT_TRUE(engine->uninstall("8"));
  ASSERT_TRUE(engine->download("1"));
  clock.advance(DownloadEngine::kPrepareMs + DownloadEngine::kTickMs);
  EXPECT_EQ(state("1"), 5);
  EXPECT_EQ(transport.started.back().from, kPackage);
  clock.advance(2500);
  EXPECT_EQ(state("1"), 6);
}

TEST_F(DownloadEngineTest, AnUpdateThatDoesNotFitLeavesTheGameInstalledWithItsUpdate) {
  capacity = kCatalogueGamesHold + 999'999;
  engine = make();
  ASSERT_TRUE(engine->download("5"));
  clock.advance(DownloadEngine::kPrepareMs);
  EXPECT_EQ(engine->statusOf("5"), status("5", 8));
  EXPECT_TRUE(engine->play("5"));
  EXPECT_EQ(reports.back(), noSpace(status("5", 8), 10, "1 B"));
}

TEST_F(DownloadEngineTest, TheFileSystemsFreeSpaceUnderTheDownloadRootLimitsToo) {
  downloadRoot = stateFolder.path() / "card";
  diskFree = 300'000;
  engine = make();
  ASSERT_TRUE(engine->download("1"));
  clock.advance(DownloadEngine::kPrepareMs);
  EXPECT_EQ(reports.back(), noSpace(status("1", 0), 10, "684 KB"));
  ASSERT_FALSE(measuredAt.empty());
  EXPECT_EQ(measuredAt.back(), downloadRoot);

  diskFree = std::nullopt;
  ASSERT_TRUE(engine->download("1"));
  clock.advance(DownloadEngine::kPrepareMs + 1000);
  EXPECT_EQ(engine->packageFile("1"), downloadRoot / "1.part");
  EXPECT_EQ(std::filesystem::file_size(downloadRoot / "1.part"), kRate);
}

TEST_F(DownloadEngineTest, TheListsHoldTheManagedAndTheInstalledGamesMostRecentFirstAcrossARestart) {
  // At first the catalogue's games, in its order.
  EXPECT_EQ(ids(engine->managedGames()), (std::vector<std::string>{"5", "6", "7", "8"}));
  EXPECT_EQ(ids(engine->installedGames()), (std::vector<std::string>{"5", "6"}));
  EXPECT_EQ(engine->pendingCounts(), (PendingCounts{1, 1, 1, 0}));

  ASSERT_TRUE(engine->download("1"));
  ASSERT_TRUE(engine->download("2"));
  ASSERT_TRUE(engine->install("8"));
  clock.advance(DownloadEngine::kInstallMs);
  EXPECT_EQ(engine->managedGames(), (std::vector{status("2", 1), status("1", 3, 20, std::nullopt, "16 KB/s"), status("5", 8),
                                                 status("6", 7), status("7", 4, 25), status("8", 7)}));
  EXPECT_EQ(ids(engine->installedGames()), (std::vector<std::string>{"8", "5", "6"}));
  EXPECT_EQ(engine->pendingCounts(), (PendingCounts{1, 0, 1, 2}));

  // An update on its way keeps the game installed and playable, and in its place in the
  // manager; a cancelled download leaves the manager.
  ASSERT_TRUE(engine->download("5"));
  ASSERT_TRUE(engine->cancel("2"));
  EXPECT_EQ(ids(engine->managedGames()), (std::vector<std::string>{"1", "5", "6", "7", "8"}));
  EXPECT_EQ(ids(engine->installedGames()), (std::vector<std::string>{"8", "5", "6"}));
  EXPECT_TRUE(engine->play("5"));
  EXPECT_EQ(engine->pendingCounts(), (PendingCounts{0, 0, 1, 2}));

  engine.reset();
  engine = make();
  EXPECT_EQ(ids(engine->managedGames()), (std::vector<std::string>{"1", "5", "6", "7", "8"}));
  EXPECT_EQ(ids(engine->installedGames()), (std::vector<std::string>{"8", "5", "6"}));
}

TEST(DownloadEngineState, ACorruptStateFileIsSetAsideAndGamesStartAsTheCatalogueSays) {
  const testing_support::ScratchFolder folder;
  const auto file = folder.path() / "downloads.json";
  const auto aside = folder.path() / "downloads.json.corrupt";
  const auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  for (const std::string& text : {std::string("not json"), std::string(R"({"format":"gamecentre-demo-downl)"),
                                 std::string(R"([1,2])"), std::string(R"({"format":"gamecentre-demo-downloads/1","games":[1,2]})"),
                                 std::string(R"({"format":"another/9","games":{"1":{"state":7}}})")}) {
    SCOPED_TRACE(text);
    std::ofstream(file, std::ios::trunc) << text;
    engine::Scheduler clock;
    FakeTransport transport;
    DownloadEngine engine(clock, transport, catalogueGames(), {folder.path(), kRate, false}, nullptr);
    EXPECT_EQ(engine.statusOf("1").value().state, 0);
    EXPECT_EQ(engine.statusOf("6").value().state, 7);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(read(aside), text);  // kept as it was, for whoever looks into it
    // The next change writes a state file that reads.
    ASSERT_TRUE(engine.uninstall("6"));
    DownloadEngine again(clock, transport, catalogueGames(), {folder.path(), kRate, false}, nullptr);
    EXPECT_EQ(again.statusOf("6").value().state, 0);
    std::filesystem::remove(file);
  }
}

TEST(DownloadEngineState, UnreadableRecordsOfAGoodStateFileAreSkippedOneByOne) {
  const testing_support::ScratchFolder folder;
  std::ofstream(folder.path() / "downloads.json")
      << R"({"format":"gamecentre-demo-downloads/1","games":{"1":{"state":"7"},"2":{"state":12},"99":{"state":7},"3":5,"4":{"state":7}}})";
  engine::Scheduler clock;
  FakeTransport transport;
  DownloadEngine engine(clock, transport, catalogueGames(), {folder.path(), kRate, false}, nullptr);
  for (const char* id : {"1", "2", "3"}) EXPECT_EQ(engine.statusOf(id).value().state, 0);
  EXPECT_EQ(engine.statusOf("4").value().state, 7);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "downloads.json.corrupt"));
}

TEST(DownloadEngineRecords, StatusRecordsAndSpeedsAreWrittenAsTheBoxWritesThem) {
  EXPECT_EQ(host::demo::statusJson(status("611", 3, 45, std::nullopt, "1.2 MB/s")),
            R"({"app_id":"611","state_code":3,"download_progress":"45%","download_speed":"1.2 MB/s","need_Space":""})");
  EXPECT_EQ(host::demo::statusJson(status("611", 5, std::nullopt, 60)),
            R"({"app_id":"611","state_code":5,"dzip_progress":"60%","download_speed":"","need_Space":""})");
  EXPECT_EQ(host::demo::statusJson(status("611", 7)), R"({"app_id":"611","state_code":7,"download_speed":"","need_Space":""})");
  EXPECT_EQ(host::demo::statusJson(noSpace(status("611", 4, 100), 11, "1.1 GB")),
            R"({"app_id":"611","state_code":4,"download_progress":"100%","download_speed":"","error_state":11,"need_Space":"1.1 GB"})");
  const std::vector<std::pair<double, std::string>> speeds = {
      {0, "0 B/s"}, {999, "999 B/s"}, {1000, "1 KB/s"}, {250 * 1024, "250 KB/s"}, {1.25 * 1024 * 1024, "1.2 MB/s"}};
  for (const auto& [rate, text] : speeds) EXPECT_EQ(host::demo::speedText(rate), text) << rate;
}

}  // namespace
