#include "host/demo/demo_host.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <chrono>
#include <future>
#include <span>
#include <type_traits>
#include <unordered_set>

#include "engine/image_transcoder.h"
#include "engine/log.h"
#include "host/demo/catalogue_answers.h"
#include "host/demo/device_state.h"
#include "host/demo/download_engine.h"
#include "host/demo/game_lists.h"
#include "host/demo/http_client.h"
#include "host/demo/http_server.h"
#include "host/demo/image_service.h"
#include "host/demo/loose_reader.h"
#include "host/demo/package.h"
#include "host/demo/request_fields.h"
#include "host/demo/transfer.h"
#include "host/remote_keys.h"
#include "protocol/jl_communication.h"

namespace host::demo {

using Json = nlohmann::json;
using C = protocol::JLCommunication;

namespace {

// How much of an unreadable message goes to the debug log, and of a message to the UI.
constexpr std::size_t kLoggedTextBytes = 160;
constexpr std::size_t kLoggedMessageBytes = 16000;
// The largest poster the image service fetches.
constexpr std::size_t kMaxPosterBytes = 16u << 20;
// How long a synchronous image reply waits for its picture (the fetch's own time-outs are shorter).
constexpr auto kImageWaitLimit = std::chrono::seconds(15);
// The key of the host's download status records (the action is the protocol's literal).
constexpr const char* kStatusKey = "game_status";
// App ids are digits, at most this many.
constexpr std::size_t kMaxAppIdDigits = 12;

// The desktop keyboard as a remote: arrows, Return (enter), Escape and Backspace (back), X, Y.
std::optional<int> androidCodeOfKey(int desktopCode) {
  namespace key = engine::keycode;
  switch (desktopCode) {
    case key::up: return android::dpadUp;
    case key::down: return android::dpadDown;
    case key::left: return android::dpadLeft;
    case key::right: return android::dpadRight;
    case key::enter: return android::enter;
    case key::escape:
    case key::backspace: return android::back;
    case key::x: return android::buttonX;
    case key::y: return android::buttonY;
    default: return std::nullopt;
  }
}

std::optional<int> androidCodeOfButton(engine::GamepadButton button) {
  using B = engine::GamepadButton;
  switch (button) {
    case B::a: return android::buttonA;
    case B::b: return android::buttonB;
    case B::x: return android::buttonX;
    case B::y: return android::buttonY;
    case B::dpadUp: return android::dpadUp;
    case B::dpadDown: return android::dpadDown;
    case B::dpadLeft: return android::dpadLeft;
    case B::dpadRight: return android::dpadRight;
    case B::other: return std::nullopt;
  }
  return std::nullopt;
}

std::string dumped(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string logged(const std::string& text) {
  return text.size() <= kLoggedTextBytes ? text : text.substr(0, kLoggedTextBytes) + "...";
}

std::string progressData(int progress) { return dumped({{"progress", progress}}); }

// The app id of a request's data {'app_id':'<digits>'}; nullopt for anything else.
std::optional<std::string> appIdOf(const Json& data) {
  const auto it = data.is_object() ? data.find("app_id") : data.end();
  if (it == data.end() || !it->is_string()) return std::nullopt;
  const std::string& id = it->get_ref<const std::string&>();
  if (id.empty() || id.size() > kMaxAppIdDigits || !std::all_of(id.begin(), id.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
    return std::nullopt;
  }
  return id;
}

// The percentage text "37%" as a number, when it is one.
std::optional<int> percentOf(const std::string& text) {
  int value = 0;
  if (text.size() < 2 || text.back() != '%') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size() - 1, value);
  if (error != std::errc() || end != text.data() + text.size() - 1 || value < 0 || value > 100) return std::nullopt;
  return value;
}

// What a future brought, false when it did not come in time or its promise was broken.
bool arrived(const std::shared_future<bool>& done) {
  if (done.wait_for(kImageWaitLimit) != std::future_status::ready) return false;
  try {
    return done.get();
  } catch (const std::future_error&) {
    return false;
  }
}

std::vector<DownloadGame> downloadGames(const Catalogue& catalogue) {
  std::vector<DownloadGame> games;
  games.reserve(catalogue.games().size());
  for (const CatalogueGame& game : catalogue.games()) {
    DownloadGame out{game.appId, game.name, game.sizeBytes, 0, std::nullopt};
    if (game.detail) {
      out.state = game.detail->state;
      out.percent = percentOf(game.detail->progress);
    }
    games.push_back(std::move(out));
  }
  return games;
}

}  // namespace

// --- Options ----------------------------------------------------------------------------------

std::optional<std::string> processEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string languageFromLocale(const Environment& env) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const auto locale = env(name);
    if (locale && !locale->empty()) return locale->starts_with("zh") ? "CHN" : "EN";
  }
  return "EN";
}

