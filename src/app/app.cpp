#include "app/app.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cmath>
#include <iostream>
#include <system_error>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/build_paths.h"
#include "app/test_card.h"
#include "engine/frame_pacer.h"
#include "engine/log.h"
#include "engine/scene_dump.h"
#include "engine/system_alert.h"
#include "host/demo/demo_host.h"
#include "host/remote_keys.h"
#include "protocol/jl_communication.h"
#include "shell/shell.h"

namespace app {

namespace {

constexpr double kFrameMs = 1000.0 / App::kFramesPerSecond;
// Real time beyond this in one frame (the machine slept, a debugger stopped us) is dropped,
// so the UI does not fast-forward through it.
constexpr double kMaxCatchUpMs = 250;
// What one pass of the real-clock loop may spend on the bridge's lines, and on the host's
// messages: under a flood the clock still steps, and the canvas is drawn, at the frame rate.
constexpr host::stdio::PassBudget kPassBudget{.items = 256, .ms = 8};

// SIGUSR1 asks the real-clock loop for the number of frames it has drawn (an info line), so that
// a benchmark outside the program can count the frames of what it measures.
volatile std::sig_atomic_t framesAsked = 0;
void askFrames(int /*signal*/) { framesAsked = 1; }

engine::sdl::PlatformOptions platformOptions(const Options& options) {
  engine::sdl::PlatformOptions p;
  p.headless = options.headless;
  p.fullscreen = options.fullscreen;
  using R = Options::Renderer;
  p.renderer = options.renderer == R::software ? engine::sdl::RendererMode::software
               : options.renderer == R::gpu    ? engine::sdl::RendererMode::gpu
                                               : engine::sdl::RendererMode::automatic;
  return p;
}

engine::SheetTable loadSheets(const std::filesystem::path& assets) {
  const auto path = assets / "sheets.json";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    engine::log::info("no sheet table yet: ", path.string());
    return {};
  }
  return engine::SheetTable::fromFile(path.string());
}

engine::sdl::ImageCache::Folders imageFolders(const Options& options) {
  engine::sdl::ImageCache::Folders folders;
  folders.assets = GC_ASSETS_DIR;
  if (options.documentsFolder) {
    folders.documents = engine::sdl::DocumentsFolder::open(std::filesystem::path(*options.documentsFolder));
  } else {
    folders.documents = engine::sdl::DocumentsFolder::open();
  }
  if (folders.documents) engine::log::info("documents folder: ", folders.documents->path().string());
  return folders;
}

}  // namespace

App::App(const Options& options)
    : options_(options),
      platform_(platformOptions(options)),
      textMetrics_(engine::sdl::findSystemFonts(options.fontPath ? std::optional<std::filesystem::path>(*options.fontPath) : std::nullopt)),
      videoPlayer_({.audio = !options.headless}),  // headless runs are silent
      stage_(scheduler_, textMetrics_),
      sheets_(loadSheets(GC_ASSETS_DIR)),
      folders_(imageFolders(options)),
      images_(platform_.renderer(), folders_, &sheets_),
      renderer_(platform_.renderer(), images_, textMetrics_) {
  renderer_.setPresenting(!options.headless);  // headless, only the canvas matters (screenshots)
  renderer_.setDirtyRegions(options.dirtyRegions);
  renderer_.setShowRedraws(options.showRedraws);
  images_.startBackgroundDecoding();
  stage_.setImageLoader(&images_);  // tiles keep their placeholders until a poster has decoded
  stage_.setVideoPlayer(&videoPlayer_);
  stage_.setScreen(renderer_.screenArea());
  if (options_.testCard) {
    testCard_ = std::make_unique<TestCard>(stage_.root(), sheets_, GC_ASSETS_DIR);
    return;
  }
  makeHost();
}

// The screens and the hosts hold handles into the stage and the scheduler (timers, tweens,
// views), so they go first, the shell before the host it talks to; the image cache goes before
// the stage, which must not ask it for images afterwards.
App::~App() {
  shell_.reset();
  bridge_.reset();
  demoHost_.reset();
  testCard_.reset();
  stage_.setImageLoader(nullptr);
}

void App::makeHost() {
  if (options_.bridge()) bridge_ = std::make_unique<host::stdio::StdioBridge>(STDOUT_FILENO);
  if (options_.host == Options::Host::stdio) {
    link_ = bridge_.get();
  } else {
    auto demo = host::demo::DemoHostOptions::fromEnvironment();
    if (options_.language) demo.language = *options_.language;
    demo.dataFolder = std::filesystem::path(GC_DATA_DIR) / "demo";
    if (folders_.documents) demo.documentsFolder = folders_.documents->path();
    if (options_.stateFolder) demo.stateFolder = *options_.stateFolder;
    if (options_.downloadRate) demo.downloadRate = *options_.downloadRate * 1024;
    demo.searchOffline = options_.offlineSearch;
    if (options_.storageCapacity) demo.storageCapacity = *options_.storageCapacity << 20;
    // The box's status line goes to standard error (standard output is the bridge's) and into
    // the window's title.
    demo.statusLine = [this](const std::string& line) {
      std::cerr << "demo box: " << line << std::endl;
      platform_.setTitle(engine::sdl::PlatformOptions().title + " - " + line);
    };
    // The box's notices are the platform's alert over the UI.
    demo.notice = [this](const std::string& title, const std::string& message) { stage_.alert().show(title, message); };
    demo.rooted = options_.rooted;
    // On the manual clock every answer, images and download progress too, comes at an exact time.
    demo.synchronousImages = options_.manualClock;
    demo.synchronousDownloads = options_.manualClock;
    demoHost_ = std::make_unique<host::demo::DemoHost>(scheduler_, demo, transcoder_);
    link_ = demoHost_.get();
  }
  shell_ = std::make_unique<shell::Shell>(stage_, *link_);
  shell_->setDevKeys(options_.devKeys);
  if (demoHost_) demoHost_->start();
  if (bridge_) bridge_->startReading(STDIN_FILENO);
}

