// Showing the canvas in the window. With the software renderer only the window pixels that a
// frame's rectangles reach are brought up to date: the window must then hold the very pixels a
// whole present gives, in a window of the canvas's size and in letterboxed, scaled ones. One scene
// in two backends, one drawing only what changed, the other the whole canvas and the whole window
// every frame, the same changes to both, the windows compared pixel for pixel after each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/letterbox.h"
#include "render/backend_fixture.h"
#include "support/pinned_libraries.h"

using engine::Color;
using engine::Container;
using engine::Folder;
using engine::Group;
using engine::Image;
using engine::ImageSource;
using engine::PixelRect;
using engine::Rect;
using engine::Text;
using engine::sdl::windowRectOf;
using render_testing::ScratchFolder;

namespace {

// A picture with detail everywhere, so that a window pixel left stale or blended from the wrong
// place shows.
std::vector<uint8_t> pattern(int width, int height) {
  std::vector<uint8_t> px;
  px.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      px.insert(px.end(), {static_cast<uint8_t>((x * 7) ^ (y * 3)), static_cast<uint8_t>(y * 5 + x / 3), static_cast<uint8_t>(x * y), 255});
    }
  }
  return px;
}

// The drawing backend on a window of its own: headless (the software renderer on the offscreen
// driver's framebuffer), or a window with the renderer the options ask for.
using Screen = render_testing::Backend;

// What the changes reach in one copy of the scene.
struct Scene {
  Image* wall = nullptr;       // over the whole canvas and its bands
  Rect* corner = nullptr;      // at the canvas's top-left corner
  Rect* edge = nullptr;        // on its bottom-right corner
  Rect* mover = nullptr;       // a small fill moved by a pixel or two
  Group* tile = nullptr;       // a rounded poster with an outline, zoomed and moved
  Text* caption = nullptr;     // scrolls in its box
  Rect* footer = nullptr;      // in the band below the canvas, on screens taller than 16:9
};

Scene build(engine::Stage& stage) {
  Scene s;
  Group& root = stage.root();
  // The wall covers the bands of a taller screen too.
  s.wall = root.add<Image>(ImageSource{Folder::assets, "wall.png", 0}, 1920, 1440);
  s.wall->setPosition(960, 540);
  auto fill = [&](double x, double y, double w, double h, Color c) {
    auto* r = root.add<Rect>(w, h);
    r->setFill(c);
    r->setAnchor(0, 0);
    r->setPosition(x, y);
    return r;
  };
  s.corner = fill(0, 0, 7, 5, {1, 1, 0, 1});
  s.edge = fill(1913, 1075, 7, 5, {0, 1, 1, 1});
  s.mover = fill(600, 333, 3, 2, {1, 0, 0, 1});
  s.tile = root.add<Group>();
  s.tile->setPosition(1200, 500);
  auto* glow = s.tile->add<Rect>(204, 294, 18);
  glow->setFill({0, 0, 0, 0});
  glow->setStroke({0.2f, 0.7f, 1, 0.6f}, 5);
  auto* poster = s.tile->add<Image>(ImageSource{Folder::assets, "poster.png", 0}, 180, 270);
  poster->setCornerRadius(14);
  auto* box = s.tile->add<Container>(180, 40);
  box->setY(110);
  s.caption = box->add<Text>("A caption that scrolls along its box 游戏", engine::TextStyle{24});
  s.caption->setAnchor(0, 0.5);
  s.caption->setX(-84);
  s.footer = fill(100, 1150, 300, 40, {0.3f, 0.9f, 0.3f, 0.8f});
  return s;
}

using Change = std::function<void(Scene&)>;