std::filesystem::path defaultStateFolder(const Environment& env) {
  // A relative XDG_STATE_HOME is invalid by the base-directory rules and is ignored.
  if (const auto state = env("XDG_STATE_HOME"); state && std::filesystem::path(*state).is_absolute()) {
    return std::filesystem::path(*state) / "gamecentre";
  }
  if (const auto home = env("HOME"); home && std::filesystem::path(*home).is_absolute()) {
    return std::filesystem::path(*home) / ".local" / "state" / "gamecentre";
  }
  return {};
}

DemoHostOptions DemoHostOptions::fromEnvironment(const Environment& env) {
  DemoHostOptions options;
  options.language = languageFromLocale(env);
  options.stateFolder = defaultStateFolder(env);
  return options;
}

// --- Messages from the UI ---------------------------------------------------------------------

DemoHost::DemoHost(engine::Scheduler& scheduler, DemoHostOptions options)
    : scheduler_(scheduler),
      options_(std::move(options)),
      server_(std::make_unique<HttpServer>(ServedContent{
          options_.dataFolder / "posters", options_.dataFolder / "videos",
          [this](std::string_view appId) -> std::optional<std::uint64_t> {
            // Server threads: the catalogue is read only once it has been published.
            const Catalogue* catalogue = served_.load(std::memory_order_acquire);
            const CatalogueGame* game = catalogue ? catalogue->find(appId) : nullptr;
            if (!game) return std::nullopt;
            return package::sizeFor(game->sizeBytes);
          }})),
      catalogue_(Catalogue::read(options_.dataFolder, options_.language, options_.topListFile, server_->base())) {
  served_.store(&catalogue_, std::memory_order_release);
  searchIndex_ = SearchIndex(catalogue_, readSearchKeys(options_.topListFile.empty() ? options_.dataFolder / "games.json"
                                                                                      : options_.topListFile));
  transport_ = std::make_unique<HttpTransport>(server_->port());
  DownloadEngineOptions downloads;
  downloads.stateFolder = options_.stateFolder;
  downloads.bytesPerSecond = std::max<std::uint64_t>(1, options_.downloadRate);
  downloads.synchronous = options_.synchronousDownloads;
  downloads.capacityBytes = options_.storageCapacity;
  device_ = std::make_unique<DeviceState>(
      scheduler_, DeviceOptions{options_.language, options_.latencyMs, options_.stateFolder, options_.rooted,
                                Storages::fileSystemSpace, options_.notice},
      [this](protocol::HostMessage message) { toUi(std::move(message)); },
      [this](const Storages::Entry&) { storeDownloadsInChosenStorage(); });
  // Downloads go to the storage chosen in the device manager, and the space there is its own.
  downloads.downloadRoot = device_->storages().chosen().root;
  downloads.freeSpace = [this](const std::filesystem::path& root) { return device_->storages().freeBytesAt(root); };
  // Status records go to the UI at once: they are the engine's own ticks, not answers.
  downloads_ = std::make_unique<DownloadEngine>(scheduler_, *transport_, downloadGames(catalogue_), std::move(downloads),
                                                [this](const GameStatus& status) { toUi(statusMessage(status)); });
  storeDownloadsInChosenStorage();
  buildRoutes();
}

void DemoHost::storeDownloadsInChosenStorage() {
  std::vector<std::filesystem::path> others;
  for (const Storages::Entry& storage : device_->storages().entries()) {
    if (storage.id != device_->storages().chosen().id) others.push_back(storage.root);
  }
  downloads_->setDownloadRoot(device_->storages().chosen().root, std::move(others));
}

DemoHost::DemoHost(engine::Scheduler& scheduler, DemoHostOptions options, engine::ImageTranscoder& transcoder)
    : DemoHost(scheduler, std::move(options)) {
  transcoder_ = &transcoder;
}

