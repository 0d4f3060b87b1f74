#pragma once
// The desktop program: the window or headless canvas, the one clock driven from real time at
// 30 frames per second, input, drawing, and what it shows (the test card for now).
#include <memory>

#include "app/options.h"
#include "engine/input.h"
#include "engine/scheduler.h"
#include "engine/sdl/images.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/text.h"
#include "engine/sheets.h"
#include "engine/stage.h"

namespace app {

class TestCard;

class App {
 public:
  static constexpr double kFramesPerSecond = 30;

  // Opens the window (or the headless canvas) and builds the first screen; throws
  // std::runtime_error when the platform cannot start.
  explicit App(const Options& options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Runs the main loop until quit or the --exit-after time; returns the process exit code.
  int run();

  engine::Stage& stage() { return stage_; }

 private:
  // Hands one input to whoever reads it: touches to the stage, keys to the screen.
  void handle(const engine::InputEvent& input);
  // One step of the clock: timers and tweens run, then the host's queued messages arrive.
  void step(engine::Millis ms);
  // Delivers the messages the host queued since the last step.
  void deliverHostMessages();
  // Saves the screenshot if one was asked for; false if saving failed.
  bool saveScreenshot();

  Options options_;
  engine::sdl::Platform platform_;
  engine::sdl::SdlTextMetrics textMetrics_;
  engine::Scheduler scheduler_;
  engine::Stage stage_;
  engine::SheetTable sheets_;
  engine::sdl::ImageCache images_;
  engine::sdl::CanvasRenderer renderer_;
  std::unique_ptr<TestCard> testCard_;
  bool quit_ = false;
};

}  // namespace app
