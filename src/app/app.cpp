#include "app/app.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cmath>
#include <iostream>
#include <stdexcept>
#include <system_error>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/build_paths.h"
#include "app/test_card.h"
#include "embed/gamecentre_internal.h"
#include "engine/frame_pacer.h"
#include "engine/log.h"
#include "engine/scene_dump.h"
#include "engine/system_alert.h"
#include "host/demo/demo_host.h"
#include "protocol/jl_communication.h"
#include "shell/shell.h"

namespace app {

namespace {

constexpr double kFrameMs = 1000.0 / App::kFramesPerSecond;
// Real time beyond this in one frame (the machine slept, a debugger stopped us) is dropped,
// so the UI does not fast-forward through it.
constexpr double kMaxCatchUpMs = 250;
// What one pass of the real-clock loop may spend on the bridge's lines: the UI's own budget for
// the host's messages.
constexpr host::stdio::PassBudget kPassBudget = embed::UiCore::kPassBudget;

// SIGUSR1 asks the real-clock loop for the number of frames it has drawn (an info line), so that
// a benchmark outside the program can count the frames of what it measures.
volatile std::sig_atomic_t framesAsked = 0;
void askFrames(int /*signal*/) { framesAsked = 1; }

}  // namespace

void App::UiDeleter::operator()(gc_ui* ui) const { gc_destroy(ui); }

std::unique_ptr<gc_ui, App::UiDeleter> App::makeUi(const Options& options) {
  gc_config config;
  gc_config_init(&config);
  config.language = nullptr;  // the host names it
  config.target = options.headless ? GC_TARGET_PIXELS : GC_TARGET_WINDOW;
  config.fullscreen = options.fullscreen ? 1 : 0;
  config.documents_folder = options.documentsFolder ? options.documentsFolder->c_str() : nullptr;
  config.state_folder = options.stateFolder ? options.stateFolder->c_str() : nullptr;
  config.font_path = options.fontPath ? options.fontPath->c_str() : nullptr;
  config.dev_keys = options.devKeys ? 1 : 0;
  using R = Options::Renderer;
  config.renderer = options.renderer == R::software ? GC_RENDERER_SOFTWARE : options.renderer == R::gpu ? GC_RENDERER_GPU : GC_RENDERER_AUTO;
  // What only this program asks: headless, a canvas that only screenshots read (no pixels to
  // copy it into); its test card; its drawing options; the manual clock's delivery of every
  // message when it is due.
  embed::CoreOptions base;
  base.shell = !options.testCard;
  base.deliverAll = options.manualClock;
  base.dirtyRegions = options.dirtyRegions;
  base.showRedraws = options.showRedraws;
  gc_ui* ui = nullptr;
  if (embed::create(&config, base, &ui) != GC_OK) throw std::runtime_error(gc_last_error());
  return std::unique_ptr<gc_ui, UiDeleter>(ui);
}

App::App(const Options& options) : options_(options), ui_(makeUi(options)), core_(embed::core(ui_.get())) {
  if (options_.testCard) {
    testCard_ = std::make_unique<TestCard>(core_.stage().root(), core_.sheets(), GC_ASSETS_DIR);
    return;
  }
  makeHost();
}

// The hosts hold timers on the UI's scheduler and the test card views on its stage: they go
// before the UI, which takes its shell down first.
App::~App() {
  gc_set_message_callback(ui_.get(), nullptr, nullptr);
  gc_set_poll_callback(ui_.get(), nullptr, nullptr);
  bridge_.reset();
  demoHost_.reset();
  testCard_.reset();
}

void App::makeHost() {
  if (options_.bridge()) bridge_ = std::make_unique<host::stdio::StdioBridge>(STDOUT_FILENO);
  if (options_.host == Options::Host::stdio) {
    link_ = bridge_.get();
  } else {
    auto demo = host::demo::DemoHostOptions::fromEnvironment();
    if (options_.language) demo.language = *options_.language;
    demo.dataFolder = std::filesystem::path(GC_DATA_DIR) / "demo";
    demo.documentsFolder = core_.documentsFolder();
    if (core_.stateFolder()) demo.stateFolder = *core_.stateFolder();
    if (options_.downloadRate) demo.downloadRate = *options_.downloadRate * 1024;
    demo.searchOffline = options_.offlineSearch;
    if (options_.storageCapacity) demo.storageCapacity = *options_.storageCapacity << 20;
    // The box's status line goes to standard error (standard output is the bridge's) and into
    // the window's title.
    demo.statusLine = [this](const std::string& line) {
      std::cerr << "demo box: " << line << std::endl;
      core_.platform().setTitle(engine::sdl::PlatformOptions().title + " - " + line);
    };
    // The box's notices are the platform's alert over the UI.
    demo.notice = [this](const std::string& title, const std::string& message) { core_.stage().alert().show(title, message); };
    demo.rooted = options_.rooted;
    // On the manual clock every answer, images and download progress too, comes at an exact time.
    demo.synchronousImages = options_.manualClock;
    demo.synchronousDownloads = options_.manualClock;
    demoHost_ = std::make_unique<host::demo::DemoHost>(core_.scheduler(), demo, core_.transcoder());
    link_ = demoHost_.get();
  }
  // The host hears what the UI sends, and hands over what it queued each time the UI takes its
  // messages: between the clock's timer steps, so its answers arrive at the times they are due.
  gc_set_message_callback(
      ui_.get(), [](void* self, const char* text) { static_cast<App*>(self)->link_->send(text); }, this);
  gc_set_poll_callback(ui_.get(), [](void* self) { static_cast<App*>(self)->forwardHostMessages(); }, this);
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
  if (core_.inputWaiting()) return !bridge_->inputEnded();
  const auto pumped = bridge_->pump(*this, kPassBudget, [this] { return core_.platform().nowMs(); });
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

void App::post(const protocol::HostMessage& message) {
  if (gc_post_message(ui_.get(), message.action.c_str(), message.key.c_str(), message.data.c_str()) != GC_OK) {
    engine::log::warn("host message dropped: ", gc_last_error());
  }
}

void App::forwardHostMessages() {
  for (const auto& message : link_->takeInbox()) {
    if (message.action == protocol::JLCommunication::J_ACTION_EVENT_GAMEPAD) noteInput();  // the box's keys
    post(message);
  }
}

void App::deliver(const protocol::HostMessage& message) {
  post(message);
  core_.deliverPosted();
}

int64_t App::advance(int64_t ms) {
  core_.advance(ms);
  return core_.scheduler().now();
}

int64_t App::advanceDrawing(int64_t ms, std::vector<host::stdio::FrameTime>& frames) {
  // Frames fall on the clock's frame times (frame k at k / kFramesPerSecond seconds, to the
  // millisecond), wherever the advances begin and end; each is the real loop's work for a frame.
  const engine::Scheduler& clock = core_.scheduler();
  const engine::Millis end = engine::timeAfter(clock.now(), ms);
  for (auto k = static_cast<int64_t>(std::floor(static_cast<double>(clock.now()) / kFrameMs)) + 1;; ++k) {
    const auto at = static_cast<engine::Millis>(std::llround(static_cast<double>(k) * kFrameMs));
    if (at > end) break;
    if (at <= clock.now()) continue;
    const auto start = std::chrono::steady_clock::now();
    core_.advance(at - clock.now());
    const bool drawn = core_.render();
    frames.push_back({at, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), drawn});
  }
  core_.advance(end - clock.now());
  return clock.now();
}

void App::touch(engine::TouchPhase phase, double x, double y) {
  gc_post_touch(ui_.get(), static_cast<int32_t>(phase), x, y);
  core_.deliverPosted();
}

void App::key(int androidCode) {
  // The same two messages the host sends for a press and release of a remote or gamepad key.
  gc_post_key(ui_.get(), androidCode, 1);
  gc_post_key(ui_.get(), androidCode, 0);
  core_.deliverPosted();
}

std::string App::sceneJson() { return engine::dumpScene(core_.stage().root()); }

std::string App::focusJson() {
  nlohmann::ordered_json focus = nlohmann::ordered_json::object();
  const shell::Shell* shell = core_.shell();
  if (shell) {
    for (const auto& [name, on] : shell->focusStates()) focus[name] = on;
  }
  // The system alert takes the keys over every component while it is shown.
  const engine::SystemAlert* alert = core_.stage().alertIfMade();
  focus["systemAlert"] = alert != nullptr && alert->isShown();
  // Whether the keys have somewhere to go (Shell::focusProblem), and what is wrong if not.
  const auto problem = shell ? shell->focusProblem() : std::nullopt;
  focus["focusOk"] = !problem;
  if (problem) focus["focusProblem"] = *problem;
  return focus.dump();
}

void App::drawFrame() { core_.drawFrame(); }

bool App::screenshot(const std::string& path, std::string& why) { return core_.screenshot(path, &why); }

int App::run() {
  if (bridge_ && options_.manualClock) return runManual();
  engine::sdl::Platform& platform = core_.platform();
  const engine::Scheduler& clock = core_.scheduler();
  double last = platform.nowMs();
  engine::FramePacer pacer(kFrameMs, last);
  double unspent = 0;  // real milliseconds not yet given to the clock
  std::vector<engine::InputEvent> inputs = platform.poll();
  uint64_t framesDrawn = 0;
  std::signal(SIGUSR1, askFrames);
  while (!quit_) {
    for (const auto& input : inputs) handle(input);
    if (!pumpBridge()) break;
    core_.serviceWindow();

    // The clock follows real time in whole milliseconds; the fraction waits for the next step.
    const double now = platform.nowMs();
    unspent += std::min(now - last, kMaxCatchUpMs);
    last = now;
    const auto ms = static_cast<engine::Millis>(unspent);
    unspent -= static_cast<double>(ms);
    core_.step(ms);
    core_.images().pump();  // decoded posters appear between frames, where they were missing
    // A key is drawn as soon as it is handled; animations at the steady frame rate.
    const bool drawn = pacer.shouldDraw(now, !inputs.empty()) && core_.render();
    if (loopObserver_) loopObserver_(drawn);
    memoryReturn_.pass(platform.nowMs());  // after the frame, when the user has paused
    framesDrawn += drawn ? 1 : 0;
    if (framesAsked != 0) {
      framesAsked = 0;
      engine::log::info("frames drawn: ", framesDrawn);
    }
    if (options_.exitAfter && clock.now() >= *options_.exitAfter) break;

    // Wait for input until the next frame, or the next timer when it is due sooner.
    const double waitFrom = platform.nowMs();
    std::optional<double> timerIn;
    if (const auto due = clock.nextTimerAt()) {
      timerIn = static_cast<double>(*due - clock.now()) - unspent - (waitFrom - last);
    }
    // Lines or messages left over from this pass go on at once.
    inputs = platform.wait(workWaiting() ? 0 : pacer.waitMs(waitFrom, timerIn));
  }
  engine::log::info("frames drawn: ", framesDrawn);
  return saveScreenshot() && !failed_ ? 0 : 1;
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
          core_.stage().touch(event.phase, event.x, event.y);
        } else {
          if constexpr (std::is_same_v<T, engine::GamepadDeviceInput>) {
            engine::log::info("gamepad ", event.gamepadId, event.connected ? " connected: " : " disconnected: ", event.name);
          }
          if constexpr (std::is_same_v<T, engine::KeyboardInput>) {
            if (core_.shell()) core_.shell()->onKeyboard(event);  // the development key source, when enabled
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
  std::string why;
  if (!screenshot(*options_.screenshotPath, why)) {
    engine::log::error("screenshot not saved: ", *options_.screenshotPath, ": ", why);
    return false;
  }
  engine::log::info("screenshot saved: ", *options_.screenshotPath);
  return true;
}

}  // namespace app