// The image worker and the downloads stop before the server they fetch from, and the server
// before the catalogue it reads.
DemoHost::~DemoHost() {
  imageWorker_.reset();
  downloads_.reset();
  server_.reset();
}

std::string DemoHost::serverBase() const { return server_->base(); }

void DemoHost::buildRoutes() {
  const auto route = [this](std::string_view action, std::string_view key, Handler handler) {
    routes_[{std::string(action), std::string(key)}] = handler;
  };
  route(C::L_ACTION_PREPARED, "", &DemoHost::onPrepared);
  route(C::L_REQUEST_USER_CENTER, "", &DemoHost::onUserCentre);
  route(C::L_REQUEST_ALL_THE_PEOPLE_DATA, "", &DemoHost::onTopListPage);
  route(C::L_REQUEST_IMAGE, "loadImage", &DemoHost::onImages);
  route(C::L_REQUEST_DETAIL, "detail_games", &DemoHost::onDetail);
  route(C::L_REQUEST_DETAIL, "guess_games", &DemoHost::onGuess);
  route(C::L_REQUEST_SEARCH_RESULT, "search_result", &DemoHost::onSearchResult);
  route(C::L_REQUEST_SEARCH_RESULT, C::PAGE_SEARCH_ALBUM, &DemoHost::onSearchAlbum);
  route(C::L_REQUEST_PLATFORM_DATA, "platform_data", &DemoHost::onPlatformList);
  route(C::L_REQUEST_PLATFORM_DATA, "platform_game_data", &DemoHost::onPlatformGames);
  route(C::L_REQUEST_REMOTE_DATA, "", &DemoHost::onRemoteGames);
  route(C::L_REQUEST_TOPIC, "topic_games", &DemoHost::onTopic);
  route(C::L_REQUEST_DOWNLOAD, C::GAME_DOWNLOAD, &DemoHost::onDownload);
  route(C::L_REQUEST_DOWNLOAD, C::GAME_DOWNLOAD_PAUSE, &DemoHost::onPause);
  route(C::L_REQUEST_DOWNLOAD, C::GAME_DOWNLOAD_CANCEL, &DemoHost::onCancel);
  route(C::L_REQUEST_DOWNLOAD, C::GAME_DZIP_CANCEL, &DemoHost::onCancelUnzip);
  route(C::L_REQUEST_DOWNLOAD, C::GAME_INSTALL, &DemoHost::onInstall);
  route(C::L_REQUEST_DOWNLOAD, C::GAME_UNINSTALL, &DemoHost::onUninstall);
  route(C::L_REQUEST_DOWNLOAD, C::GAME_PLAY, &DemoHost::onPlay);
  route(C::L_REQUEST_MYGAME, C::KEY_INSTALLED_GAMES, &DemoHost::onInstalledGames);
  route(C::L_REQUEST_MYGAME, C::KEY_GAME_MANAGEMENT, &DemoHost::onManagedGames);
}

void DemoHost::send(const std::string& text) {
  const auto message = readLoose(text);
  if (!message || !message->is_object()) {
    engine::log::debug("demo host: unreadable message ignored: ", logged(text));
    return;
  }
  const auto action = message->find("action");
  const auto key = message->find("key");
  if (action == message->end() || !action->is_string() || (key != message->end() && !key->is_string())) {
    engine::log::debug("demo host: message without a text action and key ignored: ", logged(text));
    return;
  }
  const std::string keyText = key == message->end() ? std::string() : key->get<std::string>();
  const auto route = routes_.find({action->get<std::string>(), keyText});
  const bool deviceMessage = route == routes_.end() && device_->handles(action->get<std::string>(), keyText);
  if (route == routes_.end() && !deviceMessage) {
    engine::log::debug("demo host: no answer for ", action->get<std::string>(), " / ", keyText);
    return;
  }
  const auto data = message->find("data");
  try {
    const Json empty = std::string();
    const Json& payload = data == message->end() ? empty : *data;
    if (deviceMessage) {
      device_->handle(action->get<std::string>(), keyText, payload);
    } else {
      (this->*route->second)(payload);
    }
  } catch (const std::exception& error) {
    // A handler reading a field of an unexpected type; the message is dropped like garbage.
    engine::log::debug("demo host: message ignored (", error.what(), "): ", logged(text));
  }
}

