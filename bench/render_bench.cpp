// Drawing cost of a full screen of poster tiles with the software renderer, headless: a full
// redraw against an idle frame (nothing changed), whose cost must stay under 1% of a full one,
// and the frames of a focus move and of a scrolling caption, drawn by their changes alone and,
// for comparison, with the whole canvas drawn every frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/scheduler.h"
#include "engine/sdl/images.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/text.h"
#include "engine/sheets.h"
#include "engine/stage.h"

namespace {

namespace fs = std::filesystem;

constexpr int kColumns = 8, kRows = 8;
constexpr double kCellWidth = 1920.0 / kColumns, kCellHeight = 1080.0 / kRows;

// A poster image: a vertical gradient, written once into a scratch assets folder.
fs::path writePoster() {
  const fs::path folder = fs::temp_directory_path() / ("gc_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  constexpr int w = 256, h = 144;
  std::vector<uint8_t> rgba;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) rgba.insert(rgba.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 160, 255});
  }
  engine::sdl::writePng(folder / "poster.png", w, h, rgba);
  return folder;
}

// The backend and a stage of 64 tiles, a quarter of them zoomed as if focused; the first tile's
// caption is a long one in a clipping box, ready to scroll.
struct Scene {
  fs::path assets = writePoster();
  engine::sdl::Platform platform{{true, false, 1280, 720, "bench"}};
  engine::sdl::SdlTextMetrics metrics{engine::sdl::findSystemFonts()};
  engine::Scheduler scheduler;
  engine::Stage stage{scheduler, metrics};
  engine::SheetTable sheets;
  engine::sdl::ImageCache images{platform.renderer(), {assets, std::nullopt}, &sheets};
  engine::sdl::CanvasRenderer renderer{platform.renderer(), images, metrics};
  std::vector<engine::Group*> tiles;
  engine::Text* marquee = nullptr;

