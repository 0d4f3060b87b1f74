// Drawing cost of a full screen of poster tiles with the software renderer, headless: a full
// redraw against an idle frame (nothing changed), whose cost must stay under 1% of a full one.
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

// The backend and a stage of 64 tiles, a quarter of them zoomed as if focused.
struct Scene {
  fs::path assets = writePoster();
  engine::sdl::Platform platform{{true, false, 1280, 720, "bench"}};
  engine::sdl::SdlTextMetrics metrics{engine::sdl::findSystemFonts()};
  engine::Scheduler scheduler;
  engine::Stage stage{scheduler, metrics};
  engine::SheetTable sheets;
  engine::sdl::ImageCache images{platform.renderer(), {assets, std::nullopt}, &sheets};
  engine::sdl::CanvasRenderer renderer{platform.renderer(), images, metrics};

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
      auto* caption = tile->add<engine::Text>("Game " + std::to_string(i + 1) + " 游戏", engine::TextStyle{20});
      caption->setY(40);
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
    if (full == seconds_.end() || idle == seconds_.end() || full->second <= 0) return;
    std::printf("full frame %.3f ms, idle frame %.6f ms, idle / full = %.5f%%%s\n", full->second * 1e3, idle->second * 1e3,
                100 * idle->second / full->second, idle->second < 0.01 * full->second ? "" : "  (over the 1% goal!)");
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
