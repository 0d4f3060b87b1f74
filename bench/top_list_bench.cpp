// Walks the focus down a top list of many thousand games, with the demo host answering page by
// page and the software renderer drawing every frame, and reports the time per focus move and
// the resident memory before, after one pass and after a second pass.
//
//   top_list_bench [--records N] [--frames F] [--passes P]
//
// A move is one press of "down" (as a held key repeats, every 200 ms) followed by the F frames
// of 33 ms that it causes. The number of tiles must stay the same whatever the list's length.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/build_paths.h"
#include "engine/scheduler.h"
#include "engine/sdl/images.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/sdl_image_transcoder.h"
#include "engine/sdl/text.h"
#include "engine/sheets.h"
#include "engine/stage.h"
#include "grids/paged_grid_panel.h"
#include "host/demo/demo_host.h"
#include "protocol/jl_communication.h"
#include "shell/shell.h"
#include "support/scratch_folder.h"
#include "widgets/page_flipper.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE) / 1024;
}

// "97116 KiB (94.8 MiB)": 1 MiB is 1024 KiB.
std::string resident() {
  const long kib = residentKiB();
  char text[64];
  std::snprintf(text, sizeof text, "%ld KiB (%.1f MiB)", kib, static_cast<double>(kib) / 1024.0);
  return text;
}

// A top list of `count` games made from the demo catalogue's own entries, most downloaded first.
fs::path writeTopList(const fs::path& folder, int count) {
  std::ifstream in(fs::path(GC_DATA_DIR) / "demo" / "games.json");
  const auto demo = nlohmann::json::parse(in, nullptr, false);
  nlohmann::json games = nlohmann::json::array();
  const auto& source = demo.is_object() ? demo["games"] : demo;
  for (int i = 0; i < count && source.is_array() && !source.empty(); ++i) {
    nlohmann::json game = source[static_cast<size_t>(i) % source.size()];
    const std::string id = std::to_string(1000000 + i);
    game["app_id"] = id;
    if (game.contains("entry")) {
      game["entry"]["app_id"] = id;
      game["entry"]["struct_download_cnt"] = std::to_string(10000000 - i);
    }
    game["downloads"] = 10000000 - i;
    games.push_back(std::move(game));
  }
  nlohmann::json out = demo.is_object() ? demo : nlohmann::json::object();
  out["games"] = std::move(games);
  const fs::path file = folder / "games.json";
  std::ofstream(file) << out.dump();
  return file;
}

struct Options {
  int records = 10000;
  int frames = 6;
  int passes = 2;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (name == "--records") o.records = std::max(32, value);
    if (name == "--frames") o.frames = std::max(0, value);
    if (name == "--passes") o.passes = std::max(1, value);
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

  engine::sdl::Platform platform({.headless = true});
  engine::sdl::SdlTextMetrics metrics(engine::sdl::findSystemFonts(std::nullopt));
  engine::Scheduler scheduler;
  engine::Stage stage(scheduler, metrics);
  const auto sheets = engine::SheetTable::fromFile(std::string(GC_ASSETS_DIR) + "/sheets.json");
  engine::sdl::ImageCache images(platform.renderer(), {GC_ASSETS_DIR, engine::sdl::DocumentsFolder::open(scratch / "documents")}, &sheets);
  images.startBackgroundDecoding();
  engine::sdl::CanvasRenderer renderer(platform.renderer(), images, metrics);
  renderer.setPresenting(false);
  engine::sdl::SdlImageTranscoder transcoder;

  host::demo::DemoHostOptions hostOptions;
  hostOptions.language = "EN";
  hostOptions.dataFolder = fs::path(GC_DATA_DIR) / "demo";
  hostOptions.topListFile = writeTopList(scratch, options.records);
  hostOptions.documentsFolder = scratch / "documents";
  host::demo::DemoHost host(scheduler, hostOptions, transcoder);
  shell::Shell ui(stage, host);

  auto frame = [&] {
    scheduler.advance(33);
    for (const auto& m : host.takeInbox()) ui.javaEventHandler(m);
    images.pump();
    renderer.render(stage);
  };
  auto key = [&](int code) {
    using C = protocol::JLCommunication;
    for (int action : {0, 1}) {
      ui.javaEventHandler({std::string(C::J_ACTION_EVENT_GAMEPAD), std::string(C::GAMEPAD_KEY_EVENT_KEY),
                           "{\"key_action\":" + std::to_string(action) + ",\"key_code\":" + std::to_string(code) + "}"});
    }
  };

  host.start();
  for (int i = 0; i < 120 && !ui.isInitReady(); ++i) frame();
  for (int i = 0; i < 30; ++i) frame();
  for (int i = 0; i < 3; ++i) {
    key(21);  // left to tab 6 (through 2 and 1)
    for (int f = 0; f < 10; ++f) frame();
  }
  key(20);  // down into the top list
  for (int f = 0; f < 20; ++f) frame();
  auto* top = dynamic_cast<grids::PagedGridPanel*>(ui.page(6));
  if (top == nullptr || !top->isOnFocus) {
    std::fprintf(stderr, "the top list did not take the focus\n");
    return 1;
  }
  const size_t tiles = top->buttons.size();
  const int moves = (options.records + 3) / 4;  // four games a row

  std::printf("top list of %d games, %zu tiles, %d frames per move\n", options.records, tiles, options.frames);
  std::printf("resident memory at the start: %s\n", resident().c_str());
  for (int pass = 1; pass <= options.passes; ++pass) {
    double keyMs = 0, totalMs = 0;
    for (int m = 0; m < moves; ++m) {
      const auto start = Clock::now();
      key(20);
      const auto afterKey = Clock::now();
      for (int f = 0; f < options.frames; ++f) frame();
      const auto end = Clock::now();
      keyMs += std::chrono::duration<double, std::milli>(afterKey - start).count();
      totalMs += std::chrono::duration<double, std::milli>(end - start).count();
      if (top->buttons.size() != tiles) {
        std::fprintf(stderr, "the tile pool grew to %zu\n", top->buttons.size());
        return 1;
      }
    }
    std::printf("pass %d down: %.3f ms per move (fill pass %.3f ms, %d frames %.3f ms), resident %s, tiles %zu\n", pass,
                totalMs / moves, keyMs / moves, options.frames, (totalMs - keyMs) / moves, resident().c_str(), top->buttons.size());
    std::printf("  image cache: %.1f MiB in %zu textures\n", static_cast<double>(images.bytesUsed()) / (1 << 20), images.texturesHeld());
    // Back to the top without drawing, for the next pass.
    for (int m = 0; m < moves; ++m) {
      key(19);
      scheduler.advance(1);
      for (const auto& msg : host.takeInbox()) ui.javaEventHandler(msg);
    }
    for (int f = 0; f < 20; ++f) frame();
  }
  return 0;
}