void DemoHost::onPrepared(const Json&) {
  prepared_ = true;
  // What the box sends unasked once the UI is ready, in this order: the main screen's three
  // layouts and the search page's recommendations, the first top-list page, the search topics,
  // then the device status, the root flag, the gamepads and the user state. All leave after the same latency, in this order.
  const std::vector<protocol::HostMessage> afterPrepared = {
      layoutMessage(C::J_DATA_TYPE_HOT, Layout::hot),
      layoutMessage(C::J_DATA_TYPE_REMOTE, Layout::remote),
      layoutMessage(C::J_DATA_TYPE_GAMEPAD, Layout::gamepad),
      layoutMessage(C::J_ACTION_PAGE_DATA_SEARCH_RECOMMEND, Layout::searchRecommend),
      topListFirstPageMessage(),
      layoutMessage(C::J_DATA_TYPE_SEARCH, Layout::searchTopics),
      device_->statusMessage(),
      device_->rootMessage(),
      device_->gamepadsMessage(),
      userInfoMessage(),
  };
  for (const protocol::HostMessage& message : afterPrepared) reply(message);
}

void DemoHost::onUserCentre(const Json&) {
  // A box opens its own user centre here; the demo one logs the demo user in or out at once.
  userLoggedIn_ = !userLoggedIn_;
  reply(userInfoMessage());
}

void DemoHost::onTopListPage(const Json& data) {
  // Page numbers beyond any catalogue are still pages (empty ones); the bound keeps the
  // arithmetic below far from overflow.
  const auto page = wholeNumberAt(data, "page_count", 1, 999'999'999);
  const bool sizeGiven = data.is_object() && data.contains("page_size");
  const auto size = sizeGiven ? wholeNumberAt(data, "page_size", 1, kMaxPageSize) : std::optional(kPageSize);
  if (!page || !size) {
    engine::log::debug("demo host: top-list request without a readable page number or size ignored");
    return;
  }
  const std::span<const CatalogueGame> games = catalogue_.games();
  const auto first = static_cast<std::uint64_t>(*page - 1) * static_cast<std::uint64_t>(*size);
  const auto from = std::min<std::uint64_t>(first, games.size());
  const auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(*size), games.size() - from);
  const nlohmann::ordered_json answer = {
      {"page_count", *page},
      {"allthepeople_games", entriesJson(games.subspan(from, count))},
  };
  reply({std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_ACTION_ALL_THE_PEOPLE_DATA), dumped(answer)});
}

void DemoHost::onImages(const Json& data) {
  if (!data.is_array()) {
    engine::log::debug("demo host: image request data is not a list");
    return;
  }
  if (transcoder_ == nullptr || options_.documentsFolder.empty()) {
    engine::log::debug("demo host: ", data.size(), " images not served, no image transcoder or documents folder");
    return;
  }
  for (const Json& entry : data) {
    auto job = imageJobFor(entry, server_->base());
    if (!job) continue;
    if (!imageWorker_) imageWorker_ = std::make_unique<ImageWorker>([this](const ImageJob& work) { return storeAndAnnounce(work); });
    std::string reply = job->reply;
    const std::shared_future<bool> done = imageWorker_->enqueue(std::move(*job));
    if (options_.synchronousImages) {
      // The worker fetches and scales meanwhile; the reply leaves at its exact time.
      later(options_.latencyMs, [this, done, reply = std::move(reply)] {
        if (arrived(done)) toUi({std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_DATA_IMAGE_DATA), reply});
      });
    }
  }
}

bool DemoHost::storeAndAnnounce(const ImageJob& job) {
  // Runs on the worker thread: it reads only what never changes after construction, and toUi()
  // is thread-safe.
  const int port = server_->port();
  const bool stored = storeImage(job, options_.documentsFolder, *transcoder_,
                                 [port](const std::string& path) { return fetchWhole(port, path, kMaxPosterBytes); });
  if (stored && !options_.synchronousImages) toUi({std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_DATA_IMAGE_DATA), job.reply});
  return stored;
}

// --- The detail screen and the game actions ---------------------------------------------------

