#pragma once
// The desktop program: the window or headless canvas, the one clock driven from real time at
// 30 frames per second, input, drawing, and what it shows (the test card for now).
#include <deque>
#include <functional>
#include <memory>

#include "app/memory_setup.h"
#include "app/options.h"
#include "engine/input.h"
#include "engine/scheduler.h"
#include "engine/sdl/images.h"
#include "engine/sdl/mpv_player.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/text.h"
#include "engine/sdl/sdl_image_transcoder.h"
#include "engine/sheets.h"
#include "engine/stage.h"
#include "host/stdio/stdio_bridge.h"

namespace host::demo {
class DemoHost;
}
namespace protocol {
class HostLink;
}
namespace shell {
class Shell;
}  // namespace shell

namespace app {

class TestCard;

// The program is also the automation bridge's target: host messages, the clock, touches,
// dumps and screenshots arrive through it when a program on stdin plays the host.
class App : public host::stdio::AutomationTarget {
 public:
  static constexpr double kFramesPerSecond = 30;

  // Opens the window (or the headless canvas) and builds the first screen; throws
  // std::runtime_error when the platform cannot start.
  explicit App(const Options& options);
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Runs the main loop until quit or the --exit-after time; returns the process exit code.
  int run();

  engine::Stage& stage() { return stage_; }
  engine::sdl::ImageCache& images() { return images_; }
  engine::sdl::CanvasRenderer& canvasRenderer() { return renderer_; }
  engine::sdl::SdlTextMetrics& textMetrics() { return textMetrics_; }
  // Called on the loop's thread after every pass of the real-clock main loop, with whether the
  // pass drew the canvas; the real-clock benchmarks time the loop by it.
  void setLoopObserver(std::function<void(bool drawn)> observer) { loopObserver_ = std::move(observer); }

  // The automation bridge's commands.
  void deliver(const protocol::HostMessage& message) override;
  int64_t advance(int64_t ms) override;
  int64_t advanceDrawing(int64_t ms, std::vector<host::stdio::FrameTime>& frames) override;
  void touch(engine::TouchPhase phase, double x, double y) override;
  void key(int androidCode) override;
  std::string sceneJson() override;
  std::string focusJson() override;
  bool screenshot(const std::string& path) override;
  // Brings the canvas up to date as a frame does, with the images that decode meanwhile.
  void drawFrame();

 private:
  // The host: the demo host (default) or the automation bridge on stdin/stdout; and the bridge
  // beside the demo host with --control stdio.
  void makeHost();
  // With the manual clock nothing runs between the bridge's lines: each is handled in turn.
  int runManual();
  // Handles the bridge's lines that arrived, as many as one pass's budget allows; false once the
  // program should end.
  bool pumpBridge();
  // Whether the bridge's output failed (the host stopped reading it): the program ends with an error.
  bool bridgeOutputFailed();
  // Hands one input to whoever reads it: touches to the stage, keys to the screen.
  void handle(const engine::InputEvent& input);
  // One step of the clock: timers and tweens run, then the host's queued messages arrive.
  void step(engine::Millis ms);
  // Steps from one due timer to the next, so that the host's answers arrive at the time they
  // were posted, even within one long advance; the work is the timers due, not the time.
  void stepThroughTimers(engine::Millis ms);
  // Delivers the messages the host queued since the last step: all of them on the manual clock,
  // at most a pass's budget on the real clock (the rest wait for the next step).
  void deliverHostMessages();
  // Whether work waits that did not fit in this pass: the loop then does not wait for input.
  bool workWaiting() const { return bridgeBusy_ || !hostMessages_.empty(); }
  // Saves the screenshot if one was asked for; false if saving failed.
  bool saveScreenshot();
  // A key or touch arrived (the moment memory is handed back follows the input).
  void noteInput() { memoryReturn_.input(platform_.nowMs()); }

  // These members depend on the ones above them and go in reverse order: the image cache and the
  // canvas renderer free their textures before the platform's SDL renderer goes, and the stage
  // goes before the scheduler and the text metrics it uses, and the video player its views use.
  Options options_;
  engine::sdl::Platform platform_;
  engine::sdl::SdlTextMetrics textMetrics_;
  engine::sdl::MpvPlayer videoPlayer_;
  engine::Scheduler scheduler_;
  engine::Stage stage_;
  engine::SheetTable sheets_;
  engine::sdl::ImageCache::Folders folders_;
  engine::sdl::ImageCache images_;
  engine::sdl::CanvasRenderer renderer_;
  std::unique_ptr<TestCard> testCard_;
  engine::sdl::SdlImageTranscoder transcoder_;
  std::unique_ptr<host::demo::DemoHost> demoHost_;
  std::unique_ptr<host::stdio::StdioBridge> bridge_;
  protocol::HostLink* link_ = nullptr;
  std::unique_ptr<shell::Shell> shell_;
  std::function<void(bool drawn)> loopObserver_;
  std::deque<protocol::HostMessage> hostMessages_;  // taken from the host, not yet delivered
  bool bridgeBusy_ = false;                      // the bridge has lines left for the next pass
  bool failed_ = false;                          // the program ends with an error status
  bool quit_ = false;
  MemoryReturn memoryReturn_;
};

}  // namespace app
