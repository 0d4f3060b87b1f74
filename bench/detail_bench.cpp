// The game detail screen while its preview video plays, against the same screen without a video,
// and the resident memory over many openings of details with video. The shell runs against the
// demo host (its web server serves the preview videos) with the program's video player and the
// SDL software renderer, headless, at 1920 x 1080.
//
//   detail_bench [--seconds S] [--openings N] [--trace] [--no-dirty-regions]
//
// A frame is what the program's loop does between two pictures: the clock steps 33 ms, the
// host's messages are delivered, the player's events and newest picture are taken, decoded
// posters are taken and the stage is drawn. Only that is timed; the loop then sleeps to the next
// 33 ms of real time, as the program does, so the player decodes at its own pace meanwhile.
//
// The memory is taken after each opening and closing, once the allocator has handed its free
// pages back to the system: the resident memory, the heap's bytes in use and the image cache's.
// Besides the difference to the first opening, it reports the difference to the second and the
// growth by the trend from the third: by the second opening the allocator's thresholds have
// settled, and what a thread's heap keeps since then stays the same (README).
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/build_paths.h"
#include "engine/scheduler.h"
#include "engine/sdl/images.h"
#include "engine/sdl/mpv_player.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/sdl_image_transcoder.h"
#include "engine/sdl/text.h"
#include "engine/sheets.h"
#include "engine/stage.h"
#include "engine/video_view.h"
#include "games/game_info_layout.h"
#include "host/demo/demo_host.h"
#include "host/remote_keys.h"
#include "protocol/jl_communication.h"
#include "shell/shell.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr engine::Millis kFrameMs = 33;

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE) / 1024;
}

// The memory after an opening and closing. The allocator first hands the free pages of its heaps
// back to the system, so that the resident memory counts what is in use, not what a freed
// texture of the moment left behind; the heap's bytes in use are the allocations alive.
struct Memory {
  long residentKiB = 0;
  long heapKiB = 0;
  long imageCacheKiB = 0;
};
Memory measureMemory(const engine::sdl::ImageCache& images) {
  malloc_trim(0);
  const struct mallinfo2 info = mallinfo2();
  return {residentKiB(), static_cast<long>((info.uordblks + info.hblkhd) / 1024), static_cast<long>(images.bytesUsed() / 1024)};
}