void DemoHost::onDetail(const Json& data) {
  const auto appId = appIdOf(data);
  if (!appId) {
    engine::log::debug("demo host: detail request without a readable app id ignored");
    return;
  }
  const CatalogueGame* game = catalogue_.find(*appId);
  if (!game || !game->detail) {
    // A box's server answers a game it does not know with a failure, which the UI shows.
    engine::log::debug("demo host: detail of an unknown game ", *appId, " answered with a failure");
    reply({std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_ACTION_DETAIL_DATA),
           dumped({{"state", "fail"}, {"game_info", ""}})});
    return;
  }
  const CatalogueDetail& detail = *game->detail;
  const auto status = downloads_->statusOf(*appId);
  nlohmann::ordered_json info = {
      {"app_id", game->appId},
      {"app_name", detail.name},
      {"app_type", detail.type},
      {"app_size", detail.size},
      {"app_download", detail.downloads},
      {"app_lastmodify", detail.lastModify},
      {"app_language", detail.language},
      {"app_version", detail.version},
      {"app_description", detail.description},
      {"app_state", status ? status->state : detail.state},
  };
  const std::optional<int> percent = status ? (status->unzipPercent ? status->unzipPercent : status->downloadPercent) : std::nullopt;
  if (percent) info["app_download_progress"] = std::to_string(*percent) + "%";
  info["app_ctrltype"] = detail.ctrlType;
  info["app_platform"] = detail.platform;
  info["app_icon"] = detail.icon;
  info["app_video_icon"] = detail.videoIcon;
  info["app_video_url"] = detail.videoUrl;
  reply({std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_ACTION_DETAIL_DATA),
         dumped({{"state", "ok"}, {"game_info", dumped(info)}})});
}

std::vector<const CatalogueGame*> DemoHost::relatedGames(const CatalogueGame& game) const {
  std::vector<const CatalogueGame*> related;
  std::unordered_set<std::string_view> taken = {game.appId};
  const auto add = [&](const CatalogueGame* other) {
    if (other && related.size() < kMaxRelated && taken.insert(other->appId).second) related.push_back(other);
  };
  // Its platform's games and its topics' games, most downloaded first within each ...
  for (const CatalogueGame& other : catalogue_.games()) {
    if (other.platform == game.platform) add(&other);
  }
  for (const CatalogueTopic& topic : catalogue_.topics()) {
    if (std::find(topic.appIds.begin(), topic.appIds.end(), game.appId) == topic.appIds.end()) continue;
    for (const std::string& id : topic.appIds) add(catalogue_.find(id));
  }
  // ... and when those are too few, its genre's, then the most downloaded.
  for (const CatalogueGame& other : catalogue_.games()) {
    if (related.size() >= kMinRelated) break;
    if (!game.mainCategory.empty() && other.mainCategory == game.mainCategory) add(&other);
  }
  for (const CatalogueGame& other : catalogue_.games()) {
    if (related.size() >= kMinRelated) break;
    add(&other);
  }
  return related;
}

void DemoHost::onGuess(const Json& data) {
  const auto appId = appIdOf(data);
  const CatalogueGame* game = appId ? catalogue_.find(*appId) : nullptr;
  if (!game) {
    engine::log::debug("demo host: related games of an unknown or unreadable app id ignored");
    return;
  }
  std::vector<CatalogueGame> related;
  for (const CatalogueGame* other : relatedGames(*game)) related.push_back(*other);
  const nlohmann::ordered_json answer = {
      {"guess_games", related.empty() ? std::string() : entriesJson(related)},
      {"page_count", 1},
      {"app_id", game->appId},
  };
  reply({std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_ACTION_DETAIL_GUESS), dumped(answer)});
}

void DemoHost::onSearchResult(const Json& data) {
  if (auto answer = searchAnswer(catalogue_, searchIndex_, data, options_.searchOffline)) reply(std::move(*answer));
}

// A search topic's games come as a topic tile's do, under their own key.
void DemoHost::onSearchAlbum(const Json& data) {
  if (auto answer = topicAnswer(catalogue_, data, C::J_ACTION_PAGE_DATA_SEARCH_ALBUM_RESULT)) reply(std::move(*answer));
}

void DemoHost::gameAction(const Json& data, const char* what, bool (DownloadEngine::*action)(std::string_view)) {
  const auto appId = appIdOf(data);
  if (!appId) {
    engine::log::debug("demo host: ", what, " request without a readable app id ignored");
    return;
  }
  // The engine refuses (and logs) an unknown game or an action its state does not allow.
  later(options_.latencyMs, [this, id = *appId, action] { ((*downloads_).*action)(id); });
}

