#include "engine/sdl/platform.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/log.h"
#include "engine/stage.h"

namespace engine::sdl {

namespace {

int keyCodeOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT: return keycode::left;
    case SDLK_RIGHT: return keycode::right;
    case SDLK_UP: return keycode::up;
    case SDLK_DOWN: return keycode::down;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keycode::enter;
    case SDLK_BACKSPACE: return keycode::backspace;
    case SDLK_ESCAPE: return keycode::escape;
    case SDLK_x: return keycode::x;
    case SDLK_y: return keycode::y;
    default: return keycode::other;
  }
}

GamepadButton buttonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::a;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::b;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::x;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::y;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::dpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::dpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::dpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::dpadRight;
    default: return GamepadButton::other;
  }
}

// The GL renderer string of the context the renderer just made current, or "" without one.
std::string glRendererString() {
  if (SDL_GL_GetCurrentContext() == nullptr) return "";
  // glGetString(GL_RENDERER), found at run time: the program does not link GL itself.
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return "";
  const unsigned char* text = getString(kGlRenderer);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// SDL's software renderer, by its index: SDL_RENDER_DRIVER would otherwise have SDL make the
// renderer it names whatever the flags ask.
SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string_view(info.name) == "software") {
      return SDL_CreateRenderer(window, i, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
  }
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

// Platforms alive: the last one takes the key-repeat filter away.
std::atomic<int> platformsOpen{0};

}  // namespace

bool isSoftwareRasteriser(std::string_view glRenderer) {
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const std::string_view word : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

RendererChoice chooseRenderer(RendererMode mode, std::string_view acceleratedName, std::string_view glRenderer) {
  if (mode == RendererMode::software) return {true, "software asked for"};
  if (acceleratedName.empty() || acceleratedName == "software") return {true, "no GPU renderer could be made"};
  if (mode == RendererMode::gpu) return {false, "GPU renderer asked for"};
  if (isSoftwareRasteriser(acceleratedName)) return {true, std::string(acceleratedName) + " draws on the CPU"};
  if (isSoftwareRasteriser(glRenderer)) {
    return {true, "the GPU renderer draws on the CPU (" + std::string(glRenderer) + "): the window's framebuffer costs less"};
  }
  return {false, "a GPU draws"};
}

// Headless, no window system wakes SDL's wait for events, so SDL would poll its queue every
// millisecond. Input there is only what threads of this program push (SDL_PushEvent, or a quit
// on a signal); a watch on pushed events wakes the wait instead, and an idle wait costs nothing.
struct Platform::HeadlessWaiter {
  std::mutex mutex;
  std::condition_variable pushed;
  // Guarded by the mutex, and left set until a wait takes it. A push that comes after
  // Platform::wait has looked at the queue but before the sleep starts is therefore not lost.
  bool wasPushed = false;

  HeadlessWaiter() { SDL_AddEventWatch(&HeadlessWaiter::onPush, this); }
  ~HeadlessWaiter() { SDL_DelEventWatch(&HeadlessWaiter::onPush, this); }
  HeadlessWaiter(const HeadlessWaiter&) = delete;
  HeadlessWaiter& operator=(const HeadlessWaiter&) = delete;

  // On the pushing thread, just before SDL queues the event.
  static int onPush(void* self, SDL_Event* event) {
    if (event->type == SDL_POLLSENTINEL) return 0;  // SDL's own marker of every poll
    auto* waiter = static_cast<HeadlessWaiter*>(self);
    {
      std::lock_guard lock(waiter->mutex);
      waiter->wasPushed = true;
    }
    waiter->pushed.notify_one();
    // SDL ignores what a watch returns, so 0 does not drop the event.
    return 0;
  }

  void wait(int ms) {
    bool woken = false;
    {
      std::unique_lock lock(mutex);
      // Returns at once if a push came earlier, sleeps on after a spurious wake-up, and gives
      // false when the time runs out with no push.
      woken = pushed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return wasPushed; });
      // One flag stands for any number of pushes, which is enough because the caller then drains
      // the whole queue.
      wasPushed = false;
    }
    // The watch runs just before the event enters the queue: give the pushing thread a moment.
    for (int i = 0; woken && i < 40 && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_FALSE; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(25));
    }
  }
};

