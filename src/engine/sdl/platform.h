#pragma once
// The window, the graphics renderer and the input of the desktop program, from SDL: keyboard,
// mouse (as touches on the canvas), game controllers with hot-plug, resize and quit. Headless,
// it uses SDL's offscreen video driver and the software renderer. In a window it uses the GPU
// renderer SDL offers, unless that one rasterises in software itself: then SDL's software
// renderer, which shows the window through the window system's shared-memory framebuffer, costs
// far less (it updates only the changed parts of the window).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/letterbox.h"

struct SDL_Window;
struct SDL_Renderer;
typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

namespace engine::sdl {

// Which renderer draws in a window: the cheaper one (automatic), or the one asked for.
enum class RendererMode { automatic, software, gpu };

struct RendererChoice {
  bool software = false;  // SDL's software renderer with the window's framebuffer, else the GPU renderer
  std::string reason;     // for the log
};

// Whether a GL renderer's name (GL_RENDERER) is a rasteriser that runs on the CPU.
bool isSoftwareRasteriser(std::string_view glRenderer);
// The renderer to draw with, from the accelerated renderer SDL made ("" when it made none) and
// its GL renderer string ("" when it has none).
RendererChoice chooseRenderer(RendererMode mode, std::string_view acceleratedName, std::string_view glRenderer);

struct PlatformOptions {
  bool headless = false;
  bool fullscreen = false;
  int windowWidth = 1280, windowHeight = 720;
  std::string title = "Game centre";
  RendererMode renderer = RendererMode::automatic;  // headless always draws in software
  // A window the caller made and keeps: drawn in (with its renderer, if it has one), never closed;
  // its events stay the caller's (no filter is put on them).
  SDL_Window* window = nullptr;
};

class Platform {
 public:
  // Starts SDL and opens the window and renderer; throws std::runtime_error when it cannot.
  explicit Platform(const PlatformOptions& options);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Takes every pending event, converted; window events are kept as flags below.
  std::vector<InputEvent> poll();
  // Waits until an event arrives or timeoutMs passes (not at all when one is pending), then
  // takes every pending event as poll() does. An event that is no input (a window event, a
  // mouse move without a press) ends the wait with nothing to return. The keyboard's own
  // auto-repeat never arrives at all (the UI repeats held keys on its own clock): those events
  // are dropped before they enter SDL's queue, so they neither end a wait nor draw a frame.
  std::vector<InputEvent> wait(double timeoutMs);
  // True once since the window was resized, exposed or shown.
  bool takeWindowChanged();
  // True once since the renderer lost its target contents (redraw) or its whole device (reload).
  bool takeTargetsLost();
  bool takeDeviceLost();

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  bool isHeadless() const { return headless_; }
  // Sets the window's title (shown by the desktop, and nowhere when headless).
  void setTitle(const std::string& title);
  // The name of the renderer in use ("software", "opengl", ...).
  std::string rendererName() const;
  // Where the canvas sits in the window now.
  Letterbox letterbox() const;

  // Real time in milliseconds (fractional), for pacing the main loop only.
  double nowMs() const;
 private:
  struct HeadlessWaiter;
  void convert(const SDL_Event& event, std::vector<InputEvent>& out);
  Point toCanvas(int windowX, int windowY) const;
  void openController(int deviceIndex, std::vector<InputEvent>& out);
  // Opens the renderer of a window as the mode asks, logging which and why.
  void openWindowRenderer(RendererMode mode);
  static int dropKeyRepeats(void* self, SDL_Event* event);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  uint32_t subsystems_ = 0;
  bool headless_ = false;
  bool ownsWindow_ = true;
  bool ownsRenderer_ = true;
  bool windowChanged_ = true;
  bool targetsLost_ = false;
  bool deviceLost_ = false;
  bool pointerDown_ = false;
  std::map<int, SDL_GameController*> controllers_;  // by joystick instance id
  std::unique_ptr<HeadlessWaiter> headlessWaiter_;  // headless only
};

}  // namespace engine::sdl
