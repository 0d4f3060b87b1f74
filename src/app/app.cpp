#include "app/app.h"

#include <algorithm>
#include <system_error>
#include <variant>

#include "app/build_paths.h"
#include "app/test_card.h"
#include "engine/log.h"

namespace app {

namespace {

constexpr double kFrameMs = 1000.0 / App::kFramesPerSecond;
// Real time beyond this in one frame (the machine slept, a debugger stopped us) is dropped,
// so the UI does not fast-forward through it.
constexpr double kMaxCatchUpMs = 250;

engine::sdl::PlatformOptions platformOptions(const Options& options) {
  engine::sdl::PlatformOptions p;
  p.headless = options.headless;
  p.fullscreen = options.fullscreen;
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
      stage_(scheduler_, textMetrics_),
      sheets_(loadSheets(GC_ASSETS_DIR)),
      images_(platform_.renderer(), imageFolders(options), &sheets_),
      renderer_(platform_.renderer(), images_, textMetrics_) {
  renderer_.setPresenting(!options.headless);  // headless, only the canvas matters (screenshots)
  // The shell takes this place once it exists; until then the test card shows the engine at work.
  testCard_ = std::make_unique<TestCard>(stage_.root(), sheets_, GC_ASSETS_DIR);
}

App::~App() = default;

int App::run() {
  double last = platform_.nowMs();
  double nextFrame = last;
  double unspent = 0;  // real milliseconds not yet given to the clock
  while (!quit_) {
    for (const auto& input : platform_.poll()) handle(input);
    if (platform_.takeWindowChanged()) renderer_.windowChanged();
    if (platform_.takeDeviceLost()) {
      renderer_.deviceReset(stage_);
    } else if (platform_.takeTargetsLost()) {
      stage_.markChanged();
    }

    // The clock follows real time in whole milliseconds; the fraction waits for the next frame.
    const double now = platform_.nowMs();
    unspent += std::min(now - last, kMaxCatchUpMs);
    last = now;
    const auto ms = static_cast<engine::Millis>(unspent);
    unspent -= static_cast<double>(ms);
    step(ms);
    renderer_.render(stage_);
    if (options_.exitAfter && scheduler_.now() >= *options_.exitAfter) break;

    nextFrame += kFrameMs;
    const double wait = nextFrame - platform_.nowMs();
    if (wait > 0) {
      engine::sdl::Platform::sleepMs(wait);
    } else if (wait < -kFrameMs) {
      nextFrame = platform_.nowMs();  // far behind: pace from now on rather than rush to catch up
    }
  }
  return saveScreenshot() ? 0 : 1;
}

void App::step(engine::Millis ms) {
  scheduler_.advance(ms);
  deliverHostMessages();
}

void App::deliverHostMessages() {
  // The host bridge goes here: take the host link's inbox (queued from any thread) and hand each
  // message to the shell's inbound dispatch, in order, on this thread. Nothing to deliver yet.
}

void App::handle(const engine::InputEvent& input) {
  std::visit(
      [this, &input](const auto& event) {
        using T = std::decay_t<decltype(event)>;
        if constexpr (std::is_same_v<T, engine::QuitInput>) {
          quit_ = true;
        } else if constexpr (std::is_same_v<T, engine::PointerInput>) {
          stage_.touch(event.phase, event.x, event.y);
        } else if constexpr (std::is_same_v<T, engine::GamepadDeviceInput>) {
          engine::log::info("gamepad ", event.gamepadId, event.connected ? " connected: " : " disconnected: ", event.name);
        } else {
          // Keys and gamepad input: the host forwards these on a box; the test card reads them here.
          if (testCard_) testCard_->onInput(input);
        }
      },
      input);
}

bool App::saveScreenshot() {
  if (!options_.screenshotPath) return true;
  if (stage_.needsRedraw()) renderer_.render(stage_);
  if (!renderer_.saveScreenshot(*options_.screenshotPath)) {
    engine::log::error("screenshot not saved: ", *options_.screenshotPath);
    return false;
  }
  engine::log::info("screenshot saved: ", *options_.screenshotPath);
  return true;
}

}  // namespace app
