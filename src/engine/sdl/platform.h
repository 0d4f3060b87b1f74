#pragma once
// The window, the graphics renderer and the input of the desktop program, from SDL: keyboard,
// mouse (as touches on the canvas), game controllers with hot-plug, resize and quit. Headless,
// it uses SDL's offscreen video driver and the software renderer.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/letterbox.h"

struct SDL_Window;
struct SDL_Renderer;
typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

namespace engine::sdl {

struct PlatformOptions {
  bool headless = false;
  bool fullscreen = false;
  int windowWidth = 1280, windowHeight = 720;
  std::string title = "Game centre";
  // A window the caller made and keeps: drawn in (with its renderer, if it has one), never closed.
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
  // mouse move without a press) ends the wait with nothing to return.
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
