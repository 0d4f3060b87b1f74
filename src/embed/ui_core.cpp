#include "embed/ui_core.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>

#include "embed/gamecentre.h"
#include "engine/frame_pacer.h"
#include "engine/log.h"
#include "protocol/jl_communication.h"
#include "shell/shell.h"

namespace embed {

namespace {

constexpr double kFrameMs = 1000.0 / UiCore::kFramesPerSecond;
// Real time beyond this in one frame (the machine slept, a debugger stopped us) is dropped, so
// the UI does not fast-forward through it.
constexpr double kMaxCatchUpMs = 250;

// The documents folder opened, or Error: the UI finds the host's images only there.
std::filesystem::path openDocuments(const std::optional<std::filesystem::path>& folder) {
  const auto documents = engine::sdl::DocumentsFolder::open(folder);
  if (!documents) {
    throw Error(GC_ERROR_FOLDER, "the documents folder cannot be made or is not a folder: " +
                                  (folder ? folder->string() : engine::sdl::DocumentsFolder::defaultPath().string()));
  }
  engine::log::info("documents folder: ", documents->path().string());
  return documents->path();
}

// Makes the state folder if asked, then opens the documents folder.
std::filesystem::path openFolders(const CoreOptions& options) {
  if (const auto& state = options.stateFolder) {
    std::error_code ec;
    std::filesystem::create_directories(*state, ec);
    if (!std::filesystem::is_directory(*state, ec)) {
      throw Error(GC_ERROR_FOLDER, "the state folder cannot be made or is not a folder: " + state->string());
    }
  }
  return openDocuments(options.documentsFolder);
}

engine::sdl::PlatformOptions platformOptions(const CoreOptions& options) {
  engine::sdl::PlatformOptions p;
  p.headless = options.target == CoreOptions::Target::pixels;
  p.fullscreen = options.fullscreen;
  p.renderer = options.renderer;
  p.window = options.target == CoreOptions::Target::sdlWindow ? options.window : nullptr;
  return p;
}

engine::sdl::Platform openPlatform(const CoreOptions& options) {
  try {
    return engine::sdl::Platform(platformOptions(options));
  } catch (const std::exception& e) {
    throw Error(GC_ERROR_PLATFORM, e.what());
  }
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

}  // namespace

UiCore::UiCore(const CoreOptions& options)
    : options_(options),
      documentsPath_(openFolders(options)),
      platform_(openPlatform(options)),
      textMetrics_(engine::sdl::findSystemFonts(options.fontPath)),
      videoPlayer_({.audio = options.target != CoreOptions::Target::pixels}),  // headless runs are silent
      stage_(scheduler_, textMetrics_),
      sheets_(loadSheets(options.assetsFolder)),
      folders_{options.assetsFolder, engine::sdl::DocumentsFolder::open(documentsPath_)},
      images_(platform_.renderer(), folders_, &sheets_),
      renderer_(platform_.renderer(), images_, textMetrics_) {
  // Headless, only the canvas matters: the caller's pixels and screenshots.
  renderer_.setPresenting(options.target != CoreOptions::Target::pixels);
  renderer_.setDirtyRegions(options.dirtyRegions);
  renderer_.setShowRedraws(options.showRedraws);
  images_.startBackgroundDecoding();
  stage_.setImageLoader(&images_);  // tiles keep their placeholders until a poster has decoded
  stage_.setVideoPlayer(&videoPlayer_);
  stage_.setScreen(renderer_.screenArea());
  if (!options.shell) return;
  shell_ = std::make_unique<shell::Shell>(stage_, link_);
  shell_->setDevKeys(options.devKeys);
  if (options.language) {
    // As if the host had named it first: the splash shows at once; the host's own language
    // message may still change it until start-up ends.
    shell_->javaEventHandler({std::string(protocol::JLCommunication::J_ACTION_APP_STATUS),
                              std::string(protocol::JLCommunication::J_STATUS_PRODUCT_LANGUAGE), *options.language});
  }
}

// The shell holds handles into the stage and the scheduler (timers, tweens, views), so it goes
// first; the image cache goes before the stage, which must not ask it for images afterwards.
UiCore::~UiCore() {
  shell_.reset();
  stage_.setImageLoader(nullptr);
}

void UiCore::setOutbound(std::function<void(const std::string& text)> outbound) { link_.outbound = std::move(outbound); }

void UiCore::setPoll(std::function<void()> poll) { poll_ = std::move(poll); }

bool UiCore::post(protocol::HostMessage message) { return enqueue(std::move(message)); }

bool UiCore::postTouch(engine::TouchPhase phase, double x, double y) { return enqueue(Touch{phase, x, y}); }

std::size_t UiCore::bytesOf(const Posted& posted) {
  if (const auto* message = std::get_if<protocol::HostMessage>(&posted)) {
    return sizeof(Posted) + message->action.size() + message->key.size() + message->data.size();
  }
  return sizeof(Posted);
}

bool UiCore::enqueue(Posted posted) {
  const std::size_t bytes = bytesOf(posted);
  {
    std::lock_guard lock(postedMutex_);
    if (queuedBytes_ + bytes > kMaxQueuedBytes) return false;
    queuedBytes_ += bytes;
    posted_.push_back(std::move(posted));
  }
  wake_.notify_one();
  return true;
}

void UiCore::advance(engine::Millis ms) {
  const engine::Millis end = engine::timeAfter(scheduler_.now(), ms);
  deliverPosted();
  for (auto due = scheduler_.nextTimerAt(); due && *due <= end; due = scheduler_.nextTimerAt()) {
    step(std::max<engine::Millis>(0, *due - scheduler_.now()));
  }
  step(end - scheduler_.now());
}

void UiCore::step(engine::Millis ms) {
  scheduler_.advance(ms);
  deliverPosted();
  videoPlayer_.pump();  // the video views' events and pictures, decoded meanwhile off this thread
}

void UiCore::deliverPosted() {
  if (poll_) poll_();
  {
    std::lock_guard lock(postedMutex_);
    for (auto& posted : posted_) pending_.push_back(std::move(posted));
    posted_.clear();
  }
  // On the caller's clock every message is handed over at the time it is due; on the real
  // clock a flood is spread over the passes.
  std::optional<host::stdio::BudgetMeter> meter;
  if (!options_.deliverAll || running_) meter.emplace(kPassBudget, [this] { return platform_.nowMs(); });
  while (!pending_.empty() && (!meter || meter->take())) {
    const Posted posted = std::move(pending_.front());
    pending_.pop_front();
    queuedBytes_ -= bytesOf(posted);
    take(posted);
  }
}

void UiCore::take(const Posted& posted) {
  if (const auto* touch = std::get_if<Touch>(&posted)) {
    tookInput_ = true;
    stage_.touch(touch->phase, touch->x, touch->y);
  } else if (shell_) {
    const auto& message = std::get<protocol::HostMessage>(posted);
    if (message.action == protocol::JLCommunication::J_ACTION_EVENT_GAMEPAD) tookInput_ = true;  // the box's keys
    shell_->javaEventHandler(message);
  }
}

bool UiCore::render() {
  images_.pump();  // decoded posters appear between frames, where they were missing
  const bool drawn = renderer_.render(stage_);
  if (drawn) copyToPixels();
  return drawn;
}

void UiCore::drawFrame() {
  // The first drawing asks for the images it lacks; the second shows them once decoded.
  bool drawn = renderer_.render(stage_);
  if (images_.finishPending()) drawn = renderer_.render(stage_) || drawn;
  if (drawn) copyToPixels();
}

void UiCore::copyToPixels() {
  if (options_.target != CoreOptions::Target::pixels || options_.pixels == nullptr) return;
  // What was drawn since the last copy, straight from the canvas into the caller's rows.
  const int stride = options_.pixelsStride > 0 ? options_.pixelsStride : GC_CANVAS_WIDTH * 4;
  renderer_.presentToPixels(options_.pixels, stride);
}

bool UiCore::screenshot(const std::filesystem::path& path, std::string* why) {
  // What the screen shows: the canvas brought up to date as by a frame.
  drawFrame();
  return renderer_.saveScreenshot(path, why);
}

void UiCore::handleInput(const engine::InputEvent& input) {
  std::visit(
      [this](const auto& event) {
        using T = std::decay_t<decltype(event)>;
        if constexpr (std::is_same_v<T, engine::QuitInput>) {
          stop();
        } else if constexpr (std::is_same_v<T, engine::PointerInput>) {
          stage_.touch(event.phase, event.x, event.y);
        } else if constexpr (std::is_same_v<T, engine::KeyboardInput>) {
          if (shell_) shell_->onKeyboard(event);  // the development key source, when enabled
        }
      },
      input);
}

void UiCore::stop() {
  {
    std::lock_guard lock(postedMutex_);
    stopAsked_ = true;
  }
  wake_.notify_one();
}

bool UiCore::servicePlatform(std::vector<engine::InputEvent> inputs) {
  // The caller's window is the caller's: it reads its events and posts what is for the UI.
  if (options_.target == CoreOptions::Target::window) {
    for (auto& input : platform_.poll()) inputs.push_back(std::move(input));
  }
  for (const auto& input : inputs) handleInput(input);
  serviceWindow();
  return !inputs.empty();
}

void UiCore::serviceWindow() {
  if (platform_.takeWindowChanged()) {
    renderer_.windowChanged();
    stage_.setScreen(renderer_.screenArea());  // what stands on the screen's edges follows them
  }
  if (platform_.takeDeviceLost()) {
    renderer_.deviceReset(stage_);
  } else if (platform_.takeTargetsLost()) {
    stage_.markChanged();
  }
}

void UiCore::run() {
  // The desktop program's loop in small: real time in whole milliseconds, a frame drawn at once
  // for input and at the steady rate while anything moves, and a pass's budget of posted input.
  struct Running {
    explicit Running(bool& flag) : flag_(flag) { flag_ = true; }
    ~Running() { flag_ = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    bool& flag_;
  } running(running_);
  double last = platform_.nowMs();
  engine::FramePacer pacer(kFrameMs, last);
  double unspent = 0;  // real milliseconds not yet given to the clock
  std::vector<engine::InputEvent> waited;
  for (;;) {
    const bool input = servicePlatform(std::move(waited));
    waited.clear();
    {
      std::lock_guard lock(postedMutex_);
      if (std::exchange(stopAsked_, false)) break;
    }
    const double now = platform_.nowMs();
    unspent += std::min(now - last, kMaxCatchUpMs);
    last = now;
    const auto ms = static_cast<engine::Millis>(unspent);
    unspent -= static_cast<double>(ms);
    tookInput_ = false;
    step(ms);
    if (pacer.shouldDraw(now, input || tookInput_)) render();
    // Wait until the next frame or timer; posted input and gc_stop end the wait, and so does the
    // library's own window's input.
    std::optional<double> timerIn;
    if (const auto due = scheduler_.nextTimerAt()) timerIn = static_cast<double>(*due - scheduler_.now()) - unspent;
    const double waitMs = inputWaiting() ? 0 : pacer.waitMs(platform_.nowMs(), timerIn);
    if (waitMs <= 0) continue;
    if (options_.target == CoreOptions::Target::window) {
      // Posted input from other threads waits at most a frame for the window's wait to end.
      waited = platform_.wait(std::min(waitMs, kFrameMs));
    } else {
      std::unique_lock lock(postedMutex_);
      wake_.wait_for(lock, std::chrono::duration<double, std::milli>(waitMs), [this] { return stopAsked_ || !posted_.empty(); });
    }
  }
}

}  // namespace embed