// The changes, each followed by a frame: small ones the partial present shows, a large one that
// draws the whole canvas, and an exposure of the window.
const std::vector<std::pair<std::string, Change>>& changes() {
  static const std::vector<std::pair<std::string, Change>> list{
      {"a pixel's move", [](Scene& s) { s.mover->setX(601); }},
      {"two pixels down", [](Scene& s) { s.mover->setY(335); }},
      {"the corner recoloured", [](Scene& s) { s.corner->setFill({0, 0, 1, 1}); }},
      {"the far corner recoloured", [](Scene& s) { s.edge->setFill({1, 0, 1, 1}); }},
      {"the caption scrolls", [](Scene& s) { s.caption->setX(-91.4); }},
      {"the caption scrolls on", [](Scene& s) { s.caption->setX(-99.7); }},
      {"the tile zooms", [](Scene& s) { s.tile->setScale(1.1); }},
      {"the tile moves a third of a pixel", [](Scene& s) { s.tile->setX(1200.33); }},
      {"the footer moves", [](Scene& s) { s.footer->setX(131); }},
      {"the tile is hidden", [](Scene& s) { s.tile->setVisible(false); }},
      {"everything moves", [](Scene& s) { s.wall->setX(957); }},
      {"the tile is shown", [](Scene& s) { s.tile->setVisible(true); }},
      {"the mover goes to the corner", [](Scene& s) { s.mover->setPosition(0, 1078); }},
  };
  return list;
}

class WindowPresentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::sdl::writePng(assets.path() / "wall.png", 480, 360, pattern(480, 360)));
    ASSERT_TRUE(engine::sdl::writePng(assets.path() / "poster.png", 60, 90, pattern(60, 90)));
  }

  // Two screens of the options: one presents what changed, the other draws and presents
  // everything each frame (dirty regions off, the window exposed).
  void open(const engine::sdl::PlatformOptions& options) {
    changed = std::make_unique<Screen>(options, assets.path());
    whole = std::make_unique<Screen>(options, assets.path());
    whole->renderer.setDirtyRegions(false);
    for (Screen* s : {changed.get(), whole.get()}) {
      s->stage.setScreen(s->renderer.screenArea());
      scenes.push_back(build(s->stage));
      s->images.finishPending();
    }
  }

  // Runs both through the changes, comparing the windows after each frame. With `partial`, the
  // changed screen's presents must also have been partial for the small changes.
  void compareThroughChanges(bool partial) {
    frame("the first frame");
    for (const auto& [what, apply] : changes()) {
      apply(scenes[0]);
      apply(scenes[1]);
      frame(what);
      if (HasFailure()) return;
      if (partial && what == "a pixel's move") {
        const auto w = changed->renderer.readWindow();
        EXPECT_LT(changed->renderer.stats().pixelsPresented * 100, int64_t{w.width} * w.height) << "the present was not partial";
      }
    }
    // An exposed window is shown whole again; an idle frame presents nothing.
    changed->renderer.windowChanged();
    frame("the window exposed");
    const uint64_t presents = changed->renderer.stats().presents;
    EXPECT_FALSE(changed->renderer.render(changed->stage));
    EXPECT_EQ(changed->renderer.stats().presents, presents) << "a frame with nothing changed presented";
  }

  void frame(const std::string& what) {
    whole->renderer.windowChanged();
    for (Screen* s : {changed.get(), whole.get()}) {
      s->renderer.render(s->stage);
      if (s->images.finishPending()) s->renderer.render(s->stage);
    }
    const auto a = changed->renderer.readWindow(), b = whole->renderer.readWindow();
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_GT(a.width, 0);
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < a.argb.size(); ++i) {
      if ((a.argb[i] & 0xFFFFFF) != (b.argb[i] & 0xFFFFFF) && differ++ == 0) first = i;
    }
    EXPECT_EQ(differ, 0u) << "after " << what << ": window pixels differ, the first at (" << first % static_cast<size_t>(a.width) << ", "
                          << first / static_cast<size_t>(a.width) << ")";
    // A window of the canvas's size shows the canvas itself.
    if (a.width == 1920 && a.height == 1080) {
      const auto canvas = changed->renderer.readCanvas();
      size_t off = 0;
      for (size_t i = 0; i < a.argb.size(); ++i) off += (a.argb[i] & 0xFFFFFF) != (canvas.argb[i] & 0xFFFFFF);
      EXPECT_EQ(off, 0u) << "after " << what << ": the window is not the canvas";
    }
  }

  ScratchFolder assets;
  std::unique_ptr<Screen> changed, whole;
  std::vector<Scene> scenes;
};

