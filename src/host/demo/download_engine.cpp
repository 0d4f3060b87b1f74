#include "host/demo/download_engine.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "engine/log.h"
#include "engine/safe_file.h"
#include "host/demo/http_server.h"
#include "host/demo/package.h"
#include "host/demo/state_file.h"

namespace host::demo {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr const char* kStateFile = "downloads.json";
constexpr const char* kStateFormat = "gamecentre-demo-downloads/1";
constexpr std::uintmax_t kMaxStateFileBytes = 4 * 1024 * 1024;
constexpr StateFileUse kStateFileUse{"demo download", "every game as the catalogue says"};

using enum model::GameState;

// Rounds down, so 199 of 200 gives 99 and 100 appears only when everything is there. A part larger
// than the whole counts as the whole, and an empty whole counts as done, which also avoids the
// division by zero.
int percentOf(std::uint64_t part, std::uint64_t whole) {
  if (whole == 0) return 100;
  return static_cast<int>(std::min<std::uint64_t>(part, whole) * 100 / whole);
}

std::string percentText(int percent) { return std::to_string(percent) + "%"; }

bool inMotion(model::GameState state) { return state == waiting || state == preparing || state == downloading; }

// The random numbers in the name keep several boxes on one machine out of each other's folder. The
// destructor deletes the folder.
fs::path privateFolder() {
  std::random_device random;
  std::error_code error;
  const fs::path folder =
      fs::temp_directory_path(error) / ("gamecentre-demo-" + std::to_string(random()) + std::to_string(random()));
  fs::create_directories(folder, error);
  return folder;
}

}  // namespace

std::string speedText(double bytesPerSecond) {
  char text[32];
  // The unit changes at 1000 and not at 1024, which keeps the number short: 512000 gives "500
  // KB/s" and 1024000 gives "1.0 MB/s". A negative speed is shown as 0 B/s.
  if (bytesPerSecond < 1000) {
    std::snprintf(text, sizeof text, "%.0f B/s", std::max(0.0, bytesPerSecond));
  } else if (bytesPerSecond < 1000 * 1024) {
    std::snprintf(text, sizeof text, "%.0f KB/s", bytesPerSecond / 1024);
  } else {
    std::snprintf(text, sizeof text, "%.1f MB/s", bytesPerSecond / (1024 * 1024));
  }
  return text;
}

