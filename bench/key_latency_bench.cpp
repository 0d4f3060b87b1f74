// Key to drawn frame on the real clock: the desktop program's own main loop (the app with the
// demo host and its catalogue), keys pushed into SDL's event queue from another thread as the
// keyboard delivers them, and the time from each push to the end of the first frame the loop
// draws after it. Before each key the screen has been idle for a while (no frame drawn), so that
// frame is the key's own. The focus moves right and left between two tiles of the main screen.
// Then the idle program: frames drawn and the CPU of the whole process.
//
//   key_latency_bench [--keys N] [--idle-seconds S] [--window] [--fullscreen] [--no-dirty-regions]
//                     [-- PROGRAM OPTIONS...]
//
// Headless by default: software rendering into the 1920 x 1080 canvas. --window opens the
// program's 1280 x 720 window on $DISPLAY (an X server; Xvfb will do), --fullscreen its full-screen
// window (the whole screen: 1920 x 1080 on Xvfb's 1920 x 1080 screen), so each frame also shows the
// canvas in the window, through the program's own present path: SDL's choice of renderer unless
// SDL_RENDER_DRIVER or a program option after -- (such as the renderer's) says otherwise.
// --no-dirty-regions has every frame draw the whole canvas.
#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "engine/log.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double msBetween(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double processCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

// What the loop's thread reports and the key thread waits for.
class LoopWatch {
 public:
  // On the loop's thread, after every pass.
  void pass(bool drawn) {
    std::lock_guard lock(mutex_);
    ++passes_;
    if (!drawn) return;
    lastDrawn_ = Clock::now();
    ++drawn_;
    if (keyAt_ && !keyDrawnAt_) keyDrawnAt_ = lastDrawn_;
    changed_.notify_all();
  }
  // Waits until no frame has been drawn for `quiet` (at most `limit`); false if it never was.
  bool waitIdle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    std::unique_lock lock(mutex_);
    for (;;) {
      const auto now = Clock::now();
      if (drawn_ > 0 && now - lastDrawn_ >= quiet) return true;
      if (now >= end) return false;
      changed_.wait_until(lock, std::min(end, std::max(now, lastDrawn_) + quiet));
    }
  }
  // Marks the moment a key is pushed.
  void keyPushed() {
    std::lock_guard lock(mutex_);
    keyAt_ = Clock::now();
    keyDrawnAt_.reset();
  }
  // The time from the push to the end of the first frame drawn after it, if one came within `limit`.
  std::optional<double> waitKeyFrame(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return keyDrawnAt_.has_value(); });
    std::optional<double> out;
    if (keyDrawnAt_) out = msBetween(*keyAt_, *keyDrawnAt_);
    keyAt_.reset();
    return out;
  }
  uint64_t drawn() {
    std::lock_guard lock(mutex_);
    return drawn_;
  }
  uint64_t passes() {
    std::lock_guard lock(mutex_);
    return passes_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  Clock::time_point lastDrawn_{};
  uint64_t drawn_ = 0, passes_ = 0;
  std::optional<Clock::time_point> keyAt_, keyDrawnAt_;
};

void pushKey(SDL_Keycode key) {
  for (Uint32 type : {Uint32{SDL_KEYDOWN}, Uint32{SDL_KEYUP}}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
}

void pushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

struct Settings {
  int keys = 60;
  double idleSeconds = 10;
  bool window = false;
  bool fullscreen = false;
  bool dirtyRegions = true;
  std::vector<std::string> programArgs;  // after --: the program's own options
};

Settings parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--") {
      s.programArgs.assign(argv + i + 1, argv + argc);
      break;
    }
    const char* value = i + 1 < argc ? argv[i + 1] : "0";
    if (name == "--keys") s.keys = std::max(1, std::atoi(value)), ++i;
    if (name == "--idle-seconds") s.idleSeconds = std::max(1.0, std::atof(value)), ++i;
    if (name == "--window") s.window = true;
    if (name == "--fullscreen") s.window = s.fullscreen = true;
    if (name == "--no-dirty-regions") s.dirtyRegions = false;
  }
  return s;
}