// The growth per opening: the least-squares slope of the resident memory over the openings.
double slopeKiB(const std::vector<Memory>& after, size_t from) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = from; i < after.size(); ++i) {
    const double x = static_cast<double>(i), y = static_cast<double>(after[i].residentKiB);
    n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  return n < 2 ? 0 : (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// The first video view in the tree below `object`, if any.
const engine::VideoView* findVideo(const engine::DisplayObject& object) {
  if (const auto* view = dynamic_cast<const engine::VideoView*>(&object)) return view;
  if (const auto* group = dynamic_cast<const engine::Group*>(&object)) {
    for (const auto& child : group->children()) {
      if (const auto* found = findVideo(*child)) return found;
    }
  }
  return nullptr;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

struct Options {
  double seconds = 5;
  int openings = 20;
  bool trace = false;  // the memory after each opening
  bool dirtyRegions = true;  // off: every frame draws the whole canvas
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--trace") o.trace = true;
    if (name == "--no-dirty-regions") o.dirtyRegions = false;
    if (i + 1 >= argc) break;
    if (name == "--seconds") o.seconds = std::max(0.5, std::atof(argv[i + 1]));
    if (name == "--openings") o.openings = std::max(1, std::atoi(argv[i + 1]));
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const testing_support::ScratchFolder scratchFolder;
  const fs::path& scratch = scratchFolder.path();
  fs::create_directories(scratch / "documents");

  engine::sdl::Platform platform({.headless = true, .windowWidth = 1920, .windowHeight = 1080});
  engine::sdl::SdlTextMetrics metrics(engine::sdl::findSystemFonts(std::nullopt));
  engine::sdl::MpvPlayer player({.audio = false});
  engine::Scheduler scheduler;
  engine::Stage stage(scheduler, metrics);
  const auto sheets = engine::SheetTable::fromFile(std::string(GC_ASSETS_DIR) + "/sheets.json");
  engine::sdl::ImageCache images(platform.renderer(), {GC_ASSETS_DIR, engine::sdl::DocumentsFolder::open(scratch / "documents")}, &sheets);
  images.startBackgroundDecoding();
  engine::sdl::CanvasRenderer renderer(platform.renderer(), images, metrics);
  renderer.setPresenting(false);
  renderer.setDirtyRegions(options.dirtyRegions);
  stage.setImageLoader(&images);
  stage.setVideoPlayer(&player);
  stage.setScreen(renderer.screenArea());
  engine::sdl::SdlImageTranscoder transcoder;

  host::demo::DemoHostOptions hostOptions;
  hostOptions.language = "EN";
  hostOptions.dataFolder = fs::path(GC_DATA_DIR) / "demo";
  hostOptions.documentsFolder = scratch / "documents";
  host::demo::DemoHost host(scheduler, hostOptions, transcoder);
  shell::Shell ui(stage, host);

  // One frame of the program's loop; returns the milliseconds it took and sleeps to the next
  // frame's real time.
  auto nextFrame = Clock::now();
  auto frame = [&] {
    const auto start = Clock::now();
    scheduler.advance(kFrameMs);
    for (const auto& m : host.takeInbox()) ui.javaEventHandler(m);
    player.pump();
    images.pump();
    renderer.render(stage);
    const auto end = Clock::now();
    nextFrame += std::chrono::milliseconds(kFrameMs);
    if (nextFrame > end) {
      std::this_thread::sleep_until(nextFrame);
    } else {
      nextFrame = end;  // behind: pace from now on
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
  };
  auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) frame();
  };
  auto key = [&](int code) {
    using C = protocol::JLCommunication;
    for (int action : {0, 1}) {
      ui.javaEventHandler({std::string(C::J_ACTION_EVENT_GAMEPAD), std::string(C::GAMEPAD_KEY_EVENT_KEY),
                           "{\"key_action\":" + std::to_string(action) + ",\"key_code\":" + std::to_string(code) + "}"});
    }
  };
  // Frames until `done`, at most `limit`; whether it came.
  auto until = [&](const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  };
  auto playing = [&] {
    const auto* view = findVideo(stage.root());
    return view != nullptr && view->phase() == engine::VideoPhase::playing && view->frame() != nullptr;
  };
  auto detailOpen = [&] { return ui.gameDetail() != nullptr && ui.gameDetail()->outerView->isVisible(); };
  auto measure = [&] {
    std::vector<double> times;
    const int count = static_cast<int>(options.seconds * 1000 / kFrameMs);
    for (int i = 0; i < count; ++i) times.push_back(frame());
    return times;
  };
  // Opens the detail of the focused tile and waits for its data (and, with `video`, its playback).
  auto open = [&](const std::string& gameId, bool video) {
    key(host::android::enter);
    if (!until([&] { return detailOpen() && ui.gameDetail()->gameId == gameId; }, 90)) {
      std::fprintf(stderr, "the detail of %s did not open\n", gameId.c_str());
      return false;
    }
    frames(30);  // the opening, and the enter block
    if (video && !until(playing, 300)) {
      std::fprintf(stderr, "the preview of %s did not start playing within 10 s\n", gameId.c_str());
      return false;
    }
    return true;
  };
  auto close = [&] {
    key(host::android::back);
    if (!until([&] { return !detailOpen(); }, 90)) {
      std::fprintf(stderr, "the detail did not close\n");
      return false;
    }
    frames(30);  // the closing, and the video view's removal
    return true;
  };

  host.start();
  until([&] { return ui.isInitReady(); }, 300);
  frames(60);
  key(host::android::dpadDown);  // onto the recommended page's first tile
  frames(15);
  key(host::android::dpadRight);  // its second tile: "Button Hop", with a preview
  frames(15);
  const std::string withVideo = "61246", withoutVideo = "24526";  // the next tile, "Glacier Saga", has none
  if (!open(withVideo, true)) return 1;
  std::printf("renderer %s, canvas %.0f x %.0f, %.1f s of each screen\n", platform.rendererName().c_str(), renderer.screenArea().width,
              renderer.screenArea().height, options.seconds);
  frames(30);  // a second of playback before the measure
  const auto videoTimes = measure();
  const bool stillPlaying = playing();
  if (!close()) return 1;

  key(host::android::dpadRight);
  frames(15);
  if (!open(withoutVideo, false)) return 1;
  frames(90);  // past the time a preview would start
  if (findVideo(stage.root()) != nullptr) {
    std::fprintf(stderr, "the detail without a video address shows a video view\n");
    return 1;
  }
  const auto stillTimes = measure();
  if (!close()) return 1;

  key(host::android::dpadLeft);  // back onto "Button Hop"
  frames(15);
  std::vector<Memory> after;  // after opening i + 1
  for (int i = 1; i <= options.openings; ++i) {
    if (!open(withVideo, true) || !close()) return 1;
    after.push_back(measureMemory(images));
    if (options.trace) {
      std::printf("opening %2d: resident %ld KiB, heap in use %ld KiB, image cache %ld KiB\n", i, after.back().residentKiB,
                  after.back().heapKiB, after.back().imageCacheKiB);
    }
  }
  const long first = after.front().residentKiB, last = after.back().residentKiB;
  const long second = after.size() >= 2 ? after[1].residentKiB : first;
  std::printf("\n%-34s %8s %8s %8s %7s\n", "frame time (step + draw)", "p50 ms", "p95 ms", "max ms", "frames");
  std::printf("%-34s %8.2f %8.2f %8.2f %7zu%s\n", "detail, preview playing", percentile(videoTimes, 0.5), percentile(videoTimes, 0.95),
              percentile(videoTimes, 1), videoTimes.size(), stillPlaying ? "" : "  (the preview stopped meanwhile)");
  std::printf("%-34s %8.2f %8.2f %8.2f %7zu\n", "detail, no video", percentile(stillTimes, 0.5), percentile(stillTimes, 0.95),
              percentile(stillTimes, 1), stillTimes.size());
  std::printf("\nresident memory, detail with video opened and closed\n");
  std::printf("  after opening 1:   %8ld KiB (%.2f MiB)\n", first, first / 1024.0);
  if (options.openings >= 2) std::printf("  after opening 2:   %8ld KiB (%.2f MiB)\n", second, second / 1024.0);
  const std::string lastLabel = "after opening " + std::to_string(options.openings) + ":";
  std::printf("  %-18s %8ld KiB (%.2f MiB)\n", lastLabel.c_str(), last, last / 1024.0);
  std::printf("  %d minus 1:        %+8ld KiB (%+.2f MiB)\n", options.openings, last - first, (last - first) / 1024.0);
  if (options.openings >= 2) {
    std::printf("  %d minus 2:        %+8ld KiB (%+.2f MiB)\n", options.openings, last - second, (last - second) / 1024.0);
  }
  // The openings from the third on: the first two fill what is made once and kept (see README).
  const double growth = after.size() >= 4 ? slopeKiB(after, 2) * static_cast<double>(after.size() - 3) : 0;
  if (after.size() >= 4) {
    std::printf("  growth over openings 3 to %d, by the trend of all of them: %+.0f KiB (%+.2f MiB)\n", options.openings, growth,
                growth / 1024.0);
  }
  const bool frameGoal = percentile(videoTimes, 0.95) < 33.0;
  const bool memoryGoal = last - first <= 2048;
  const bool afterWarmUp = last - second <= 2048 && growth <= 2048;
  std::printf("\ngoals: p95 under 33 ms while playing: %s; memory within 2 MiB of after the first: %s; of after the second, and by the "
              "trend from the third: %s\n",
              frameGoal ? "met" : "MISSED", memoryGoal ? "met" : "MISSED", afterWarmUp ? "met" : "MISSED");
  return 0;
}
