// The box draws with the GPU: the same screens drawn by SDL's OpenGL and OpenGL ES 2 render
// drivers look as the software renderer draws them. A GPU filters, blends and rasterises in its
// own way (texel centres, rounding of blends, antialiased edges), so the pictures are compared
// within a tolerance, not pixel for pixel: the peak signal-to-noise ratio over the whole canvas,
// and how many pixels differ by more than a few levels in some channel. A texture drawn at the
// wrong place or size, a missing blend or a wrong colour order fails both.
//
// The GL context comes from SDL's offscreen video driver over EGL (Mesa's software GL needs no
// display), or from a window under the X display DISPLAY names. Where neither gives one, the test
// is skipped with the reason (or fails, with GC_REQUIRE_GL set, as in CI). With GC_GL_SHOTS=<folder> the test saves every screen as drawn by
// each renderer, and a picture of their differences (amplified 4 times).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "engine/sdl/images.h"
#include "engine/sdl/renderer.h"
#include "host/remote_keys.h"
#include "support/pinned_libraries.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::sdl::Pixels;

// What the GPU drivers draw may differ from the software canvas by this much at most: the whole
// canvas no worse than kMinPsnr, and no more than kMaxOffShare of its pixels off by more than
// kOffLevels in a channel. Measured on Mesa's software GL (llvmpipe), both drivers: 48 to 51 dB,
// no channel anywhere off by more than 8 levels; the differences are the rounding of blends over
// the translucent bands and glyphs. A poster a pixel off or a fade not applied costs far more.
constexpr double kMinPsnr = 44.0;
constexpr int kOffLevels = 12;
constexpr double kMaxOffShare = 0.001;

// How far two pictures of the same size are apart.
struct Difference {
  double psnr = 0;      // dB over the red, green and blue channels; infinite when equal
  double offShare = 0;  // the share of pixels off by more than kOffLevels in some channel
  int largest = 0;      // the largest channel difference anywhere
};

int channelDifference(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift : {0, 8, 16}) most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

Difference compare(const Pixels& a, const Pixels& b) {
  Difference d;
  double squares = 0;
  size_t off = 0;
  for (size_t i = 0; i < a.argb.size(); ++i) {
    const uint32_t p = a.argb[i], q = b.argb[i];
    for (int shift : {0, 8, 16}) {
      const double e = static_cast<double>((p >> shift) & 0xFF) - static_cast<double>((q >> shift) & 0xFF);
      squares += e * e;
    }
    const int most = channelDifference(p, q);
    d.largest = std::max(d.largest, most);
    if (most > kOffLevels) ++off;
  }
  const double mse = squares / (3.0 * static_cast<double>(a.argb.size()));
  d.psnr = mse == 0 ? INFINITY : 10.0 * std::log10(255.0 * 255.0 / mse);
  d.offShare = static_cast<double>(off) / static_cast<double>(a.argb.size());
  return d;
}

void savePng(const fs::path& path, const Pixels& pixels) {
  std::vector<uint8_t> rgba;
  rgba.reserve(pixels.argb.size() * 4);
  for (uint32_t p : pixels.argb) rgba.insert(rgba.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255});
  engine::sdl::writePng(path, pixels.width, pixels.height, rgba);
}

Pixels differencePicture(const Pixels& a, const Pixels& b) {
  Pixels out{a.width, a.height, std::vector<uint32_t>(a.argb.size())};
  for (size_t i = 0; i < a.argb.size(); ++i) {
    const auto level = static_cast<uint32_t>(std::min(255, 4 * channelDifference(a.argb[i], b.argb[i])));
    out.argb[i] = 0xFF000000u | level << 16 | level << 8 | level;
  }
  return out;
}

// The screens compared, as a viewer reaches them with the remote from the start.
const char* const kScreens[] = {"main", "detail", "game-manager"};

