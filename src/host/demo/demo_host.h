#pragma once
// The demo host: a simulated TV box behind the host link, so the UI runs on a desktop and in
// tests as it does on a box. It reads the UI's message texts, answers them by a table after a
// small latency on the UI's own scheduler (tests on the manual clock see every answer at an
// exact time), and forwards the desktop's keyboard and gamepads as the box forwards its remote
// and gamepad keys. Behind it run its own web server on 127.0.0.1 (posters, preview videos and
// game packages, http_server.h), its image service and its download engine.
//
// Wiring in a program: make the shell with the DemoHost as its link, call start(), pass every
// platform input to onInput(), and after each scheduler step hand takeInbox() to the shell's
// javaEventHandler, oldest first.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input.h"
#include "engine/scheduler.h"
#include "host/demo/catalogue.h"
#include "host/demo/search_index.h"
#include "host/demo/storage.h"
#include "protocol/host_link.h"

namespace engine {
class ImageTranscoder;
}

namespace host::demo {

struct ImageJob;
class ImageWorker;
class HttpServer;
class HttpTransport;
class DownloadEngine;
class DeviceState;
struct GameStatus;

// Looks up one environment variable: nullopt when it is not set.
using Environment = std::function<std::optional<std::string>(const char* name)>;
// The environment of this process.
std::optional<std::string> processEnvironment(const char* name);

// "CHN" when the locale of messages is Chinese, else "EN". The locale is the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty; it is Chinese when it starts with "zh".
std::string languageFromLocale(const Environment& env = processEnvironment);

// The per-user state folder: $XDG_STATE_HOME/gamecentre when that is an absolute path, else
// $HOME/.local/state/gamecentre; empty when neither is known.
std::filesystem::path defaultStateFolder(const Environment& env = processEnvironment);

struct DemoHostOptions {
  std::string language = "EN";         // sent at start; "CHN" selects Chinese
  engine::Millis latencyMs = 30;       // delay of every answer and status message
  std::filesystem::path dataFolder = "data/demo";  // the demo catalogue (read only)
  std::filesystem::path topListFile;  // games.json of a benchmark top list; empty: dataFolder's own
  std::filesystem::path documentsFolder;           // where fetched images are stored for the UI
  std::filesystem::path stateFolder;               // what the simulated box remembers between runs
  // Every image reply waits for its picture in a scheduler timer, after the latency, instead of
  // leaving as soon as the worker thread has stored it: replies arrive at exact times on the
  // manual clock (tests).
  bool synchronousImages = false;
  // Package bytes per second a download may fetch: a typical game (7 MB, a package of 442 KiB)
  // takes about 25 seconds (package.h scales the sizes down).
  std::uint64_t downloadRate = 18 * 1024;
  // Each tick of the download engine waits for the transfer to have fetched what the rate
  // allowed, so that progress follows the clock exactly (manual clock).
  bool synchronousDownloads = false;
  // Every keyword search fails as if the box had no network (the search page's failure message).
  bool searchOffline = false;
  // What the box's games may hold at most, in their declared sizes; the free space of the
  // storage chosen for downloads limits it further (storage.h, storages.h).
  std::uint64_t storageCapacity = Storage::kDefaultCapacity;
  // The box's status line: what it is doing that a user of a box would see, such as the game
  // it started. None: only the log says so.
  std::function<void(const std::string& line)> statusLine;
  // The box's own notice over the UI, a title and a message (the platform's alert, which the
  // UI's keys dismiss): what a user sees where a box would switch to the game it started.
  std::function<void(const std::string& title, const std::string& message)> notice;
  // The root flag the box reports: mouse and touch emulation can be switched on only when rooted.
  bool rooted = false;

  // The options of a desktop run: language from the locale, the per-user state folder. The
  // program then applies its command line (--lang, --documents) on top.
  static DemoHostOptions fromEnvironment(const Environment& env = processEnvironment);
};

class DemoHost : public protocol::HostLink {
 public:
  // Start-up progress: 0, 10, ... 110, one step every kProgressStepMs after the language.
  static constexpr int kProgressStep = 10;
  static constexpr int kProgressEnd = 110;
  static constexpr engine::Millis kProgressStepMs = 90;
  // The stick presses a direction beyond this deflection and releases it below kStickRelease,
  // so a stick resting near one threshold does not chatter.
  static constexpr double kStickPress = 0.6;
  static constexpr double kStickRelease = 0.3;
  // The demo account of the simulated user centre when the catalogue has no user.json.
  static constexpr const char* kDemoUserName = "Mira Stone";
  static constexpr const char* kDemoUserIcon = "icon7";
  // Games per top-list page when a request names no page size, and the most it may name.
  static constexpr std::int64_t kPageSize = 32;
  static constexpr std::int64_t kMaxPageSize = 100;

  // Starts the host's web server and reads the catalogue of options.dataFolder (and
  // options.topListFile) once, its addresses given out on the server. Without a transcoder
  // image requests are logged and dropped; with one, each requested poster is fetched from the
  // server, scaled and stored in options.documentsFolder. The transcoder must outlive the host.
  DemoHost(engine::Scheduler& scheduler, DemoHostOptions options);
  DemoHost(engine::Scheduler& scheduler, DemoHostOptions options, engine::ImageTranscoder& transcoder);
  ~DemoHost() override;
  DemoHost(const DemoHost&) = delete;
  DemoHost& operator=(const DemoHost&) = delete;

  // Boots the simulated box: after the latency the language, then the login progress rising to
  // the number 110 over about a second. Only the first call counts.
  void start();

  // Reads one message text of the UI and answers it after the latency. Messages that do not read
  // or that the table does not know are logged at debug level and ignored.
  void send(const std::string& text) override;