// The program's switch of dirty regions, where it has one.
template <class ProgramOptions>
void setDirtyRegions(ProgramOptions& options, bool on) {
  if constexpr (requires { options.dirtyRegions; }) options.dirtyRegions = on;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(std::min<double>(static_cast<double>(v.size()) - 1, p * static_cast<double>(v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
  const Settings settings = parse(argc, argv);
  const testing_support::ScratchFolder scratchFolder;
  const fs::path& scratch = scratchFolder.path();
  fs::create_directories(scratch / "documents");
  fs::create_directories(scratch / "state");
  setenv("XDG_STATE_HOME", (scratch / "state").c_str(), 1);  // the demo host's memory stays in the scratch folder
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  const auto parsed = app::parseOptions(settings.programArgs);
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "program options: %s\n", error->c_str());
    return 2;
  }
  app::Options options = std::get<app::Options>(parsed);
  options.headless = !settings.window;
  options.fullscreen = settings.fullscreen;
  options.documentsFolder = (scratch / "documents").string();
  options.language = "EN";
  if (!settings.dirtyRegions) setDirtyRegions(options, false);
  int status = 0;
  std::vector<double> latencies;
  int missed = 0;
  double idleCpuShare = 0;
  engine::Letterbox shown;  // where the window showed the canvas
  uint64_t idleFrames = 0, idlePasses = 0;
  {
    // The renderer's name, from the program's start-up lines.
    engine::log::setLevel(engine::log::Level::info);
    app::App program(options);
    engine::log::setLevel(options.logLevel);
    LoopWatch watch;
    program.setLoopObserver([&](bool drawn) { watch.pass(drawn); });

    std::thread keys([&] {
      // Start-up: the splash, the main screen and its posters, until nothing is drawn for a while.
      if (!watch.waitIdle(std::chrono::milliseconds(1500), std::chrono::seconds(40))) {
        std::fprintf(stderr, "the main screen never settled\n");
        status = 1;
        pushQuit();
        return;
      }
      pushKey(SDLK_DOWN);  // from the tab strip into the grid
      watch.waitIdle(std::chrono::milliseconds(600), std::chrono::seconds(5));
      std::mt19937 random(7);
      std::uniform_int_distribution<int> phase(0, 40);
      for (int i = 0; i < settings.keys; ++i) {
        // A random phase against the loop's frame times.
        std::this_thread::sleep_for(std::chrono::milliseconds(phase(random)));
        watch.keyPushed();
        pushKey(i % 2 == 0 ? SDLK_LEFT : SDLK_RIGHT);
        if (const auto ms = watch.waitKeyFrame(std::chrono::seconds(2))) {
          latencies.push_back(*ms);
        } else {
          ++missed;
        }
        watch.waitIdle(std::chrono::milliseconds(500), std::chrono::seconds(5));
      }
      const uint64_t framesBefore = watch.drawn(), passesBefore = watch.passes();
      const double cpuBefore = processCpuMs();
      const auto idleStart = Clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(settings.idleSeconds * 1000)));
      idleCpuShare = (processCpuMs() - cpuBefore) / msBetween(idleStart, Clock::now());
      idleFrames = watch.drawn() - framesBefore;
      idlePasses = watch.passes() - passesBefore;
      pushQuit();
    });
    const int rc = program.run();
    keys.join();
    shown = program.canvasRenderer().letterbox();
    if (rc != 0) status = rc;
  }

  const char* where = settings.fullscreen ? "full-screen window" : settings.window ? "1280 x 720 window" : "headless, software renderer";
  std::printf("key to drawn frame, real clock, %s%s: %zu keys", where, settings.dirtyRegions ? "" : ", whole-canvas frames",
              latencies.size());
  if (missed > 0) std::printf(" (%d drew no frame within 2 s)", missed);
  if (settings.window) {
    std::printf(", the canvas at scale %.2f in the window (%.0f x %.0f shown)", shown.scale, shown.scale * 1920, shown.scale * 1080);
  }
  std::printf("\n  p50 %.1f ms, p95 %.1f ms, max %.1f ms\n", percentile(latencies, 0.5), percentile(latencies, 0.95),
              percentile(latencies, 1.0));
  std::printf("idle for %.0f s: %llu frames drawn, %.1f loop passes a second, process CPU %.2f %% of one core\n",
              settings.idleSeconds, static_cast<unsigned long long>(idleFrames), static_cast<double>(idlePasses) / settings.idleSeconds,
              100 * idleCpuShare);
  return status;
}
