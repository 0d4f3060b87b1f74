#pragma once
// The demo host's download engine: what a box does with the UI's game actions. It downloads a
// game's package from the host's server (one download at a time, the others waiting in a queue),
// pauses and resumes it from the byte where it stopped, unpacks it, installs it, starts it,
// updates, cancels and uninstalls, and reports every change of a game as a status record.
//
// States (the protocol's codes): 0 not downloaded, 1 waiting, 2 preparing, 3 downloading,
// 4 paused, 5 unpacking, 6 downloaded, 7 installed, 8 update available, 9 installing.
//
//   download (0, 8)  -> 1 while another download runs, else 2; resume (4) the same
//   2 --kPrepareMs--> 3 --the package's bytes, at the rate--> 5 --unpacking--> 6
//   install (6) -> 9 --kInstallMs--> 7;   pause (1, 2, 3) -> 4
//   cancel (1-4) and cancel unpacking (5) -> 0 (8 for an update);   uninstall (6, 7, 8) -> 0
//
// Space (storage.h): when preparing ends, a download that does not fit in the free space stops
// with error 10 (back to 0, 8 for an update, or 4 when part of it is there); when the package is
// complete, unpacking that does not fit stops with error 11 (4 at 100%, so that resuming tries
// the unpacking again). Each error record names the space missing.
//
// Everything runs on the UI thread, on the UI's scheduler: the engine ticks every kTickMs while
// anything moves, grants the running transfer the bytes the rate allows for the time passed,
// and reports what changed at the tick: a few records a second, never one per byte. Only the
// transfer itself runs elsewhere (transfer.h).
//
// What the box remembers lives in the state folder: downloads.json (the state of every game
// that differs from the catalogue's) and <download root>/<app id>.part (the partial and
// downloaded packages; the root is packages/ of the state folder unless told otherwise), so that
// downloads and installed games survive a restart. A download running when the program ended
// comes back paused, an installation interrupted comes back downloaded. The state file is
// written aside and renamed into place, so a crash mid-write leaves the previous one whole; one
// that does not read is set aside as downloads.json.corrupt and the box starts from the catalogue.
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scheduler.h"
#include "model/game_state.h"
#include "host/demo/storage.h"
#include "host/demo/transfer.h"

namespace host::demo {

// One change of a game, as a "game_download" status record carries it.
struct GameStatus {
  std::string appId;
  int state = 0;
  std::optional<int> downloadPercent;  // states 2 (when resumed), 3 and 4
  std::optional<int> unzipPercent;     // state 5
  std::string speed;                   // state 3: the measured speed, "245 KB/s"
  std::optional<int> error;            // 10 no space to download, 11 no space to unpack
  std::string needSpace;               // with an error: the space missing, "1.1 GB"
  friend bool operator==(const GameStatus&, const GameStatus&) = default;
};

// The status record's data: {"app_id":"611","state_code":3,"download_progress":"45%",
// "download_speed":"245 KB/s","need_Space":""}, dzip_progress in place of download_progress
// while unpacking, and "error_state":10 or 11 with the space missing in need_Space.
std::string statusJson(const GameStatus& status);

// "950 B/s", "245 KB/s", "1.2 MB/s".
std::string speedText(double bytesPerSecond);

// A game the engine knows, with the state the catalogue starts it in.
struct DownloadGame {
  std::string appId;
  std::string name;                    // for the log
  std::uint64_t declaredBytes = 0;     // the size the catalogue declares
  int state = 0;                       // 0 to 9
  std::optional<int> percent;          // a paused game's progress
};

// Error codes of a status record.
inline constexpr int kNoSpaceToDownload = 10;
inline constexpr int kNoSpaceToUnpack = 11;

// The games waiting for the user, as the my games page counts them.
struct PendingCounts {
  int toUpdate = 0;     // 8: an update is available
  int toInstall = 0;    // 6: downloaded, waiting to be installed
  int paused = 0;       // 4
  int downloading = 0;  // 1, 2, 3 and 5: waiting, preparing, downloading, unpacking
  friend bool operator==(const PendingCounts&, const PendingCounts&) = default;
};

struct DownloadEngineOptions {
  std::filesystem::path stateFolder;  // empty: a private folder, removed with the engine
  // Package bytes per second a download may fetch (package.h scales the sizes down).
  std::uint64_t bytesPerSecond = 18 * 1024;
  // Each tick waits for the transfer to have written what it was allowed (manual clock).
  bool synchronous = false;
  // Where the packages go; empty: packages/ of the state folder (or of the private folder).
  std::filesystem::path downloadRoot;
  // What the box's games may hold at most, in declared bytes, and how the file system's free
  // space under the download root is measured (storage.h).
  std::uint64_t capacityBytes = Storage::kDefaultCapacity;
  Storage::FreeSpace freeSpace = Storage::fileSystemFree;
};

class DownloadEngine {
 public:
  static constexpr engine::Millis kTickMs = 250;
  static constexpr engine::Millis kPrepareMs = 1000;
  static constexpr engine::Millis kInstallMs = 3000;
  // Unpacking takes the package's download time divided by this, and at least kMinUnzipMs.
  static constexpr std::uint64_t kUnzipSpeedup = 4;
  static constexpr engine::Millis kMinUnzipMs = 2000;
  // The measured speed is the bytes of this last stretch of time.
  static constexpr engine::Millis kSpeedWindowMs = 1000;
  // How long a synchronous tick waits for the transfer.
  static constexpr std::chrono::milliseconds kSettleLimit{5000};