  Scene() {
    auto* bg = stage.root().add<engine::Rect>(1920, 1080);
    bg->setAnchor(0, 0);
    bg->setFill({0.05f, 0.07f, 0.1f, 1});
    for (int i = 0; i < kColumns * kRows; ++i) {
      auto* tile = stage.root().add<engine::Group>();
      tile->setPosition((i % kColumns + 0.5) * kCellWidth, (i / kColumns + 0.5) * kCellHeight);
      if (i % 4 == 0) tile->setScale(1.1);
      for (int ring = 0; ring < 2; ++ring) {
        auto* glow = tile->add<engine::Rect>(196 + 8 * ring, 100 + 8 * ring, 12 + 4 * ring);
        glow->setFill({0, 0, 0, 0});
        glow->setStroke({0.2f, 0.7f, 1, 0.4f - 0.15f * static_cast<float>(ring)}, 4);
      }
      auto* poster = tile->add<engine::Image>(engine::ImageSource{engine::Folder::assets, "poster.png", 0}, 190, 94);
      poster->setY(-4);
      auto* border = tile->add<engine::Rect>(192, 96, 10);
      border->setFill({0, 0, 0, 0});
      border->setStroke({1, 1, 1, 0.6f}, 3);
      border->setY(-4);
      if (i == 0) {
        auto* box = tile->add<engine::Container>(180, 28);
        box->setY(40);
        marquee = box->add<engine::Text>("Game 1 with a caption far too long for its tile 游戏", engine::TextStyle{20});
        marquee->setAnchor(0, 0.5);
        marquee->setX(-90);
      } else {
        auto* caption = tile->add<engine::Text>("Game " + std::to_string(i + 1) + " 游戏", engine::TextStyle{20});
        caption->setY(40);
      }
      tiles.push_back(tile);
    }
    renderer.render(stage);  // warm the caches: decoded poster, shapes, caption textures
  }
  ~Scene() {
    std::error_code ec;
    fs::remove_all(assets, ec);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// Any change redraws the whole canvas. Headless, that is all a frame does.
void BM_FullFrame(benchmark::State& state) {
  Scene& s = scene();
  s.renderer.setPresenting(false);
  for (auto _ : state) {
    s.stage.markChanged();
    s.renderer.render(s.stage);
  }
  state.counters["objects"] = s.renderer.stats().objectsDrawn;
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

// With a window: the canvas is also scaled down, letterboxed, into a 1280 x 720 window.
void BM_FullFrameShownInWindow(benchmark::State& state) {
  Scene& s = scene();
  s.renderer.setPresenting(true);
  for (auto _ : state) {
    s.stage.markChanged();
    s.renderer.render(s.stage);
  }
  s.renderer.setPresenting(false);
}
BENCHMARK(BM_FullFrameShownInWindow)->Unit(benchmark::kMillisecond);

// One frame of a focus move: one tile zooms out as its neighbour zooms in and comes to the front.
void BM_FocusMoveFrame(benchmark::State& state) {
  Scene& s = scene();
  s.renderer.setDirtyRegions(state.range(0) != 0);
  s.renderer.render(s.stage);
  bool toSecond = true;
  for (auto _ : state) {
    engine::Group* from = s.tiles[toSecond ? 9 : 10];
    engine::Group* to = s.tiles[toSecond ? 10 : 9];
    from->setScale(1.0);
    to->setScale(1.1);
    to->toFront();
    s.renderer.render(s.stage);
    toSecond = !toSecond;
  }
  state.counters["pixels"] = static_cast<double>(s.renderer.stats().pixelsDrawn);
  s.tiles[9]->setScale(1.0);
  s.tiles[10]->setScale(1.0);
  s.renderer.setDirtyRegions(true);
  s.renderer.render(s.stage);
}
BENCHMARK(BM_FocusMoveFrame)->ArgName("dirty")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One frame of a scrolling caption: the text moves a pixel inside its clipping box.
void BM_MarqueeFrame(benchmark::State& state) {
  Scene& s = scene();
  s.renderer.setDirtyRegions(state.range(0) != 0);
  s.renderer.render(s.stage);
  int step = 0;
  for (auto _ : state) {
    s.marquee->setX(-90 - (step++ % 200));
    s.renderer.render(s.stage);
  }
  state.counters["pixels"] = static_cast<double>(s.renderer.stats().pixelsDrawn);
  s.renderer.setDirtyRegions(true);
}
BENCHMARK(BM_MarqueeFrame)->ArgName("dirty")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_IdleFrame(benchmark::State& state) {
  Scene& s = scene();
  s.renderer.setPresenting(true);
  s.renderer.render(s.stage);
  for (auto _ : state) benchmark::DoNotOptimize(s.renderer.render(s.stage));
  s.renderer.setPresenting(false);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kNanosecond);

// The console report, remembering each benchmark's time to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration) seconds_[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void printRatio() const {
    const auto full = seconds_.find("BM_FullFrame"), idle = seconds_.find("BM_IdleFrame");
    if (full == seconds_.end() || full->second <= 0) return;
    if (idle != seconds_.end()) {
      std::printf("full frame %.3f ms, idle frame %.6f ms, idle / full = %.5f%%%s\n", full->second * 1e3, idle->second * 1e3,
                  100 * idle->second / full->second, idle->second < 0.01 * full->second ? "" : "  (over the 1% goal!)");
    }
    for (const char* name : {"BM_FocusMoveFrame", "BM_MarqueeFrame"}) {
      const auto dirty = seconds_.find(std::string(name) + "/dirty:1"), whole = seconds_.find(std::string(name) + "/dirty:0");
      if (dirty == seconds_.end() || whole == seconds_.end()) continue;
      std::printf("%s: %.3f ms drawing its changes, %.3f ms drawing the whole canvas: %.2f of a full frame\n", name + 3,
                  dirty->second * 1e3, whole->second * 1e3, dirty->second / full->second);
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio();
  benchmark::Shutdown();
  return 0;
}