// A run of the desktop program on the manual clock against the demo host, drawn by the named
// render driver ("software" as the headless program draws; a GPU driver in a window of the
// video driver), taken to each screen in turn.
class ProgramRun {
 public:
  ProgramRun(const std::string& renderDriver, const std::string& videoDriver) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, videoDriver.c_str(), SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, renderDriver.c_str(), SDL_HINT_OVERRIDE);
    app::Options options = app::manualRunOptions("EN", state_.path().string(), documents_.path().string());
    // Headless the platform draws in software; a window of its own asks SDL for the driver above,
    // and keeps it though it rasterises on the CPU (Mesa's software GL).
    options.headless = renderDriver == "software";
    if (!options.headless) options.renderer = app::Options::Renderer::gpu;
    app_ = std::make_unique<app::App>(options);
  }

  // The render driver SDL gave the program's window.
  std::string driver() const {
    if (app_->canvasRenderer().scaledCopies() != nullptr) return "software";
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_Renderer* renderer = window != nullptr ? SDL_GetRenderer(window) : nullptr;
    SDL_RendererInfo info;
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) return "unknown";
    return info.name;
  }

  // Every screen of kScreens, its whole canvas drawn afresh once its images are in.
  std::map<std::string, Pixels> walk() {
    std::map<std::string, Pixels> shots;
    advance(4000);  // the splash, the login and the main screen's first answers
    press("down");  // a tile focused: zoomed, lit and mirrored
    shots["main"] = take();
    press("enter", 1000);  // the detail and its record, before its video preview starts
    shots["detail"] = take();
    press("back", 900);
    press("up");
    press("left", 1200);  // the tab strip's my-games page
    press("down");
    for (int i = 0; i < 3; ++i) press("right");  // the game manager's button
    press("enter", 1500);
    shots["game-manager"] = take();
    return shots;
  }

 private:
  void advance(engine::Millis ms) {
    std::vector<host::stdio::FrameTime> frames;
    app_->advanceDrawing(ms, frames);
  }
  void press(const char* key, engine::Millis settle = 700) {
    app_->key(*host::remoteKeyNamed(key));
    advance(settle);
  }
  Pixels take() {
    app_->drawFrame();  // and the images it asks for
    advance(500);       // their fade-in
    app_->images().finishPending();
    app_->canvasRenderer().drawCanvas(app_->stage());
    return app_->canvasRenderer().readCanvas();
  }

  testing_support::ScratchFolder state_, documents_;
  std::unique_ptr<app::App> app_;
};

// Why SDL gives no renderer of the driver in a window of the video driver; nothing if it does.
std::optional<std::string> unavailable(const std::string& renderDriver, const std::string& videoDriver) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, videoDriver.c_str(), SDL_HINT_OVERRIDE);
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, renderDriver.c_str(), SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no ") + videoDriver + " video: " + SDL_GetError();
  std::optional<std::string> reason;
  SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
  SDL_RendererInfo info;
  if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) {
    reason = std::string("no ") + renderDriver + " renderer under " + videoDriver + " video: " + SDL_GetError();
  } else if (renderDriver != info.name) {
    reason = std::string("SDL gave ") + info.name + " for " + renderDriver + " under " + videoDriver;
  } else {
    testing_support::pinLoadedLibraries();  // the GL driver among them
  }
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return reason;
}

class GpuRendererTest : public testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { software_ = ProgramRun("software", "offscreen").walk(); }
  static void TearDownTestSuite() { software_.clear(); }
  static std::map<std::string, Pixels> software_;
};

std::map<std::string, Pixels> GpuRendererTest::software_;

TEST_P(GpuRendererTest, TheScreensLookAsTheSoftwareRendererDrawsThem) {
  const std::string driver = GetParam();
  // Offscreen first (EGL, no display), else a window on the X display if there is one.
  std::string video = "offscreen";
  std::optional<std::string> reason = unavailable(driver, video);
  if (reason && std::getenv("DISPLAY") != nullptr) {
    video = "x11";
    if (auto x11 = unavailable(driver, video)) reason = *reason + "; " + *x11;
    else reason.reset();
  }
  if (reason) {
    // CI installs Mesa: there a missing context is a fault of the set-up, not a reason to skip.
    if (std::getenv("GC_REQUIRE_GL") != nullptr) FAIL() << *reason << " (GC_REQUIRE_GL is set)";
    GTEST_SKIP() << *reason;
  }

  ProgramRun run(driver, video);
  ASSERT_EQ(run.driver(), driver);
  const auto gpu = run.walk();
  const char* shots = std::getenv("GC_GL_SHOTS");
  for (const char* screen : kScreens) {
    SCOPED_TRACE(screen);
    const Pixels& want = software_.at(screen);
    const Pixels& got = gpu.at(screen);
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    const Difference d = compare(got, want);
    std::printf("[ %s ] %-12s %5.1f dB, %.3f %% of pixels off by more than %d levels, largest difference %d\n", driver.c_str(),
                screen, d.psnr, 100.0 * d.offShare, kOffLevels, d.largest);
    EXPECT_GE(d.psnr, kMinPsnr);
    EXPECT_LE(d.offShare, kMaxOffShare);
    if (shots != nullptr) {
      const fs::path folder(shots);
      fs::create_directories(folder);
      savePng(folder / (std::string(screen) + "-software.png"), want);
      savePng(folder / (std::string(screen) + "-" + driver + ".png"), got);
      savePng(folder / (std::string(screen) + "-" + driver + "-difference.png"), differencePicture(got, want));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, GpuRendererTest, testing::Values("opengl", "opengles2"),
                         [](const testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

}  // namespace