Platform::Platform(const PlatformOptions& options) : headless_(options.headless) {
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // the main loop paces itself
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (headless_) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // The software renderer keeps the window's pixels in plain memory (shared with an X server)
  // and updates only what changed, not through a GPU texture behind it that shows the whole
  // window each time. SDL settles this when a renderer first takes the window's surface, so
  // before any renderer is made (SDL_RENDER_DRIVER may make the first one a software one).
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("video cannot start (try --headless): ") + SDL_GetError());
  }
  subsystems_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  // A headless run is driven by a program, not by gamepads.
  if (!headless_) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
      subsystems_ |= SDL_INIT_GAMECONTROLLER;
    } else {
      log::warn("game controllers unavailable: ", SDL_GetError());
    }
  }

  if (options.window != nullptr) {
    window_ = options.window;
    ownsWindow_ = false;
    renderer_ = SDL_GetRenderer(window_);
    ownsRenderer_ = renderer_ == nullptr;
  } else {
    Uint32 windowFlags = headless_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    if (options.fullscreen && !headless_) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, options.windowWidth),
                               std::max(1, options.windowHeight), windowFlags);
  }
  if (window_ == nullptr) {
    const std::string error = SDL_GetError();
    SDL_QuitSubSystem(subsystems_);
    throw std::runtime_error("window cannot open: " + error);
  }
  if (renderer_ != nullptr) {
    log::info("renderer: the caller's ", rendererName());
  } else if (headless_) {
    renderer_ = createSoftwareRenderer(window_);
  } else {
    openWindowRenderer(options.renderer);
  }
  if (renderer_ == nullptr) {
    const std::string error = SDL_GetError();
    if (ownsWindow_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(subsystems_);
    throw std::runtime_error("renderer cannot start: " + error);
  }
  if (headless_) {
    headlessWaiter_ = std::make_unique<HeadlessWaiter>();
    log::info("renderer: software (headless)");
  }
  if (ownsWindow_) {
    ++platformsOpen;
    SDL_SetEventFilter(&Platform::dropKeyRepeats, nullptr);
  }
}

void Platform::openWindowRenderer(RendererMode mode) {
  std::string accelerated, gl;
  if (mode != RendererMode::software) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ != nullptr) {
      accelerated = rendererName();
      gl = glRendererString();
    } else {
      log::info("no accelerated renderer: ", SDL_GetError());
    }
  }
  const RendererChoice choice = chooseRenderer(mode, accelerated, gl);
  if (choice.software) {
    if (renderer_ != nullptr && accelerated != "software") {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
    if (renderer_ == nullptr) renderer_ = createSoftwareRenderer(window_);
    if (renderer_ != nullptr) log::info("renderer: software with the window's framebuffer: ", choice.reason);
  } else {
    log::info("renderer: ", accelerated, gl.empty() ? "" : " (" + gl + ")", ": ", choice.reason);
  }
}

int Platform::dropKeyRepeats(void*, SDL_Event* event) {
  return event->type == SDL_KEYDOWN && event->key.repeat != 0 ? 0 : 1;
}

Platform::~Platform() {
  if (ownsWindow_ && --platformsOpen == 0) SDL_SetEventFilter(nullptr, nullptr);
  headlessWaiter_.reset();
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  if (renderer_ != nullptr && ownsRenderer_) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr && ownsWindow_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(subsystems_);
}

void Platform::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

std::string Platform::rendererName() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return "unknown";
  return info.name;
}

// Worked out from the current output size at every call, so a resize leaves nothing stale.
Letterbox Platform::letterbox() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return Letterbox::fit(w, h, Stage::kWidth, Stage::kHeight);
}

Point Platform::toCanvas(int windowX, int windowY) const {
  // Mouse positions are in window points; the letterbox is in output pixels (they differ on high-DPI screens).
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  // With a window 800 points wide and an output of 1600 pixels, sx is 2 and a mouse x of 100
  // becomes 200. A window size of 0 would divide by zero, so the scale is then 1.
  const double sx = ww > 0 ? static_cast<double>(ow) / ww : 1.0;
  const double sy = wh > 0 ? static_cast<double>(oh) / wh : 1.0;
  return letterbox().toCanvas(windowX * sx, windowY * sy);
}

void Platform::openController(int deviceIndex, std::vector<InputEvent>& out) {
  if (SDL_IsGameController(deviceIndex) == SDL_FALSE) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) {
    log::debug("game controller cannot open: ", SDL_GetError());
    return;
  }
  // A device index shifts as gamepads come and go. The instance id stays with the connection and
  // is what later button, axis and removal events carry, so it is the key of the map.
  const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (controllers_.contains(id)) {
    SDL_GameControllerClose(controller);  // already open: drop the extra reference
    return;
  }
  controllers_[id] = controller;
  const char* name = SDL_GameControllerName(controller);
  out.emplace_back(GamepadDeviceInput{id, name != nullptr ? name : "", true});
}

