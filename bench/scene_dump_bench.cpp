// Cost of the scene dump, which tests and integrators ask for after every step: a screen of
// 1,000 tiles, and the main screen with a full layout on its recommended page. The dump must
// grow in proportion to the number of objects (well under 100 ms for the main screen).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene_dump.h"
#include "engine/scheduler.h"
#include "engine/stage.h"
#include "engine/text_metrics.h"
#include "protocol/host_link.h"
#include "protocol/jl_communication.h"
#include "shell/shell.h"
#include "widgets/cell_button.h"

namespace {

struct QuietHost : protocol::HostLink {
  void send(const std::string&) override {}
};

// A full 16 x 4 layout: four 4 x 2 tiles on top, sixteen 1 x 2 tiles below.
std::string fullLayout() {
  std::string out = "[";
  int id = 100;
  auto cell = [&](int l, int t, int r, int b) {
    if (out.size() > 1) out += ",";
    out += R"({"struct_position":")" + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
           std::to_string(b) + R"(","struct_name":"Game )" + std::to_string(id) + R"(","app_id":")" + std::to_string(id) +
           R"(","struct_onclick":"game_detail","struct_display":"demo://p/)" + std::to_string(id) + R"(.jpg"})";
    ++id;
  };
  for (int c = 1; c <= 13; c += 4) cell(c, 1, c + 3, 2);
  for (int c = 1; c <= 16; ++c) cell(c, 3, c, 4);
  return out + "]";
}

void BM_DumpThousandTiles(benchmark::State& state) {
  engine::Scheduler scheduler;
  engine::ApproximateTextMetrics metrics;
  engine::Stage stage(scheduler, metrics);
  std::vector<std::unique_ptr<widgets::cellButton>> tiles;
  for (int i = 0; i < 1000; ++i) {
    tiles.push_back(std::make_unique<widgets::cellButton>(stage.root(), 2, 2));
    tiles.back()->setCaption("Game " + std::to_string(i), "c");
    tiles.back()->view->setPosition(i % 40 * 48.0, i / 40 * 43.0);
  }
  size_t bytes = 0;
  for (auto _ : state) bytes = engine::dumpScene(stage.root()).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DumpThousandTiles)->Unit(benchmark::kMillisecond);

void BM_DumpMainScreen(benchmark::State& state) {
  using C = protocol::JLCommunication;
  engine::Scheduler scheduler;
  engine::ApproximateTextMetrics metrics;
  engine::Stage stage(scheduler, metrics);
  QuietHost host;
  shell::Shell app(stage, host);
  app.javaEventHandler({std::string(C::J_ACTION_APP_STATUS), std::string(C::J_STATUS_PRODUCT_LANGUAGE), "EN"});
  app.javaEventHandler({std::string(C::J_ACTION_APP_STATUS), std::string(C::J_STATUS_LOGIN_PROGRESS), R"({"progress":110})"});
  app.javaEventHandler({std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_DATA_TYPE_HOT), fullLayout()});
  scheduler.advance(1000);
  size_t bytes = 0;
  for (auto _ : state) bytes = engine::dumpScene(stage.root()).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DumpMainScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
