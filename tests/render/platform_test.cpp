#include "engine/sdl/platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <variant>

namespace {

void pushKey(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

}  // namespace

// Headless, nothing of a window system ends SDL's wait: a key pushed by another thread must.
// The wait's timeout is longer than the test's own, so a wait that only ends on time fails.
TEST(PlatformWait, AKeyPushedFromAnotherThreadEndsAHeadlessWaitAtOnce) {
  engine::sdl::Platform platform({.headless = true});
  for (int round = 0; round < 3; ++round) {
    std::thread pusher([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // most likely while the wait below runs
      pushKey(SDLK_RIGHT);
    });
    const auto inputs = platform.wait(120'000);
    pusher.join();
    int keys = 0;
    for (const auto& input : inputs) {
      if (const auto* key = std::get_if<engine::KeyboardInput>(&input)) {
        ++keys;
        EXPECT_EQ(key->code, engine::keycode::right);
        EXPECT_TRUE(key->down);
      }
    }
    EXPECT_EQ(keys, 1) << "round " << round;
  }
}
