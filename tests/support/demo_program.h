#pragma once
// One program as the desktop runs it, drawn by the headless backend: the shell on the demo host
// with its catalogue and posters, in a documents folder of its own, on the virtual clock.
#include <filesystem>
#include <memory>
#include <string>

#include "app/build_paths.h"
#include "engine/sdl/sdl_image_transcoder.h"
#include "host/demo/demo_host.h"
#include "render/backend_fixture.h"
#include "shell/shell.h"

namespace testing_support {

struct Program {
  // The window the backend draws into (headless): the canvas is letterboxed into it.
  explicit Program(int windowWidth = 1280, int windowHeight = 720)
      : b(windowWidth, windowHeight, GC_ASSETS_DIR, engine::sdl::DocumentsFolder::open(documents.path())),
        demo(b.scheduler, options(documents.path()), transcoder) {
    b.sheets = engine::SheetTable::fromFile(std::string(GC_ASSETS_DIR) + "/sheets.json");
    b.renderer.setPresenting(false);
    b.images.startBackgroundDecoding();
    shell = std::make_unique<shell::Shell>(b.stage, demo);
    demo.start();
  }
  ~Program() { shell.reset(); }

  static host::demo::DemoHostOptions options(const std::filesystem::path& documents) {
    host::demo::DemoHostOptions o;
    o.language = "EN";
    o.dataFolder = std::filesystem::path(GC_DATA_DIR) / "demo";
    o.documentsFolder = documents;
    o.synchronousImages = true;  // posters stored at exact times on the clock
    return o;
  }
  // One step of the clock as the program takes it, the host's messages handed over after it.
  void step() {
    b.scheduler.advance(33);
    for (const auto& message : demo.takeInbox()) shell->javaEventHandler(message);
  }
  void key(int code) {
    demo.onInput(engine::KeyboardInput{code, true, false});
    demo.onInput(engine::KeyboardInput{code, false, false});
  }

  ScratchFolder documents;
  render_testing::Backend b;
  engine::sdl::SdlImageTranscoder transcoder;
  host::demo::DemoHost demo;
  std::unique_ptr<shell::Shell> shell;
};

}  // namespace testing_support