int App::runManual() {
  while (auto line = bridge_->nextLine(true)) {
    if (bridge_->handle(*line, *this) == host::stdio::StdioBridge::Outcome::quit) break;
    if (bridgeOutputFailed()) break;
  }
  return saveScreenshot() && !failed_ ? 0 : 1;
}

bool App::pumpBridge() {
  bridgeBusy_ = false;
  if (!bridge_) return true;
  if (bridgeOutputFailed()) return false;
  // The host's answers to what earlier lines asked come first: while they are behind, new lines
  // (which would ask for more) wait, so that neither queue grows without end.
  if (!hostMessages_.empty()) return !bridge_->inputEnded();
  const auto pumped = bridge_->pump(*this, kPassBudget, [this] { return platform_.nowMs(); });
  bridgeBusy_ = pumped.more;
  if (pumped.outcome == host::stdio::StdioBridge::Outcome::quit || bridgeOutputFailed()) return false;
  return !bridge_->inputEnded();
}

bool App::bridgeOutputFailed() {
  if (!bridge_ || !bridge_->outputFailed()) return false;
  if (!failed_) engine::log::error("ending: the host no longer takes the bridge's output");
  failed_ = true;
  return true;
}

void App::deliver(const protocol::HostMessage& message) {
  if (shell_) shell_->javaEventHandler(message);
}

int64_t App::advance(int64_t ms) {
  stepThroughTimers(ms);
  return scheduler_.now();
}

int64_t App::advanceDrawing(int64_t ms, std::vector<host::stdio::FrameTime>& frames) {
  // Frames fall on the clock's frame times (frame k at k / kFramesPerSecond seconds, to the
  // millisecond), wherever the advances begin and end; each is the real loop's work for a frame.
  const engine::Millis end = engine::timeAfter(scheduler_.now(), ms);
  for (auto k = static_cast<int64_t>(std::floor(static_cast<double>(scheduler_.now()) / kFrameMs)) + 1;; ++k) {
    const auto at = static_cast<engine::Millis>(std::llround(static_cast<double>(k) * kFrameMs));
    if (at > end) break;
    if (at <= scheduler_.now()) continue;
    const auto start = std::chrono::steady_clock::now();
    stepThroughTimers(at - scheduler_.now());
    images_.pump();
    const bool drawn = renderer_.render(stage_);
    frames.push_back({at, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), drawn});
  }
  stepThroughTimers(end - scheduler_.now());
  return scheduler_.now();
}

void App::touch(engine::TouchPhase phase, double x, double y) { stage_.touch(phase, x, y); }

void App::key(int androidCode) {
  // The same two messages the host sends for a press and release of a remote or gamepad key.
  deliver(host::keyEventMessage(true, androidCode));
  deliver(host::keyEventMessage(false, androidCode));
}

std::string App::sceneJson() { return engine::dumpScene(stage_.root()); }

std::string App::focusJson() {
  nlohmann::ordered_json focus = nlohmann::ordered_json::object();
  if (shell_) {
    for (const auto& [name, on] : shell_->focusStates()) focus[name] = on;
  }
  // The system alert takes the keys over every component while it is shown.
  const engine::SystemAlert* alert = stage_.alertIfMade();
  focus["systemAlert"] = alert != nullptr && alert->isShown();
  // Whether the keys have somewhere to go (Shell::focusProblem), and what is wrong if not.
  const auto problem = shell_ ? shell_->focusProblem() : std::nullopt;
  focus["focusOk"] = !problem;
  if (problem) focus["focusProblem"] = *problem;
  return focus.dump();
}

void App::drawFrame() {
  // The first drawing asks for the images it lacks; the second shows them once decoded.
  renderer_.render(stage_);
  if (images_.finishPending()) renderer_.render(stage_);
}

bool App::screenshot(const std::string& path) {
  // What the screen shows: the canvas brought up to date as by a frame.
  drawFrame();
  return renderer_.saveScreenshot(path);
}

