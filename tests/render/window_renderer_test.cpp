// What the platform draws a window with, and the keyboard's own auto-repeat kept out of the
// main loop's wait.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <variant>

#include "engine/sdl/platform.h"

using engine::sdl::chooseRenderer;
using engine::sdl::RendererMode;

namespace {

// The accelerated renderer SDL made and its GL renderer string -> software or not, per mode.
TEST(RendererChoice, TakesTheSoftwareRendererWhenTheGpuRendererRasterisesOnTheCpu) {
  struct Case {
    RendererMode mode;
    const char* accelerated;
    const char* gl;
    bool software;
  };
  const Case cases[] = {
      {RendererMode::automatic, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {RendererMode::automatic, "opengles2", "softpipe", true},
      {RendererMode::automatic, "opengl", "Mesa X11 swrast", true},
      {RendererMode::automatic, "opengl", "Software Rasterizer", true},
      {RendererMode::automatic, "opengl", "LLVMPIPE", true},
      {RendererMode::automatic, "software", "", true},
      {RendererMode::automatic, "", "", true},  // no accelerated renderer at all
      {RendererMode::automatic, "opengl", "Mali-G52 MC2", false},
      {RendererMode::automatic, "opengles2", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {RendererMode::automatic, "direct3d", "", false},
      {RendererMode::gpu, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", false},
      {RendererMode::gpu, "", "", true},  // asked for, but none could be made
      {RendererMode::gpu, "software", "", true},  // SDL_RENDER_DRIVER=software makes the first one software
      {RendererMode::software, "opengl", "Mali-G52 MC2", true},
  };
  for (const Case& c : cases) {
    const auto choice = chooseRenderer(c.mode, c.accelerated, c.gl);
    EXPECT_EQ(choice.software, c.software) << static_cast<int>(c.mode) << " " << c.accelerated << " / " << c.gl;
    EXPECT_FALSE(choice.reason.empty());
  }
}

// A window opened with SDL_RENDER_DRIVER set, which has SDL make the renderer it names first.
std::unique_ptr<engine::sdl::Platform> openWith(const char* driver, engine::sdl::RendererMode mode, std::string& error) {
  setenv("SDL_RENDER_DRIVER", driver, 1);
  std::unique_ptr<engine::sdl::Platform> platform;
  try {
    platform = std::make_unique<engine::sdl::Platform>(
        engine::sdl::PlatformOptions{.headless = false, .windowWidth = 320, .windowHeight = 180, .renderer = mode});
  } catch (const std::exception& e) {
    error = e.what();
  }
  unsetenv("SDL_RENDER_DRIVER");
  return platform;
}

// The software renderer's window stays the window system's own framebuffer, never a GPU texture
// that SDL would show the whole window through at each update, even when SDL_RENDER_DRIVER has
// SDL make the software renderer first (SDL keeps such a texture as the window's data below).
// Asked for, the software renderer is the one made whatever SDL_RENDER_DRIVER names.
TEST(WindowRenderer, TheSoftwareRenderersWindowIsTheFramebufferItselfWhateverSdlRenderDriverSays) {
  std::string error;
  auto platform = openWith("software", RendererMode::automatic, error);
  if (!platform) GTEST_SKIP() << "no window: " << error;
  ASSERT_EQ(platform->rendererName(), "software");
  ASSERT_NE(SDL_GetWindowSurface(platform->window()), nullptr);
  EXPECT_EQ(SDL_GetWindowData(platform->window(), "_SDL_WindowTextureData"), nullptr);
  platform.reset();

  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) != 0 || std::string(info.name) == "software") continue;
    auto asked = openWith(info.name, RendererMode::software, error);
    ASSERT_TRUE(asked) << error;
    EXPECT_EQ(asked->rendererName(), "software") << "SDL_RENDER_DRIVER=" << info.name;
  }
}

SDL_Event keyEvent(Uint32 type, SDL_Keycode key, bool repeat) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = key;
  return e;
}

// A held key: SDL's auto-repeat presses never reach SDL's queue, so the main loop neither wakes
// nor draws for them; the press and the release do.
TEST(PlatformKeys, TheKeyboardsAutoRepeatNeitherArrivesNorEndsAWait) {
  engine::sdl::Platform platform({.headless = true});
  for (int i = 0; i < 3; ++i) {
    SDL_Event repeat = keyEvent(SDL_KEYDOWN, SDLK_DOWN, true);
    SDL_PushEvent(&repeat);
  }
  EXPECT_EQ(SDL_HasEvent(SDL_KEYDOWN), SDL_FALSE);
  EXPECT_TRUE(platform.poll().empty());

  // Held for a while from another thread, as the keyboard delivers it: the wait ends for the
  // press and for the release alone.
  std::thread keyboard([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SDL_Event press = keyEvent(SDL_KEYDOWN, SDLK_DOWN, false);
    SDL_PushEvent(&press);
    for (int i = 0; i < 6; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      SDL_Event repeat = keyEvent(SDL_KEYDOWN, SDLK_DOWN, true);
      SDL_PushEvent(&repeat);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SDL_Event release = keyEvent(SDL_KEYUP, SDLK_DOWN, false);
    SDL_PushEvent(&release);
  });
  int wakes = 0, presses = 0, repeats = 0;
  bool released = false;
  while (!released && wakes < 20) {
    const auto inputs = platform.wait(120'000);
    ++wakes;
    for (const auto& input : inputs) {
      const auto* key = std::get_if<engine::KeyboardInput>(&input);
      if (key == nullptr) continue;
      repeats += key->repeat;
      presses += key->down && !key->repeat;
      released |= !key->down;
    }
  }
  keyboard.join();
  EXPECT_TRUE(released);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(repeats, 0);
  EXPECT_LE(wakes, 2) << "the wait ended for the auto-repeat";
}

}  // namespace