void DemoHost::onDownload(const Json& data) { gameAction(data, "download", &DownloadEngine::download); }
void DemoHost::onPause(const Json& data) { gameAction(data, "pause", &DownloadEngine::pause); }
void DemoHost::onCancel(const Json& data) { gameAction(data, "cancel", &DownloadEngine::cancel); }
void DemoHost::onCancelUnzip(const Json& data) { gameAction(data, "cancel unpacking", &DownloadEngine::cancelUnzip); }
void DemoHost::onInstall(const Json& data) { gameAction(data, "install", &DownloadEngine::install); }
void DemoHost::onUninstall(const Json& data) { gameAction(data, "uninstall", &DownloadEngine::uninstall); }
void DemoHost::onPlay(const Json& data) {
  const auto appId = appIdOf(data);
  if (!appId) {
    engine::log::debug("demo host: start request without a readable app id ignored");
    return;
  }
  later(options_.latencyMs, [this, id = *appId] {
    if (!downloads_->play(id)) return;
    const CatalogueGame* game = catalogue_.find(id);
    const std::string name = game ? game->name : id;
    if (options_.statusLine) options_.statusLine("playing " + name + " (" + id + ")");
    // A box would leave the UI for the game now; the desktop has no game to show, so it says so.
    if (options_.notice) {
      const bool chinese = options_.language == "CHN";
      options_.notice(chinese ? "游戏已启动" : "Game started",
                      chinese ? name + " 正在运行。\n电视盒子此时会切换到游戏画面，按 OK 返回游戏中心。"
                              : name + " is running.\nA TV box would show the game now.\nOK returns to the game centre.");
    }
  });
}

void DemoHost::onInstalledGames(const Json&) {
  // The lists are taken when the answer leaves, so they hold what the box did meanwhile.
  later(options_.latencyMs, [this] {
    toUi({std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_ACTION_PAGE_DATA_MYGAMES), installedGamesData(*downloads_, catalogue_)});
  });
}

void DemoHost::onManagedGames(const Json&) {
  later(options_.latencyMs, [this] {
    toUi({std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_ACTION_PAGE_DATA_GAME_MANAGEMENT),
          managedGamesData(*downloads_, catalogue_)});
  });
}

// --- Status messages of the box ---------------------------------------------------------------

protocol::HostMessage DemoHost::userInfoMessage() const {
  const CatalogueUser user = catalogue_.user().value_or(CatalogueUser{kDemoUserName, kDemoUserIcon});
  const nlohmann::ordered_json info = {
      {"user_state", userLoggedIn_ ? "logged_in" : "logged_out"},
      {"user_name", userLoggedIn_ ? user.name : ""},
      {"user_icon", userLoggedIn_ ? user.icon : ""},
  };
  return {std::string(C::J_STATUS_USER_CENTER), std::string(C::J_STATUS_USER_INFO), dumped(info)};
}

protocol::HostMessage DemoHost::layoutMessage(std::string_view key, Layout layout) const {
  return {std::string(C::J_ACTION_PAGE_DATA), std::string(key), catalogue_.layout(layout)};
}

protocol::HostMessage DemoHost::statusMessage(const GameStatus& status) const {
  return {std::string(C::GAME_DOWNLOAD_STATUS_ACTION), kStatusKey, statusJson(status)};
}

protocol::HostMessage DemoHost::topListFirstPageMessage() const {
  const std::span<const CatalogueGame> games = catalogue_.games();
  const auto count = std::min<std::size_t>(static_cast<std::size_t>(kPageSize), games.size());
  return {std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_DATA_TYPE_ALL_PEOPLE), entriesJson(games.first(count))};
}

void DemoHost::start() {
  if (started_) return;
  started_ = true;
  const engine::Millis latency = options_.latencyMs;
  postAfter(latency, {std::string(C::J_ACTION_APP_STATUS), std::string(C::J_STATUS_PRODUCT_LANGUAGE), options_.language});
  engine::Millis at = latency;
  for (int progress = 0; progress <= kProgressEnd; progress += kProgressStep) {
    at += kProgressStepMs;
    postAfter(at, {std::string(C::J_ACTION_APP_STATUS), std::string(C::J_STATUS_LOGIN_PROGRESS), progressData(progress)});
  }
}

void DemoHost::reply(protocol::HostMessage message) { postAfter(options_.latencyMs, std::move(message)); }