// Optional values that are not set leave their field out of the record altogether, while speed and
// needed space are written even when empty. The ordered JSON type keeps the fields in the order
// they are added.
std::string statusJson(const GameStatus& status) {
  nlohmann::ordered_json record = {{"app_id", status.appId}, {"state_code", status.state}};
  if (status.downloadPercent) record["download_progress"] = percentText(*status.downloadPercent);
  if (status.unzipPercent) record["dzip_progress"] = percentText(*status.unzipPercent);
  record["download_speed"] = status.speed;
  if (status.error) record["error_state"] = *status.error;
  record["need_Space"] = status.needSpace;
  // With the replace handler, invalid UTF-8 in a text becomes a replacement character; the default
  // handler would throw.
  return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// --- Making and remembering -------------------------------------------------------------------

DownloadEngine::DownloadEngine(engine::Scheduler& scheduler, Transport& transport, std::vector<DownloadGame> games,
                               DownloadEngineOptions options, Report report)
    : scheduler_(scheduler),
      transport_(transport),
      options_(std::move(options)),
      report_(std::move(report)),
      storage_({}, options_.capacityBytes, options_.freeSpace) {
  std::size_t rank = 0;
  for (DownloadGame& source : games) {
    Game game;
    game.rank = rank++;
    game.name = std::move(source.name);
    game.declared = source.declaredBytes;
    game.size = package::sizeFor(source.declaredBytes);
    game.startState = model::gameStateOf(source.state).value_or(notDownloaded);
    // Only states at rest can be where a box starts from; one in motion starts paused.
    if (game.startState == waiting || game.startState == preparing || game.startState == downloading) game.startState = paused;
    if (game.startState == paused) game.startBytes = game.size * static_cast<std::uint64_t>(std::clamp(source.percent.value_or(0), 0, 100)) / 100;
    // A game past its download holds its whole package (as far as the space goes).
    if (game.startState == downloaded || game.startState == installing) game.startBytes = game.size;
    // Nothing unpacks it when the box starts: it rests paused with its whole package, and
    // resuming unpacks it, as after an unpacking cut short by a restart.
    if (game.startState == unzipping) {
      game.startState = paused;
      game.startBytes = game.size;
    }
    game.state = game.startState;
    game.bytes = game.startBytes;
    games_.emplace(std::move(source.appId), std::move(game));
  }
  if (options_.stateFolder.empty()) privateFolder_ = privateFolder();
  const fs::path home = options_.stateFolder.empty() ? privateFolder_ : options_.stateFolder;
  storage_.setRoot(options_.downloadRoot.empty() ? home / "packages" : options_.downloadRoot);
  if (!options_.stateFolder.empty()) load();
}

DownloadEngine::~DownloadEngine() {
  transfer_.reset();  // joins the transfer's thread before anything it writes to goes
  // Only the temporary folder is deleted; a state folder and the packages in it stay for the next
  // run.
  if (!privateFolder_.empty()) {
    std::error_code error;
    fs::remove_all(privateFolder_, error);
  }
}

// A package begun on another storage is still found there after the root changed, so a paused
// download goes on in its old place. When the current root has the file too, that one wins, and
// with no file anywhere the path for a new one in the current root is returned.
fs::path DownloadEngine::packageFile(std::string_view appId) const {
  const fs::path name = std::string(appId) + ".part";
  std::error_code error;
  for (const fs::path& root : otherRoots_) {
    if (fs::exists(root / name, error) && !fs::exists(storage_.root() / name, error)) return root / name;
  }
  return storage_.root() / name;
}

void DownloadEngine::setDownloadRoot(fs::path root, std::vector<fs::path> otherRoots) {
  if (!privateFolder_.empty() || root.empty()) return;  // a box without a state folder has one storage
  storage_.setRoot(std::move(root));
  otherRoots_ = std::move(otherRoots);
}

void DownloadEngine::load() {
  const fs::path path = options_.stateFolder / kStateFile;
  const std::optional<std::string> text = readStateFile(path, kMaxStateFileBytes, kStateFileUse);
  if (!text) return;  // a first run, or a file refused or set aside
  const Json file = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (file.is_discarded() || !file.is_object()) {
    setAside(path, "it is not a JSON object");
    return;
  }
  const auto format = file.find("format");
  const auto list = file.find("games");
  if (format == file.end() || *format != kStateFormat || list == file.end() || !list->is_object()) {
    setAside(path, "it is not a list of games of this box");
    return;
  }
  std::error_code error;
  for (const auto& [appId, record] : list->items()) {
    const auto game = games_.find(appId);
    const auto state = record.is_object() ? record.find("state") : record.end();
    if (game == games_.end() || state == record.end() || !state->is_number_integer()) {
      engine::log::debug("demo download: a remembered game not in the catalogue or unreadable: ", appId.substr(0, 40));
      continue;
    }
    const auto code = state->get<std::int64_t>();
    const auto remembered = code >= 0 && code < model::kGameStateCount ? model::gameStateOf(static_cast<int>(code)) : std::nullopt;
    if (!remembered) continue;
    Game& g = game->second;
    g.state = *remembered;
    const auto bytes = record.find("bytes");
    g.bytes = bytes != record.end() && bytes->is_number_unsigned() ? std::min(bytes->get<std::uint64_t>(), g.size) : 0;
    const auto update = record.find("update");
    g.update = update != record.end() && update->is_boolean() && update->get<bool>();
    for (const auto& [name, order] : {std::pair{"downloaded_at", &Game::downloadedAt}, std::pair{"installed_at", &Game::installedAt}}) {
      const auto at = record.find(name);
      g.*order = at != record.end() && at->is_number_unsigned() ? at->get<std::uint64_t>() : 0;
      sequence_ = std::max(sequence_, g.*order);
    }
    // What was moving when the box went off: downloads come back paused (from the bytes the
    // file kept, when it kept more), an installation back downloaded.
    if (inMotion(g.state) || g.state == unzipping) {
      const fs::path part = packageFile(appId);
      const auto kept = fs::exists(part, error) ? fs::file_size(part, error) : 0;
      g.bytes = g.state == unzipping ? g.size : std::min(std::max(g.bytes, error ? 0 : kept), g.size);
      g.state = paused;
    } else if (g.state == installing) {
      g.state = downloaded;
    }
  }
}

void DownloadEngine::setAside(const fs::path& path, const std::string& why) const {
  // Kept for whoever wants to look at it; the box starts as the catalogue says.
  setStateFileAside(path, why, kStateFileUse);
}

void DownloadEngine::save() const {
  if (options_.stateFolder.empty()) return;
  nlohmann::ordered_json list = nlohmann::ordered_json::object();
  for (const auto& [appId, game] : games_) {
    if (game.state == game.startState && game.bytes == game.startBytes && !game.update && game.downloadedAt == 0 &&
        game.installedAt == 0) {
      continue;
    }
    list[appId] = {{"state", model::codeOf(game.state)},
                   {"bytes", game.bytes},
                   {"update", game.update},
                   {"downloaded_at", game.downloadedAt},
                   {"installed_at", game.installedAt}};
  }
  const nlohmann::ordered_json file = {{"format", kStateFormat}, {"games", list}};
  std::error_code error;
  fs::create_directories(options_.stateFolder, error);
  const fs::path path = options_.stateFolder / kStateFile;
  // Written whole or not at all: a failed write leaves the previous file as it was.
  if (const auto saved = engine::safe_file::writeFile(path, file.dump(1)); !saved) {
    engine::log::warn("demo download: the downloads' state not saved: ", saved.error);
  }
}

// --- Game actions -----------------------------------------------------------------------------

DownloadEngine::Game* DownloadEngine::find(std::string_view appId, const char* action) {
  const auto it = games_.find(appId);
  if (it == games_.end()) {
    engine::log::debug("demo download: ", action, " for an unknown game ignored: ", std::string(appId.substr(0, 40)));
    return nullptr;
  }
  return &it->second;
}

bool DownloadEngine::refuse(std::string_view appId, const Game& game, const char* action) const {
  engine::log::debug("demo download: ", action, " of ", std::string(appId), " ignored in state ", model::codeOf(game.state));
  return false;
}

bool DownloadEngine::download(std::string_view appId) {
  Game* game = find(appId, "download");
  if (!game) return false;
  const std::string id(appId);
  switch (game->state) {
    case notDownloaded:
    case updateAvailable:
      removePackage(id, *game);
      game->update = game->state == updateAvailable;
      // The manager's list keeps its order: a game joins it at the top when its first download
      // begins and keeps its place through updates, so the list does not reshuffle under the user.
      if (!game->update) game->downloadedAt = ++sequence_;
      enqueue(id, *game);
      return true;
    case paused:
      enqueue(id, *game);
      return true;
    default:
      return refuse(appId, *game, "download");
  }
}

bool DownloadEngine::pause(std::string_view appId) {
  Game* game = find(appId, "pause");
  if (!game) return false;
  const std::string id(appId);
  switch (game->state) {
    case waiting:
      // A waiting game does not hold the active slot, so leaving the queue is enough and nothing
      // else has to start.
      std::erase(queue_, id);
      setState(id, *game, paused);
      return true;
    case preparing:
    case downloading:
      // Stopping first brings the final byte count into the game, so that the paused status and
      // the saved record carry it. The next game starts only after this one is settled.
      stopActive();
      setState(id, *game, paused);
      startNext();
      return true;
    default:
      return refuse(appId, *game, "pause");
  }
}

bool DownloadEngine::cancel(std::string_view appId) {
  Game* game = find(appId, "cancel");
  if (!game) return false;
  const std::string id(appId);
  if (game->state != waiting && game->state != preparing && game->state != downloading && game->state != paused) {
    return refuse(appId, *game, "cancel");
  }
  // Taken before stopActive, which clears active_.
  const bool wasActive = active_ == id;
  if (wasActive) stopActive();
  std::erase(queue_, id);
  // Must follow stopActive: that ends the transfer writing to the file, and it also stores the
  // transfer's byte count, which has to be reset to 0 here.
  removePackage(id, *game);
  // The flag is read and cleared before setState saves the record. A cancelled update returns to
  // updateAvailable, a cancelled first download to notDownloaded.
  const bool update = game->update;
  game->update = false;
  setState(id, *game, update ? updateAvailable : notDownloaded);
  if (wasActive) startNext();
  return true;
}

bool DownloadEngine::cancelUnzip(std::string_view appId) {
  Game* game = find(appId, "cancel unpacking");
  if (!game) return false;
  if (game->state != unzipping) return refuse(appId, *game, "cancel unpacking");
  const std::string id(appId);
  // The active slot is not touched, because a game gave it up when its download completed; another
  // game may be downloading in it now.
  removePackage(id, *game);
  const bool update = game->update;
  game->update = false;
  setState(id, *game, update ? updateAvailable : notDownloaded);
  return true;
}

bool DownloadEngine::install(std::string_view appId) {
  Game* game = find(appId, "install");
  if (!game) return false;
  if (game->state != downloaded) return refuse(appId, *game, "install");
  game->phaseStart = scheduler_.now();
  // The first tick at or after this time finishes the installation. The times are not saved, so a
  // restart brings the game back as downloaded and it has to be installed again.
  game->phaseEnd = game->phaseStart + kInstallMs;
  setState(std::string(appId), *game, installing);
  ensureTicking();
  return true;
}

bool DownloadEngine::uninstall(std::string_view appId) {
  Game* game = find(appId, "uninstall");
  if (!game) return false;
  // A game whose update is waiting, on its way or paused is refused here and has to be cancelled
  // first, which takes it back to updateAvailable.
  if (game->state != downloaded && game->state != installed && game->state != updateAvailable) {
    return refuse(appId, *game, "uninstall");
  }
  const std::string id(appId);
  removePackage(id, *game);
  game->update = false;
  setState(id, *game, notDownloaded);
  return true;
}

bool DownloadEngine::play(std::string_view appId) {
  Game* game = find(appId, "start");
  if (!game) return false;
  // Goes by isInstalled and not by the state alone, so the old version can be started while its
  // update downloads.
  if (!isInstalled(*game)) return refuse(appId, *game, "start");
  engine::log::info("demo host: the box starts ", game->name, " (", std::string(appId), ")");
  return true;
}

// --- States and records -----------------------------------------------------------------------

std::optional<GameStatus> DownloadEngine::statusOf(std::string_view appId) const {
  const auto it = games_.find(appId);
  if (it == games_.end()) return std::nullopt;
  return statusOf(it->first, it->second);
}

GameStatus DownloadEngine::statusOf(const std::string& appId, const Game& game) const {
  GameStatus status{appId, model::codeOf(game.state), std::nullopt, std::nullopt, {}};
  switch (game.state) {
    case preparing:
      if (game.bytes > 0) status.downloadPercent = percentOf(game.bytes, game.size);
      break;
    case downloading:
      status.downloadPercent = percentOf(game.bytes, game.size);
      status.speed = speed_;
      break;
    case paused:
      status.downloadPercent = percentOf(game.bytes, game.size);
      break;
    case unzipping: {
      const engine::Millis span = std::max<engine::Millis>(1, game.phaseEnd - game.phaseStart);
      const engine::Millis done = std::clamp<engine::Millis>(scheduler_.now() - game.phaseStart, 0, span);
      status.unzipPercent = static_cast<int>(done * 100 / span);
      break;
    }
    default:
      break;
  }
  return status;
}

void DownloadEngine::report(const std::string& appId, Game& game) {
  GameStatus status = statusOf(appId, game);
  // Ticks come more often than the visible values change; a status equal to the last one reported
  // is dropped here.
  if (game.reported == status) return;
  game.reported = status;
  if (report_) report_(status);
}

void DownloadEngine::setState(const std::string& appId, Game& game, model::GameState state) {
  game.state = state;
  report(appId, game);
  save();
}

void DownloadEngine::enqueue(const std::string& appId, Game& game) {
  // A taken slot sends the game to the end of the queue, so games start in the order they were
  // requested.
  if (!active_.empty()) {
    queue_.push_back(appId);
    setState(appId, game, waiting);
    return;
  }
  begin(appId, game);
}

void DownloadEngine::begin(const std::string& appId, Game& game) {
  active_ = appId;
  game.phaseStart = scheduler_.now();
  game.phaseEnd = game.phaseStart + kPrepareMs;
  setState(appId, game, preparing);
  ensureTicking();
}

void DownloadEngine::startNext() {
  while (active_.empty() && !queue_.empty()) {
    // Copied, since pop_front destroys the element.
    const std::string next = queue_.front();
    queue_.pop_front();
    const auto it = games_.find(next);
    // An entry that is no longer waiting is passed over and the loop tries the next one. begin
    // fills active_, which ends the loop.
    if (it != games_.end() && it->second.state == waiting) begin(next, it->second);
  }
}

// Frees the slot but leaves the game's state alone, so the caller has to set a new one and then
// call startNext. While a game is still preparing there is no transfer, and its byte count stays
// as it was.
void DownloadEngine::stopActive() {
  if (active_.empty()) return;
  if (transfer_) {
    games_.at(active_).bytes = transfer_->bytes();
    transfer_.reset();  // stops the transfer; the file keeps its bytes
  }
  samples_.clear();
  // Cleared together with the samples, so the next download does not show this one's speed.
  speed_.clear();
  active_.clear();
}

void DownloadEngine::removePackage(const std::string& appId, Game& game) {
  std::error_code error;
  fs::remove(packageFile(appId), error);
  game.bytes = 0;
}

void DownloadEngine::stopForSpace(const std::string& appId, Game& game, int error, std::uint64_t missing) {
  engine::log::info("demo download: ", game.name, " (", appId, ") stopped, ", spaceText(missing), " more space needed to ",
                    error == kNoSpaceToUnpack ? "unpack" : "download");
  stopActive();
  // It rests where it can be tried again: paused when part of it is here, else as before.
  if (game.bytes > 0) {
    game.state = paused;
  } else {
    // The flag chooses the resting state, so it is cleared after that choice. In the paused case
    // above it is kept, and the old version counts as installed still.
    game.state = game.update ? updateAvailable : notDownloaded;
    game.update = false;
  }
  // Built and sent here and not through setState, whose report would lack the error and the needed
  // space. Storing it as reported makes the next ordinary status differ, so that one is sent too.
  GameStatus status = statusOf(appId, game);
  status.error = error;
  status.needSpace = spaceText(missing);
  game.reported = status;
  if (report_) report_(status);
  save();
  // The next game only enters preparing here; its own space check comes at a later tick.
  startNext();
}

// --- Lists and space --------------------------------------------------------------------------

bool DownloadEngine::isInstalled(const Game& game) {
  // The last case is an update under way: the flag stays set from the start of its download until
  // it is installed or cancelled, and the older version remains in place.
  return game.state == installed || game.state == updateAvailable || (game.update && game.state != notDownloaded);
}

GameSpace DownloadEngine::spaceOf(const Game& game) {
  GameSpace space;
  space.declared = game.declared;
  // In the three excluded states there is no package on the storage: it was never fetched, or was
  // deleted after installation.
  const bool holdsPackage = game.state != notDownloaded && game.state != installed && game.state != updateAvailable;
  space.packageBytes = holdsPackage ? game.bytes : 0;
  space.packageSize = game.size;
  space.unpacked = game.state == unzipping || game.state == downloaded || game.state == installing;
  space.installed = isInstalled(game);
  return space;
}

std::uint64_t DownloadEngine::usedBytes() const {
  std::uint64_t used = 0;
  for (const auto& [appId, game] : games_) {
    // The running download's bytes as the transfer has them now, between ticks too.
    if (appId == active_ && transfer_) {
      // spaceOf reads the count from the game, so a copy carries the live number and this const
      // method leaves the game itself unchanged.
      Game now = game;
      now.bytes = transfer_->bytes();
      used += heldBytes(spaceOf(now));
    } else {
      used += heldBytes(spaceOf(game));
    }
  }
  return used;
}

// Filters with belongs and sorts by the sequence number that order points to, newest first. Games
// that never got a number have 0 and follow in catalogue order: numbers 0, 0 and 5 at ranks 0, 1
// and 2 come out as ranks 2, 0, 1.
std::vector<GameStatus> DownloadEngine::listed(bool (*belongs)(const Game&), std::uint64_t Game::*order) const {
  std::vector<const std::pair<const std::string, Game>*> chosen;
  for (const auto& entry : games_) {
    if (belongs(entry.second)) chosen.push_back(&entry);
  }
  std::sort(chosen.begin(), chosen.end(), [order](const auto* a, const auto* b) {
    if (a->second.*order != b->second.*order) return a->second.*order > b->second.*order;
    return a->second.rank < b->second.rank;
  });
  std::vector<GameStatus> out;
  out.reserve(chosen.size());
  for (const auto* entry : chosen) out.push_back(statusOf(entry->first, entry->second));
  return out;
}

std::vector<GameStatus> DownloadEngine::managedGames() const {
  return listed([](const Game& game) { return game.state != notDownloaded; }, &Game::downloadedAt);
}

std::vector<GameStatus> DownloadEngine::installedGames() const { return listed(&isInstalled, &Game::installedAt); }

PendingCounts DownloadEngine::pendingCounts() const {
  PendingCounts counts;
  for (const auto& [appId, game] : games_) {
    // Unpacking counts as downloading, while installing, installed and not downloaded games are in
    // none of the counts.
    switch (game.state) {
      case updateAvailable: ++counts.toUpdate; break;
      case downloaded: ++counts.toInstall; break;
      case paused: ++counts.paused; break;
      case waiting:
      case preparing:
      case downloading:
      case unzipping: ++counts.downloading; break;
      default: break;
    }
  }
  return counts;
}

// --- The clock --------------------------------------------------------------------------------

void DownloadEngine::ensureTicking() {
  // The timer fires once and tick arms it again. The pending test keeps begin, install and tick
  // itself from running several clocks side by side.
  if (!ticker_.isPending()) ticker_ = scheduler_.after(kTickMs, [this] { tick(); });
}

void DownloadEngine::tick() {
  const engine::Millis now = scheduler_.now();
  tickActive(now);
  // Evaluated after tickActive, which may have emptied the slot or given it to the next game in
  // the queue.
  bool moving = !active_.empty();
  for (auto& [appId, game] : games_) {
    if (game.state == unzipping) {
      if (now >= game.phaseEnd) {
        setState(appId, game, downloaded);
      } else {
        report(appId, game);
        moving = true;
      }
    } else if (game.state == installing) {
      if (now >= game.phaseEnd) {
        // Comes before setState so that the saved record has 0 bytes.
        removePackage(appId, game);  // a box deletes the package once the game is installed
        game.update = false;
        game.installedAt = ++sequence_;
        setState(appId, game, installed);
      } else {
        moving = true;
      }
    }
  }
  // With nothing in motion the clock stops; begin or install starts it again.
  if (moving) ensureTicking();
}

void DownloadEngine::tickActive(engine::Millis now) {
  if (active_.empty()) return;
  Game& game = games_.at(active_);
  const std::string appId = active_;
  if (game.state == preparing) {
    if (now < game.phaseEnd) return;
    // The download goes on from what the partial package holds, when a restart left it more.
    std::error_code error;
    const fs::path part = packageFile(appId);
    const auto kept = fs::exists(part, error) ? fs::file_size(part, error) : 0;
    game.bytes = std::min(std::max(game.bytes, error ? 0 : kept), game.size);
    // The rest of the package must fit; what it holds already is counted in what is used.
    const GameSpace space = spaceOf(game);
    if (const auto missing = storage_.shortfall(space.declared - packageShare(space), usedBytes())) {
      stopForSpace(appId, game, kNoSpaceToDownload, *missing);
      return;
    }
    transfer_ = transport_.start({appId, packagePath(appId), part, game.bytes, game.size});
    lastGrant_ = now;
    grantCarry_ = 0;
    samples_ = {{now, game.bytes}};
    speed_ = speedText(0);
    setState(appId, game, downloading);
    return;
  }
  if (game.state != downloading || !transfer_) return;

  // The rate limit: the bytes of the time since the last grant, the fraction carried on.
  const std::uint64_t owed = options_.bytesPerSecond * static_cast<std::uint64_t>(now - lastGrant_) + grantCarry_;
  lastGrant_ = now;
  grantCarry_ = owed % 1000;
  if (owed / 1000 > 0) transfer_->allow(owed / 1000);
  if (options_.synchronous) transfer_->settle(kSettleLimit);

  game.bytes = transfer_->bytes();
  const TransferOutcome outcome = transfer_->outcome();
  if (outcome == TransferOutcome::complete) {
    game.bytes = game.size;
    // Unpacking writes the game's files beside its package.
    if (const auto missing = storage_.shortfall(game.declared, usedBytes())) {
      stopForSpace(appId, game, kNoSpaceToUnpack, *missing);
      return;
    }
    stopActive();
    game.phaseStart = now;
    const std::uint64_t rate = std::max<std::uint64_t>(1, options_.bytesPerSecond * kUnzipSpeedup);
    game.phaseEnd = now + std::max<engine::Millis>(kMinUnzipMs, static_cast<engine::Millis>(game.size * 1000 / rate));
    setState(appId, game, unzipping);
    startNext();
    return;
  }
  if (outcome == TransferOutcome::failed) {
    engine::log::debug("demo download: ", appId, " failed at byte ", game.bytes, "; paused");
    stopActive();
    setState(appId, game, paused);
    startNext();
    return;
  }
  // The speed shown is the package's bytes per second, what the rate limit (--download-rate)
  // allows, so that the figure on the screen is the rate the box was given.
  samples_.push_back({now, game.bytes});
  while (samples_.size() > 2 && now - samples_[1].at >= kSpeedWindowMs) samples_.pop_front();
  const Sample& first = samples_.front();
  if (now > first.at) {
    speed_ = speedText(static_cast<double>(game.bytes - first.bytes) * 1000.0 / static_cast<double>(now - first.at));
  }
  report(appId, game);
}

}  // namespace host::demo