  using Report = std::function<void(const GameStatus& status)>;

  // Reads what the state folder remembers over the games' catalogue states. `transport` makes
  // the transfers and must outlive the engine.
  DownloadEngine(engine::Scheduler& scheduler, Transport& transport, std::vector<DownloadGame> games,
                 DownloadEngineOptions options, Report report);
  ~DownloadEngine();
  DownloadEngine(const DownloadEngine&) = delete;
  DownloadEngine& operator=(const DownloadEngine&) = delete;

  // The game actions. Each returns false, logged at debug level and changing nothing, for an
  // unknown game or a state the action does not apply to.
  bool download(std::string_view appId);  // download (0), resume (4) or update (8)
  bool pause(std::string_view appId);
  bool cancel(std::string_view appId);
  bool cancelUnzip(std::string_view appId);
  bool install(std::string_view appId);
  bool uninstall(std::string_view appId);
  bool play(std::string_view appId);  // logs the start of an installed game (an updating one too)

  // A game's state as a detail record or a list shows it; nullopt for an unknown game.
  std::optional<GameStatus> statusOf(std::string_view appId) const;
  // The games the box manages (every state but 0), most recently downloaded first, then the
  // catalogue's in its order; an update leaves a game in its place.
  std::vector<GameStatus> managedGames() const;
  // The installed games (7, 8, and an update in progress, whose old version still plays), most
  // recently installed first, then the catalogue's in its order.
  std::vector<GameStatus> installedGames() const;
  PendingCounts pendingCounts() const;
  // What the games hold and what is free, in declared bytes (storage.h).
  std::uint64_t usedBytes() const;
  std::uint64_t freeBytes() const { return storage_.freeBytes(usedBytes()); }
  const Storage& storage() const { return storage_; }

  // The waiting games, first to start first.
  const std::deque<std::string>& queue() const { return queue_; }
  // The game being prepared or downloaded; empty when none.
  const std::string& active() const { return active_; }
  // Where the partial package of a game is kept: where it already is, else the download root.
  std::filesystem::path packageFile(std::string_view appId) const;
  // Downloads begun from now on go to `root` (another storage of the box); a package already in
  // one of `otherRoots` (the box's other storages) stays there and goes on there.
  void setDownloadRoot(std::filesystem::path root, std::vector<std::filesystem::path> otherRoots);

 private:
  struct Game {
    std::string name;
    std::uint64_t declared = 0;
    std::uint64_t size = 0;   // the package
    model::GameState startState = model::GameState::notDownloaded;  // as the catalogue starts it
    std::uint64_t startBytes = 0;
    model::GameState state = model::GameState::notDownloaded;
    std::uint64_t bytes = 0;  // of the package, downloaded
    bool update = false;      // the download is an update of the installed game
    std::size_t rank = 0;     // its place in the catalogue
    // Order of the lists: when its download began (an update keeps the first one) and when it
    // was last installed (0: never, in this box's memory).
    std::uint64_t downloadedAt = 0, installedAt = 0;
    engine::Millis phaseStart = 0, phaseEnd = 0;  // preparing, unpacking, installing
    std::optional<GameStatus> reported;           // the last record sent
  };
  struct Sample {
    engine::Millis at;
    std::uint64_t bytes;
  };

  Game* find(std::string_view appId, const char* action);
  bool refuse(std::string_view appId, const Game& game, const char* action) const;
  GameStatus statusOf(const std::string& appId, const Game& game) const;
  void setState(const std::string& appId, Game& game, model::GameState state);
  void report(const std::string& appId, Game& game);
  // Stops the active download for lack of space: the game rests, an error record says why.
  void stopForSpace(const std::string& appId, Game& game, int error, std::uint64_t missing);
  static GameSpace spaceOf(const Game& game);
  static bool isInstalled(const Game& game);
  std::vector<GameStatus> listed(bool (*belongs)(const Game&), std::uint64_t Game::*order) const;
  void enqueue(const std::string& appId, Game& game);
  void begin(const std::string& appId, Game& game);
  void startNext();
  void stopActive();
  void removePackage(const std::string& appId, Game& game);
  void tick();
  void tickActive(engine::Millis now);
  void ensureTicking();
  void load();
  void setAside(const std::filesystem::path& path, const std::string& why) const;
  void save() const;

  engine::Scheduler& scheduler_;
  Transport& transport_;
  DownloadEngineOptions options_;
  Report report_;
  std::filesystem::path privateFolder_;  // a folder of ours, removed with the engine; or empty
  Storage storage_;                      // its root is where the packages go
  std::uint64_t sequence_ = 0;           // the last downloadedAt or installedAt given
  std::vector<std::filesystem::path> otherRoots_;  // where packages begun elsewhere are kept
  std::map<std::string, Game, std::less<>> games_;
  std::deque<std::string> queue_;
  std::string active_;
  std::unique_ptr<Transfer> transfer_;  // of active_, while downloading
  engine::Millis lastGrant_ = 0;
  std::uint64_t grantCarry_ = 0;  // byte-milliseconds not yet granted
  std::deque<Sample> samples_;    // of the running download, within the speed window
  std::string speed_;             // its last measured speed
  engine::Timer ticker_;
};

}  // namespace host::demo