std::vector<InputEvent> Platform::poll() {
  std::vector<InputEvent> out;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) convert(event, out);
  return out;
}

std::vector<InputEvent> Platform::wait(double timeoutMs) {
  // Whole milliseconds, rounded up: a wait that ends early would wake for nothing.
  const int ms = static_cast<int>(std::ceil(std::clamp(timeoutMs, 0.0, 1e6)));
  if (ms <= 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return poll();
  if (headlessWaiter_) {
    headlessWaiter_->wait(ms);
    return poll();
  }
  std::vector<InputEvent> out;
  SDL_Event event;
  // This call already takes the first event out of the queue, so it is converted before the rest.
  // On a timeout the list stays empty.
  if (SDL_WaitEventTimeout(&event, ms) != 0) {
    convert(event, out);
    // SDL has just read the system's events: the rest are in its queue, no need to read again.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) convert(event, out);
  }
  return out;
}

void Platform::convert(const SDL_Event& event, std::vector<InputEvent>& out) {
  switch (event.type) {
    case SDL_QUIT:
      out.emplace_back(QuitInput{});
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.emplace_back(KeyboardInput{keyCodeOf(event.key.keysym.sym), event.type == SDL_KEYDOWN, event.key.repeat != 0});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT) break;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      // With this test a press and its end alternate in the output.
      if (down == pointerDown_) break;  // a release without a press, or a second press
      pointerDown_ = down;
      const Point p = toCanvas(event.button.x, event.button.y);
      out.emplace_back(PointerInput{down ? TouchPhase::began : TouchPhase::ended, p.x, p.y});
      break;
    }
    case SDL_MOUSEMOTION:
      if (pointerDown_) {
        const Point p = toCanvas(event.motion.x, event.motion.y);
        out.emplace_back(PointerInput{TouchPhase::moved, p.x, p.y});
      }
      break;
    // Here the event's number is a device index, while in the removal event below it is an
    // instance id.
    case SDL_CONTROLLERDEVICEADDED:
      openController(event.cdevice.which, out);
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = controllers_.find(event.cdevice.which);
      if (it == controllers_.end()) break;
      const char* name = SDL_GameControllerName(it->second);
      // The name belongs to the open controller and the id to the map entry, so the event is built
      // before either goes.
      out.emplace_back(GamepadDeviceInput{it->first, name != nullptr ? name : "", false});
      SDL_GameControllerClose(it->second);
      controllers_.erase(it);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      out.emplace_back(GamepadButtonInput{event.cbutton.which, buttonOf(event.cbutton.button), event.type == SDL_CONTROLLERBUTTONDOWN});
      break;
    case SDL_CONTROLLERAXISMOTION: {
      const auto axis = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX   ? GamepadAxis::leftX
                        : event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY ? GamepadAxis::leftY
                                                                        : GamepadAxis::other;
      if (axis == GamepadAxis::other) break;  // triggers and the right stick are not used
      // The axis runs from -32768 to 32767, so its lowest value divides to just under -1 and is
      // clamped.
      out.emplace_back(GamepadAxisInput{event.caxis.which, axis, std::clamp(event.caxis.value / 32767.0, -1.0, 1.0)});
      break;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          windowChanged_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The release may never reach a window without focus, so the press is cancelled here. If
          // the release does arrive later, the test on pointerDown_ drops it. The position 0, 0 is
          // not where the pointer was.
          if (pointerDown_) {
            pointerDown_ = false;
            out.emplace_back(PointerInput{TouchPhase::cancelled, 0, 0});
          }
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      // The render targets still exist but their contents are gone, whereas after a device reset
      // the textures themselves must be made again.
      targetsLost_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      deviceLost_ = true;
      break;
    default:
      break;
  }
}

// Reading a flag clears it, so several events between two calls give a single true, and a second
// reader would get false.
bool Platform::takeWindowChanged() { return std::exchange(windowChanged_, false); }
bool Platform::takeTargetsLost() { return std::exchange(targetsLost_, false); }
bool Platform::takeDeviceLost() { return std::exchange(deviceLost_, false); }

double Platform::nowMs() const {
  // The counter's frequency is fixed while the system runs, so the factor is computed once; at 10
  // MHz it is 0.0001. The counter starts at an arbitrary point, so only differences between two
  // results mean anything.
  static const double msPerCount = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
  return static_cast<double>(SDL_GetPerformanceCounter()) * msPerCount;
}

}  // namespace engine::sdl
