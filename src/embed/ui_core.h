#pragma once
// The UI as one object: the platform (a window, the caller's window, or a headless canvas whose
// pixels go to the caller), the one clock, the stage and its drawing, and the shell with the
// link to its host. What it lacks is the host itself and a main loop: the C interface
// (gamecentre.h) lets a box's program be the host and step it, and the desktop program
// (app::App) puts the demo host or the stdio bridge in the host's place and runs its own loop.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/input.h"
#include "engine/scheduler.h"
#include "engine/sdl/images.h"
#include "engine/sdl/mpv_player.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/sdl_image_transcoder.h"
#include "engine/sdl/text.h"
#include "engine/sheets.h"
#include "engine/stage.h"
#include "host/stdio/pass_budget.h"
#include "protocol/host_link.h"

struct SDL_Window;

namespace shell {
class Shell;
}

namespace embed {

// A failure to make or use the UI, with the C interface's status code (gc_status).
class Error : public std::runtime_error {
 public:
  Error(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

struct CoreOptions {
  enum class Target { pixels, window, sdlWindow };
  Target target = Target::pixels;
  uint32_t* pixels = nullptr;  // Target::pixels: 1920 x 1080, rows pixelsStride bytes apart
  int pixelsStride = 0;
  SDL_Window* window = nullptr;  // Target::sdlWindow
  bool fullscreen = false;
  engine::sdl::RendererMode renderer = engine::sdl::RendererMode::automatic;
  // The language the splash starts in at once; none: the UI waits for the host to name it.
  std::optional<std::string> language;
  std::optional<std::filesystem::path> documentsFolder;  // none: the per-user default
  std::optional<std::filesystem::path> stateFolder;
  std::filesystem::path assetsFolder;
  std::optional<std::filesystem::path> fontPath;
  bool devKeys = false;
  // What only the desktop program changes:
  bool shell = true;        // false: an empty stage (the test card draws on it)
  bool deliverAll = true;   // every posted message at each step (the caller's clock), else a pass's budget
  bool dirtyRegions = true;
  bool showRedraws = false;
};

class UiCore {
 public:
  static constexpr double kFramesPerSecond = 30;
  // What one pass of a real-clock loop may spend on the host's messages: under a flood the
  // clock still steps, and the canvas is drawn, at the frame rate.
  static constexpr host::stdio::PassBudget kPassBudget{.items = 256, .ms = 8};

  // Opens the platform and builds the first screen; throws Error when a folder cannot be used
  // or the platform cannot start.
  explicit UiCore(const CoreOptions& options);
  ~UiCore();
  UiCore(const UiCore&) = delete;
  UiCore& operator=(const UiCore&) = delete;

  // Where outbound message texts go (on this thread); none: they are dropped.
  void setOutbound(std::function<void(const std::string& text)> outbound);
  // Called before each taking of the posted input.
  void setPoll(std::function<void()> poll);

  // The most that posted input may hold before the UI takes it: a host that floods the UI, or
  // never steps it, is refused more rather than filling memory.
  static constexpr std::size_t kMaxQueuedBytes = std::size_t{64} << 20;
  // Queue input for the next step (any thread); false, queueing nothing, when the queue is full.
  bool post(protocol::HostMessage message);
  bool postTouch(engine::TouchPhase phase, double x, double y);

  // Advances the clock by ms, from one due timer to the next, so that posted input and the
  // host's answers arrive at the time they were posted, even within one long advance.
  void advance(engine::Millis ms);
  // One step of the clock: timers and tweens run, then the posted input arrives.
  void step(engine::Millis ms);
  // Hands over the input posted so far (a pass's budget of it unless deliverAll).
  void deliverPosted();
  // Whether posted input waits that the last pass's budget left over (run() takes a pass's
  // budget at a time).
  bool inputWaiting() const { return !pending_.empty(); }
  // Draws what changed and shows it (the window, or copies the canvas to the caller's pixels);
  // true when it drew. The images that arrived meanwhile are shown first.
  bool render();
  // Brings the canvas up to date as a frame does, with the images that decode meanwhile.
  void drawFrame();
  // Saves what the screen shows as a PNG file; false, with the reason in `why` when given.
  bool screenshot(const std::filesystem::path& path, std::string* why = nullptr);
  // Runs on the real clock at the frame rate until stop() or the window closes.
  void run();
  // Makes run() return (any thread).
  void stop();

  // The platform's news: the library's own window's input (touches, quit, the development keys)
  // and the window's changes (resized, its device lost). True when input came.
  bool servicePlatform() { return servicePlatform({}); }
  // The window's changes alone (resized, exposed, its device lost), for a loop that reads input itself.
  void serviceWindow();

  engine::sdl::Platform& platform() { return platform_; }
  engine::Scheduler& scheduler() { return scheduler_; }
  engine::Stage& stage() { return stage_; }
  engine::sdl::ImageCache& images() { return images_; }
  engine::sdl::CanvasRenderer& canvasRenderer() { return renderer_; }
  engine::sdl::SdlTextMetrics& textMetrics() { return textMetrics_; }
  engine::sdl::SdlImageTranscoder& transcoder() { return transcoder_; }
  engine::sdl::MpvPlayer& videoPlayer() { return videoPlayer_; }
  const engine::SheetTable& sheets() const { return sheets_; }
  // Null without a shell.
  shell::Shell* shell() { return shell_.get(); }
  const CoreOptions& options() const { return options_; }
  // The documents folder's canonical path, and the state folder, as made.
  const std::filesystem::path& documentsFolder() const { return documentsPath_; }
  const std::optional<std::filesystem::path>& stateFolder() const { return options_.stateFolder; }

 private:
  // The shell's link: outbound texts go to the callback set.
  class Link : public protocol::HostLink {
   public:
    void send(const std::string& text) override {
      if (outbound) outbound(text);
    }
    std::function<void(const std::string&)> outbound;
  };
  struct Touch {
    engine::TouchPhase phase;
    double x, y;
  };
  using Posted = std::variant<protocol::HostMessage, Touch>;
  static std::size_t bytesOf(const Posted& posted);
  bool enqueue(Posted posted);
  void take(const Posted& posted);
  // The canvas into the caller's pixels, for the pixels target.
  void copyToPixels();
  void handleInput(const engine::InputEvent& input);
  // servicePlatform() with the input a wait returned, before what is pending now.
  bool servicePlatform(std::vector<engine::InputEvent> inputs);

  // These members depend on the ones above them and go in reverse order: the image cache and the
  // canvas renderer free their textures before the platform's SDL renderer goes, and the stage
  // goes before the scheduler and the text metrics it uses, and the video player its views use.
  CoreOptions options_;
  std::filesystem::path documentsPath_;
  engine::sdl::Platform platform_;
  engine::sdl::SdlTextMetrics textMetrics_;
  engine::sdl::MpvPlayer videoPlayer_;
  engine::Scheduler scheduler_;
  engine::Stage stage_;
  engine::SheetTable sheets_;
  engine::sdl::ImageCache::Folders folders_;
  engine::sdl::ImageCache images_;
  engine::sdl::CanvasRenderer renderer_;
  engine::sdl::SdlImageTranscoder transcoder_;
  Link link_;
  std::unique_ptr<shell::Shell> shell_;
  std::function<void()> poll_;
  std::mutex postedMutex_;
  std::deque<Posted> posted_;   // from any thread, not yet taken
  std::deque<Posted> pending_;  // taken, not yet handed over (the budget ran out)
  std::atomic<std::size_t> queuedBytes_ = 0;  // of posted_ and pending_
  std::condition_variable wake_;  // posted input or a stop, for run()'s wait
  bool stopAsked_ = false;        // under postedMutex_
  bool running_ = false;          // in run(): posted input is taken a pass's budget at a time
  bool tookInput_ = false;        // a key or touch was taken since run() last looked
};

}  // namespace embed