void DemoHost::postAfter(engine::Millis delay, protocol::HostMessage message) {
  later(delay, [this, message = std::move(message)] { toUi(message); });
}

void DemoHost::toUi(protocol::HostMessage message) {
  // With --log-level debug the log shows every message the UI receives (from any thread).
  if (engine::log::enabled(engine::log::Level::debug)) {
    const std::string& data = message.data;
    engine::log::debug("demo host -> UI: ", message.action, " / ", message.key, " ",
                       data.size() <= kLoggedMessageBytes ? data : data.substr(0, kLoggedMessageBytes) + "...");
  }
  post(std::move(message));
}

void DemoHost::later(engine::Millis delay, std::function<void()> fn) {
  std::erase_if(pending_, [](const engine::Timer& timer) { return !timer.isPending(); });
  pending_.push_back(scheduler_.after(delay, std::move(fn)));
}

// --- Input ------------------------------------------------------------------------------------

void DemoHost::onInput(const engine::InputEvent& input) {
  std::visit(
      [this](const auto& event) {
        using Event = std::decay_t<decltype(event)>;
        if constexpr (std::is_same_v<Event, engine::KeyboardInput>) {
          onKeyboard(event);
        } else if constexpr (std::is_same_v<Event, engine::GamepadButtonInput>) {
          onGamepadButton(event);
        } else if constexpr (std::is_same_v<Event, engine::GamepadAxisInput>) {
          onGamepadAxis(event);
        } else if constexpr (std::is_same_v<Event, engine::GamepadDeviceInput>) {
          onGamepadDevice(event);
        }
        // Touches and quit are the program's own business.
      },
      input);
}

void DemoHost::postKey(bool press, int androidCode) {
  // Keys are input, not answers: they go to the UI at once.
  toUi(keyEventMessage(press, androidCode));
}

void DemoHost::onKeyboard(const engine::KeyboardInput& input) {
  if (input.repeat) return;  // the UI repeats held direction keys on its own clock
  if (const auto code = androidCodeOfKey(input.code)) postKey(input.down, *code);
}

void DemoHost::onGamepadButton(const engine::GamepadButtonInput& input) {
  const auto code = androidCodeOfButton(input.button);
  if (!code) return;
  std::vector<int>& held = padKeys_[input.gamepadId].buttons;
  std::erase(held, *code);
  if (input.down) held.push_back(*code);
  postKey(input.down, *code);
}

void DemoHost::onGamepadAxis(const engine::GamepadAxisInput& input) {
  if (input.axis == engine::GamepadAxis::other) return;
  const bool horizontal = input.axis == engine::GamepadAxis::leftX;
  // The platform's y axis grows downwards.
  const int negative = horizontal ? android::dpadLeft : android::dpadUp;
  const int positive = horizontal ? android::dpadRight : android::dpadDown;
  PadKeys& keys = padKeys_[input.gamepadId];
  int& held = horizontal ? keys.stickX : keys.stickY;

  const double value = input.value;
  int wanted = held;
  if ((held == positive && value < kStickRelease) || (held == negative && value > -kStickRelease)) wanted = 0;
  if (value > kStickPress) {
    wanted = positive;
  } else if (value < -kStickPress) {
    wanted = negative;
  }
  if (wanted == held) return;
  if (held != 0) postKey(false, held);
  held = wanted;
  if (held != 0) postKey(true, held);
}

void DemoHost::onGamepadDevice(const engine::GamepadDeviceInput& input) {
  if (input.connected) {
    if (!device_->gamepads().plugged(input.gamepadId, input.name)) return;
  } else {
    if (!device_->gamepads().unplugged(input.gamepadId)) return;
    // A gamepad pulled out with keys down would leave the UI repeating a direction for ever.
    if (const auto keys = padKeys_.find(input.gamepadId); keys != padKeys_.end()) {
      for (int code : keys->second.buttons) postKey(false, code);
      for (int code : {keys->second.stickX, keys->second.stickY}) {
        if (code != 0) postKey(false, code);
      }
      padKeys_.erase(keys);
    }
  }
  gamepadsChanged();
}

void DemoHost::gamepadsChanged() {
  // Before the UI is prepared the list is only kept; the prepared sequence reports it. The
  // device status carries the list too, so the device manager and the footer change together.
  if (prepared_) device_->reportGamepads();
}

}  // namespace host::demo