struct WindowSize {
  int width, height;
};

class SoftwarePresentTest : public WindowPresentTest, public ::testing::WithParamInterface<WindowSize> {};

// The software renderer on the offscreen driver's framebuffer: pixel for pixel at 1920 x 1080,
// scaled down, scaled up, letterboxed at the sides, and with bands above and below.
TEST_P(SoftwarePresentTest, ShowsWhatChangedAsAWholePresentWould) {
  open({.headless = true, .windowWidth = GetParam().width, .windowHeight = GetParam().height});
  compareThroughChanges(true);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, SoftwarePresentTest,
                         ::testing::Values(WindowSize{1920, 1080}, WindowSize{1280, 720}, WindowSize{2560, 1440},
                                           WindowSize{1366, 700}, WindowSize{1024, 768}, WindowSize{999, 1001}),
                         [](const auto& size) { return std::to_string(size.param.width) + "x" + std::to_string(size.param.height); });

// Headless into a caller's pixels (the embedded UI's pixels target): each frame copies only what
// it drew, and the buffer always holds the whole canvas as it stands, bands and all left out.
TEST_F(WindowPresentTest, ThePixelsOfACallerHoldTheCanvasCopyingOnlyWhatChanged) {
  open({.headless = true, .windowWidth = 1920, .windowHeight = 1080});
  Screen& s = *changed;
  s.renderer.setPresenting(false);
  constexpr int kPitch = (1920 + 7) * 4;  // rows with room to spare, which stays untouched
  std::vector<uint32_t> pixels(static_cast<size_t>(kPitch / 4) * 1080, 0x5A5A5A5Au);
  auto frameInto = [&](const std::string& what) {
    s.renderer.render(s.stage);
    if (s.images.finishPending()) s.renderer.render(s.stage);
    s.renderer.presentToPixels(pixels.data(), kPitch);
    const auto canvas = s.renderer.readCanvas();
    size_t differ = 0;
    for (int y = 0; y < 1080; ++y) {
      for (int x = 0; x < 1920; ++x) differ += pixels[static_cast<size_t>(y) * (kPitch / 4) + static_cast<size_t>(x)] != canvas.at(x, y);
      differ += pixels[static_cast<size_t>(y) * (kPitch / 4) + 1920] != 0x5A5A5A5Au;
    }
    EXPECT_EQ(differ, 0u) << "after " << what;
  };
  frameInto("the first frame");
  for (const auto& [what, apply] : changes()) {
    apply(scenes[0]);
    frameInto(what);
    if (what == "a pixel's move") {
      EXPECT_LT(s.renderer.stats().pixelsPresented * 100, 1920 * 1080) << "the copy was not partial";
    }
    if (HasFailure()) return;
  }
}

// A GPU renderer presents the whole canvas from its texture; where a GL context can be had (the
// offscreen driver's EGL, say), its window shows the same pixels with dirty regions on and off.
TEST_F(WindowPresentTest, TheGpuRendererShowsTheSameWindowWithDirtyRegionsOnAndOff) {
  try {
    open({.headless = false, .windowWidth = 1280, .windowHeight = 720, .renderer = engine::sdl::RendererMode::gpu});
  } catch (const std::exception& e) {
    GTEST_SKIP() << "no window: " << e.what();
  }
  if (changed->platform.rendererName() == "software") GTEST_SKIP() << "no GPU renderer here";
  testing_support::pinLoadedLibraries();  // the GL driver among them
  compareThroughChanges(false);
}