  // Platform input: gamepad hot-plug updates the connected list (reported once the UI is
  // prepared); keyboard keys and gamepad buttons and sticks are forwarded at once as the box's
  // key presses and releases, with Android key codes. The operating system's key repeat is not
  // forwarded: the UI repeats held keys itself.
  void onInput(const engine::InputEvent& input);

  const DemoHostOptions& options() const { return options_; }
  // The catalogue as read at construction.
  const Catalogue& catalogue() const { return catalogue_; }
  // True once the UI has said it is prepared.
  bool isPrepared() const { return prepared_; }
  bool isUserLoggedIn() const { return userLoggedIn_; }
  // The device side of the box: settings, storages, gamepads (device_state.h).
  const DeviceState& device() const { return *device_; }
  // "http://127.0.0.1:<port>/" of the host's web server; empty when it could not start.
  std::string serverBase() const;
  // The download engine, which knows every game's state.
  const DownloadEngine& downloads() const { return *downloads_; }
  // The related games of a game ("guess you like"), most related first: its platform's and its
  // topics' games, six to twelve of them.
  std::vector<const CatalogueGame*> relatedGames(const CatalogueGame& game) const;

  // Related games: at most this many, and at least this many when the catalogue has them.
  static constexpr std::size_t kMaxRelated = 12;
  static constexpr std::size_t kMinRelated = 6;

 private:
  using Handler = void (DemoHost::*)(const nlohmann::json& data);

  // The keys one gamepad holds down, so that they can be released when it is unplugged.
  struct PadKeys {
    std::vector<int> buttons;  // Android codes of the buttons held
    int stickX = 0;            // code the stick's x axis holds (0: none)
    int stickY = 0;
  };

  void buildRoutes();
  // New downloads go to the storage chosen in the device manager.
  void storeDownloadsInChosenStorage();
  // Message handlers, by (action, key).
  void onPrepared(const nlohmann::json& data);
  void onUserCentre(const nlohmann::json& data);
  void onTopListPage(const nlohmann::json& data);
  void onImages(const nlohmann::json& data);
  void onDetail(const nlohmann::json& data);
  void onGuess(const nlohmann::json& data);
  // A page of keyword search results (search_index.h), and a search topic's games.
  void onSearchResult(const nlohmann::json& data);
  void onSearchAlbum(const nlohmann::json& data);
  // The catalogue screens: the platform list, a platform's and the TV-remote games by category,
  // a topic's games (demo_host_catalogue.cpp).
  void onPlatformList(const nlohmann::json& data);
  void onPlatformGames(const nlohmann::json& data);
  void onRemoteGames(const nlohmann::json& data);
  void onTopic(const nlohmann::json& data);
  // The game actions: each is carried out by the download engine after the latency.
  void onDownload(const nlohmann::json& data);
  void onPause(const nlohmann::json& data);
  void onCancel(const nlohmann::json& data);
  void onCancelUnzip(const nlohmann::json& data);
  void onInstall(const nlohmann::json& data);
  void onUninstall(const nlohmann::json& data);
  void onPlay(const nlohmann::json& data);
  // The installed games of the my games page, and the game manager's list.
  void onInstalledGames(const nlohmann::json& data);
  void onManagedGames(const nlohmann::json& data);
  void gameAction(const nlohmann::json& data, const char* what, bool (DownloadEngine::*action)(std::string_view));

  // Status messages of the box and catalogue answers.
  protocol::HostMessage userInfoMessage() const;
  protocol::HostMessage layoutMessage(std::string_view key, Layout layout) const;
  protocol::HostMessage topListFirstPageMessage() const;
  protocol::HostMessage statusMessage(const GameStatus& status) const;

  // Stores one requested image (on the worker thread); posts its reply unless images are
  // synchronous, when a timer does.
  bool storeAndAnnounce(const ImageJob& job);

  // Input.
  void onKeyboard(const engine::KeyboardInput& input);
  void onGamepadButton(const engine::GamepadButtonInput& input);
  void onGamepadAxis(const engine::GamepadAxisInput& input);
  void onGamepadDevice(const engine::GamepadDeviceInput& input);
  void gamepadsChanged();
  void postKey(bool press, int androidCode);

  // Posts `message` to the UI now (logged at debug level).
  void toUi(protocol::HostMessage message);
  // Posts `message` to the UI after the latency.
  void reply(protocol::HostMessage message);
  void postAfter(engine::Millis delay, protocol::HostMessage message);
  // Runs `fn` on the UI thread after `delay`; dropped with the host.
  void later(engine::Millis delay, std::function<void()> fn);

  engine::Scheduler& scheduler_;
  DemoHostOptions options_;
  engine::ImageTranscoder* transcoder_ = nullptr;  // none: no image service
  // Started first, so that the catalogue's addresses can name it; stopped first (~DemoHost).
  std::unique_ptr<HttpServer> server_;
  Catalogue catalogue_;
  SearchIndex searchIndex_;
  // The catalogue, for the server's threads, once it is read.
  std::atomic<const Catalogue*> served_ = nullptr;
  std::unique_ptr<HttpTransport> transport_;
  std::unique_ptr<DownloadEngine> downloads_;
  std::map<std::pair<std::string, std::string>, Handler> routes_;  // (action, key) -> handler
  std::vector<engine::Timer> pending_;  // answers on their way; dropped with the host
  bool started_ = false;
  bool prepared_ = false;
  bool userLoggedIn_ = false;
  std::unique_ptr<DeviceState> device_;
  std::map<int, PadKeys> padKeys_;  // by gamepad id
  // Scales images off the UI thread; made with the first image request. Last, so that it is
  // stopped before anything its jobs use goes.
  std::unique_ptr<ImageWorker> imageWorker_;
};

}  // namespace host::demo
