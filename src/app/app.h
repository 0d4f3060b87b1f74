#pragma once
// The desktop program: the UI made through the library's C interface (gamecentre.h), on a
// window or a headless canvas, its host (the demo host or the stdio bridge) linked to it through
// that interface's messages, and the main loop on the real clock at 30 frames per second or on
// the manual clock of the automation bridge.
#include <functional>
#include <memory>

#include "app/memory_setup.h"
#include "app/options.h"
#include "embed/ui_core.h"
#include "engine/input.h"
#include "host/stdio/stdio_bridge.h"

struct gc_ui;

namespace host::demo {
class DemoHost;
}

namespace app {

class TestCard;

// The program is also the automation bridge's target: host messages, the clock, touches,
// dumps and screenshots arrive through it when a program on stdin plays the host.
class App : public host::stdio::AutomationTarget {
 public:
  static constexpr double kFramesPerSecond = embed::UiCore::kFramesPerSecond;

  // Opens the window (or the headless canvas) and builds the first screen; throws
  // std::runtime_error when the platform cannot start or a folder cannot be used.
  explicit App(const Options& options);
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Runs the main loop until quit or the --exit-after time; returns the process exit code.
  int run();

  engine::Stage& stage() { return core_.stage(); }
  engine::sdl::ImageCache& images() { return core_.images(); }
  engine::sdl::CanvasRenderer& canvasRenderer() { return core_.canvasRenderer(); }
  engine::sdl::SdlTextMetrics& textMetrics() { return core_.textMetrics(); }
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
  bool screenshot(const std::string& path, std::string& why) override;
  // Brings the canvas up to date as a frame does, with the images that decode meanwhile.
  void drawFrame();

 private:
  // The UI through the C interface, destroyed by it.
  struct UiDeleter {
    void operator()(gc_ui* ui) const;
  };
  static std::unique_ptr<gc_ui, UiDeleter> makeUi(const Options& options);
  // The host: the demo host (default) or the automation bridge on stdin/stdout; and the bridge
  // beside the demo host with --control stdio. Its link to the UI is the C interface's.
  void makeHost();
  // Posts one host message to the UI through the C interface (logged if refused).
  void post(const protocol::HostMessage& message);
  // Posts the host's queued messages to the UI (the C interface calls this before each taking).
  void forwardHostMessages();
  // With the manual clock nothing runs between the bridge's lines: each is handled in turn.
  int runManual();
  // Handles the bridge's lines that arrived, as many as one pass's budget allows; false once the
  // program should end.
  bool pumpBridge();
  // Whether the bridge's output failed (the host stopped reading it): the program ends with an error.
  bool bridgeOutputFailed();
  // Hands one input to whoever reads it: touches to the stage, keys to the screen.
  void handle(const engine::InputEvent& input);
  // Whether work waits that did not fit in this pass: the loop then does not wait for input.
  bool workWaiting() const { return bridgeBusy_ || core_.inputWaiting(); }
  // Saves the screenshot if one was asked for; false if saving failed.
  bool saveScreenshot();
  // A key or touch arrived (the moment memory is handed back follows the input).
  void noteInput() { memoryReturn_.input(core_.platform().nowMs()); }

  // The screens and the hosts hold handles into the UI's stage and scheduler, and the demo host
  // uses its image transcoder: they go before the UI.
  Options options_;
  std::unique_ptr<gc_ui, UiDeleter> ui_;
  embed::UiCore& core_;
  std::unique_ptr<TestCard> testCard_;
  std::unique_ptr<host::demo::DemoHost> demoHost_;
  std::unique_ptr<host::stdio::StdioBridge> bridge_;
  protocol::HostLink* link_ = nullptr;
  std::function<void(bool drawn)> loopObserver_;
  bool bridgeBusy_ = false;  // the bridge has lines left for the next pass
  bool failed_ = false;      // the program ends with an error status
  bool quit_ = false;
  MemoryReturn memoryReturn_;
};

}  // namespace app