// A rectangle of the texture covers, in the window, every pixel whose bilinear samples reach into
// it (here found pixel by pixel), and at most two pixels more on each side; nothing outside the
// placed canvas or the window.
TEST(WindowRectOf, CoversEveryWindowPixelThatSamplesTheRectangle) {
  struct Case {
    int windowWidth, windowHeight, textureHeight;
  };
  const Case cases[] = {{1920, 1080, 1080}, {1280, 720, 1080}, {3840, 2160, 1080}, {1000, 1000, 1080},
                        {1024, 768, 1440},  {1366, 768, 1080}, {640, 480, 1440},   {2000, 900, 1080}};
  const PixelRect rects[] = {{0, 0, 1, 1}, {600, 333, 3, 2}, {1913, 1075, 7, 5}, {0, 0, 1920, 1080}, {959, 100, 2, 900}, {1, 1, 5, 1437}};
  for (const Case& c : cases) {
    const auto lb = engine::Letterbox::fit(c.windowWidth, c.windowHeight, 1920, 1080);
    const int top = (c.textureHeight - 1080) / 2;
    const PixelRect placed{static_cast<int>(std::lround(lb.offsetX)), static_cast<int>(std::lround(lb.offsetY - top * lb.scale)),
                           static_cast<int>(std::lround(1920 * lb.scale)), static_cast<int>(std::lround(c.textureHeight * lb.scale))};
    const PixelRect window{0, 0, c.windowWidth, c.windowHeight};
    // The window pixels along one axis whose two taps about their centre reach [from, to).
    auto reach = [](int placedAt, int placedSize, int textureSize, int windowSize, int from, int to) {
      int lo = windowSize, hi = -1;
      for (int x = std::max(0, placedAt); x < std::min(windowSize, placedAt + placedSize); ++x) {
        const double u = (x - placedAt + 0.5) * textureSize / placedSize - 0.5;
        // The second tap counts only where it has a weight (not on a texel's centre).
        const double t0 = std::clamp(std::floor(u), 0.0, textureSize - 1.0);
        const double t1 = u > std::floor(u) ? std::clamp(std::floor(u) + 1, 0.0, textureSize - 1.0) : t0;
        if ((t0 >= from && t0 < to) || (t1 >= from && t1 < to)) lo = std::min(lo, x), hi = std::max(hi, x);
      }
      return std::pair{lo, hi + 1};
    };
    for (const PixelRect& r : rects) {
      const PixelRect inTexture = r.intersect({0, 0, 1920, c.textureHeight});
      const PixelRect got = windowRectOf(inTexture, 1920, c.textureHeight, placed, c.windowWidth, c.windowHeight);
      const auto [x0, x1] = reach(placed.x, placed.w, 1920, c.windowWidth, inTexture.x, inTexture.right());
      const auto [y0, y1] = reach(placed.y, placed.h, c.textureHeight, c.windowHeight, inTexture.y, inTexture.bottom());
      const PixelRect needed{x0, y0, x1 - x0, y1 - y0};
      SCOPED_TRACE(::testing::Message() << c.windowWidth << "x" << c.windowHeight << ", texture rows " << c.textureHeight << ", rect "
                                        << r.x << "," << r.y << " " << r.w << "x" << r.h);
      EXPECT_TRUE(got.contains(needed)) << "got " << got.x << "," << got.y << " " << got.w << "x" << got.h << "; needed " << needed.x
                                        << "," << needed.y << " " << needed.w << "x" << needed.h;
      EXPECT_TRUE(window.intersect(placed).contains(got));
      if (needed.isEmpty()) continue;  // shrunk three times, a single texel may be sampled by no pixel
      EXPECT_LE(needed.x - got.x, 2);
      EXPECT_LE(needed.y - got.y, 2);
      EXPECT_LE(got.right() - needed.right(), 2);
      EXPECT_LE(got.bottom() - needed.bottom(), 2);
    }
  }
  // The canvas's own size: the rectangle itself, moved by the placement; outside the window, nothing.
  EXPECT_EQ(windowRectOf({10, 20, 30, 40}, 1920, 1080, {0, 0, 1920, 1080}, 1920, 1080), (PixelRect{10, 20, 30, 40}));
  EXPECT_EQ(windowRectOf({10, 20, 30, 40}, 1920, 1080, {5, -15, 1920, 1080}, 1920, 1080), (PixelRect{15, 5, 30, 40}));
  EXPECT_TRUE(windowRectOf({10, 0, 30, 10}, 1920, 1080, {0, -15, 1920, 1080}, 1920, 1080).isEmpty());
}

}  // namespace