int App::run() {
  if (bridge_ && options_.manualClock) return runManual();
  double last = platform_.nowMs();
  engine::FramePacer pacer(kFrameMs, last);
  double unspent = 0;  // real milliseconds not yet given to the clock
  std::vector<engine::InputEvent> inputs = platform_.poll();
  uint64_t framesDrawn = 0;
  std::signal(SIGUSR1, askFrames);
  while (!quit_) {
    for (const auto& input : inputs) handle(input);
    if (!pumpBridge()) break;
    if (platform_.takeWindowChanged()) {
      renderer_.windowChanged();
      stage_.setScreen(renderer_.screenArea());  // what stands on the screen's edges follows them
    }
    if (platform_.takeDeviceLost()) {
      renderer_.deviceReset(stage_);
    } else if (platform_.takeTargetsLost()) {
      stage_.markChanged();
    }

    // The clock follows real time in whole milliseconds; the fraction waits for the next step.
    const double now = platform_.nowMs();
    unspent += std::min(now - last, kMaxCatchUpMs);
    last = now;
    const auto ms = static_cast<engine::Millis>(unspent);
    unspent -= static_cast<double>(ms);
    step(ms);
    images_.pump();  // decoded posters appear between frames, where they were missing
    // A key is drawn as soon as it is handled; animations at the steady frame rate.
    const bool drawn = pacer.shouldDraw(now, !inputs.empty()) && renderer_.render(stage_);
    if (loopObserver_) loopObserver_(drawn);
    memoryReturn_.pass(platform_.nowMs());  // after the frame, when the user has paused
    framesDrawn += drawn ? 1 : 0;
    if (framesAsked != 0) {
      framesAsked = 0;
      engine::log::info("frames drawn: ", framesDrawn);
    }
    if (options_.exitAfter && scheduler_.now() >= *options_.exitAfter) break;

    // Wait for input until the next frame, or the next timer when it is due sooner.
    const double waitFrom = platform_.nowMs();
    std::optional<double> timerIn;
    if (const auto due = scheduler_.nextTimerAt()) {
      timerIn = static_cast<double>(*due - scheduler_.now()) - unspent - (waitFrom - last);
    }
    // Lines or messages left over from this pass go on at once.
    inputs = platform_.wait(workWaiting() ? 0 : pacer.waitMs(waitFrom, timerIn));
  }
  engine::log::info("frames drawn: ", framesDrawn);
  return saveScreenshot() && !failed_ ? 0 : 1;
}

void App::step(engine::Millis ms) {
  scheduler_.advance(ms);
  deliverHostMessages();
  videoPlayer_.pump();  // the video views' events and pictures, decoded meanwhile off this thread
}

void App::stepThroughTimers(engine::Millis ms) {
  const engine::Millis end = engine::timeAfter(scheduler_.now(), ms);
  deliverHostMessages();
  for (auto due = scheduler_.nextTimerAt(); due && *due <= end; due = scheduler_.nextTimerAt()) {
    step(std::max<engine::Millis>(0, *due - scheduler_.now()));
  }
  step(end - scheduler_.now());
}

void App::deliverHostMessages() {
  // Host messages are queued from any thread; the shell takes them in order on this one.
  if (!link_ || !shell_) return;
  for (auto& message : link_->takeInbox()) hostMessages_.push_back(std::move(message));
  // The manual clock delivers every answer at the time it is due; the real clock spreads a
  // flood over the passes.
  std::optional<host::stdio::BudgetMeter> meter;
  if (!options_.manualClock) meter.emplace(kPassBudget, [this] { return platform_.nowMs(); });
  while (!hostMessages_.empty() && (!meter || meter->take())) {
    const protocol::HostMessage message = std::move(hostMessages_.front());
    hostMessages_.pop_front();
    if (message.action == protocol::JLCommunication::J_ACTION_EVENT_GAMEPAD) noteInput();  // the box's keys
    shell_->javaEventHandler(message);
  }
}

void App::handle(const engine::InputEvent& input) {
  std::visit(
      [this, &input](const auto& event) {
        using T = std::decay_t<decltype(event)>;
        if constexpr (std::is_same_v<T, engine::QuitInput>) {
          quit_ = true;
          return;
        }
        noteInput();
        if constexpr (std::is_same_v<T, engine::PointerInput>) {
          stage_.touch(event.phase, event.x, event.y);
        } else {
          if constexpr (std::is_same_v<T, engine::GamepadDeviceInput>) {
            engine::log::info("gamepad ", event.gamepadId, event.connected ? " connected: " : " disconnected: ", event.name);
          }
          if constexpr (std::is_same_v<T, engine::KeyboardInput>) {
            if (shell_) shell_->onKeyboard(event);  // the development key source, when enabled
          }
          // Keys and gamepads reach the UI as the host's key events, as on a box.
          if (demoHost_) demoHost_->onInput(input);
          if (testCard_) testCard_->onInput(input);
        }
      },
      input);
}

bool App::saveScreenshot() {
  if (!options_.screenshotPath) return true;
  if (!screenshot(*options_.screenshotPath)) {
    engine::log::error("screenshot not saved: ", *options_.screenshotPath);
    return false;
  }
  engine::log::info("screenshot saved: ", *options_.screenshotPath);
  return true;
}

}  // namespace app
