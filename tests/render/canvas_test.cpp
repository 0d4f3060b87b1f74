#include <gtest/gtest.h>

#include <cmath>

#include "engine/display.h"
#include "engine/sheets.h"
#include "engine/sdl/text.h"
#include "render/backend_fixture.h"

using engine::Color;
using engine::Container;
using engine::Group;
using engine::Rect;
using render_testing::Backend;
using render_testing::near;
using render_testing::Rgb;
using render_testing::ScratchFolder;

namespace {

// Puts the object's top-left corner at (x, y).
template <class T>
T* place(T* object, double x, double y) {
  object->setAnchor(0, 0);
  object->setPosition(x, y);
  return object;
}

Rect* box(Group& parent, double x, double y, double w, double h, Color fill, double radius = 0) {
  auto* r = parent.add<Rect>(w, h, radius);
  r->setFill(fill);
  return place(r, x, y);
}

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

}  // namespace

// One small scene covers what the renderer composes: fills, opacity down the tree, clipping
// intersected through nested containers, flipped images, masks, rotation and rounded corners.
TEST(CanvasRenderer, DrawsTheSceneWithOpacityClippingFlipsMasksAndRoundedCorners) {
  ScratchFolder assets;
  // A 2 x 1 image, red on the left and blue on the right; a mask whose opaque area is its middle half.
  ASSERT_TRUE(engine::sdl::writePng(assets.path() / "halves.png", 2, 1, render_testing::solidRgba(2, 1, {0xFF0000, 0x0000FF})));
  std::vector<uint8_t> mask = render_testing::solidRgba(20, 20, {0xFFFFFF}, 0);
  for (int y = 5; y < 15; ++y) {
    for (int x = 5; x < 15; ++x) mask[static_cast<size_t>(y * 20 + x) * 4 + 3] = 255;
  }
  ASSERT_TRUE(engine::sdl::writePng(assets.path() / "mask.png", 20, 20, mask));
  Backend b(1280, 720, assets.path());
  Group& root = b.stage.root();

  box(root, 100, 100, 100, 100, {1, 0, 0, 1});

  auto* faded = root.add<Group>();
  faded->setAlpha(0.5);
  box(*faded, 300, 100, 100, 100, {1, 1, 1, 1})->setAlpha(0.5);

  auto* outer = place(root.add<Container>(100, 100), 500, 100);
  auto* inner = place(outer->add<Container>(100, 100), 50, 50);  // reaches past the outer one
  box(*inner, 0, 0, 300, 300, {0, 1, 0, 1});

  auto* image = place(root.add<engine::Image>(engine::ImageSource{engine::Folder::assets, "halves.png", 0}, 100, 50), 800, 100);
  image->setXScale(-1);  // spans 700..800, mirrored

  auto* masked = root.add<Rect>(200, 200);
  masked->setFill({0, 0, 1, 1});
  masked->setPosition(1000, 200);  // centred there: 900..1100
  masked->setMask(engine::Mask{{engine::Folder::assets, "mask.png", 0}, 0, 0, 4, 4});  // opaque 40 x 40 around the origin

  auto* bar = root.add<Rect>(200, 20);
  bar->setFill({0, 1, 0, 1});
  bar->setPosition(1300, 200);
  bar->setRotation(90);  // now 20 wide and 200 high

  box(root, 100, 400, 100, 100, {1, 1, 1, 1}, 30);

  // A rounded image at a fractional place: its corners cut, its bands meeting without a seam.
  ASSERT_TRUE(engine::sdl::writePng(assets.path() / "white.png", 8, 8, render_testing::solidRgba(8, 8, {0xFFFFFF})));
  auto* rounded = place(root.add<engine::Image>(engine::ImageSource{engine::Folder::assets, "white.png", 0}, 100.4, 100.4), 300.3, 400.3);
  rounded->setCornerRadius(29.9);

  // A touch area (opacity 0.01, meant to be invisible) is not drawn; a faint fill still is.
  box(root, 1500, 400, 100, 100, {1, 1, 1, 1})->setAlpha(0.01);
  box(root, 1700, 400, 100, 100, {1, 1, 1, 1})->setAlpha(0.04);

  ASSERT_TRUE(b.renderer.render(b.stage));
  const auto px = b.renderer.readCanvas();
  ASSERT_EQ(px.width, 1920);
  EXPECT_EQ(px.at(1550, 450) & 0xFFFFFF, 0u);
  EXPECT_TRUE(near(px.at(1750, 450), {10, 10, 10}, 1));

  EXPECT_TRUE(near(px.at(150, 150), kRed));
  EXPECT_TRUE(near(px.at(350, 150), {64, 64, 64}));  // 0.5 x 0.5 of white over black

  EXPECT_TRUE(near(px.at(575, 175), kGreen));  // inside both containers
  EXPECT_TRUE(near(px.at(525, 125), kBlack));  // inside the outer container only
  EXPECT_TRUE(near(px.at(625, 175), kBlack));  // inside the inner container only

  EXPECT_TRUE(near(px.at(705, 125), kBlue, 8));
  EXPECT_TRUE(near(px.at(795, 125), kRed, 8));

  EXPECT_TRUE(near(px.at(1000, 200), kBlue));
  EXPECT_TRUE(near(px.at(1015, 215), kBlue));
  EXPECT_TRUE(near(px.at(1030, 200), kBlack));  // covered by the rectangle, outside the mask's opaque area
  EXPECT_TRUE(near(px.at(900, 110), kBlack));

  EXPECT_TRUE(near(px.at(1300, 280), kGreen));
  EXPECT_TRUE(near(px.at(1350, 200), kBlack));

  // Rounded corner: empty at the corner, solid along the edge, and partly covered pixels on the arc.
  EXPECT_TRUE(near(px.at(101, 401), kBlack));
  EXPECT_TRUE(near(px.at(150, 400), kWhite));
  EXPECT_TRUE(near(px.at(100, 450), kWhite));
  int partial = 0;
  for (int d = 0; d < 30; ++d) {
    const int v = render_testing::rgbOf(px.at(100 + d, 400 + d)).r;
    if (v > 10 && v < 245) ++partial;
  }
  EXPECT_GE(partial, 1) << "the arc is not antialiased";

  EXPECT_TRUE(near(px.at(302, 402), kBlack));
  EXPECT_TRUE(near(px.at(398, 498), kBlack));
  for (int x = 301; x < 400; ++x) EXPECT_TRUE(near(px.at(x, 450), kWhite)) << "seam at x " << x;
  for (int y = 401; y < 500; ++y) EXPECT_TRUE(near(px.at(350, y), kWhite)) << "seam at y " << y;
  EXPECT_TRUE(near(px.at(305, 450), kWhite));
  EXPECT_TRUE(near(px.at(350, 403), kWhite));
}

// Each image is drawn from pixels prepared for its shape, once: a sheet frame cut out and scaled,
// and the same pixels copied again when the image moves, zooms or is mirrored; a mirror image
// that its clip cuts shows the part of it that lies there.
TEST(CanvasRenderer, DrawsImagesFromPixelsPreparedOncePerShape) {
  ScratchFolder assets;
  ASSERT_TRUE(engine::sdl::writePng(assets.path() / "sheet.png", 8, 4, render_testing::solidRgba(8, 4, {0xFF0000, 0x0000FF})));
  const std::vector<uint8_t> stripes{255, 0, 0, 255, 0, 0, 255, 255};  // red above blue
  ASSERT_TRUE(engine::sdl::writePng(assets.path() / "stripes.png", 1, 2, stripes));
  Backend b(1280, 720, assets.path());
  b.sheets = engine::SheetTable::fromJson(
      R"({"sheets": {"s": {"files": {"eng": "sheet.png"}, "frames": [{"x": 0, "y": 0, "w": 4, "h": 4}, {"x": 4, "y": 0, "w": 4, "h": 4},
                                                                 {"x": 20, "y": 0, "w": 4, "h": 4}]}}})");
  Group& root = b.stage.root();
  // Frames that the sheet lacks (beyond its edge, beyond its table) show nothing, and take nothing
  // from the frames it has.
  for (const int lacking : {3, 4}) place(root.add<engine::Image>(engine::ImageSource{engine::Folder::assets, "sheet.png", lacking}, 40, 40), 0, 0);
  const engine::ImageSource redFrame{engine::Folder::assets, "sheet.png", 1};
  auto* red = place(root.add<engine::Image>(redFrame, 40, 40), 100, 100);
  auto* window = place(root.add<Container>(100, 50), 300, 100);  // shows the top half of the mirror below
  auto* mirror = window->add<engine::Image>(engine::ImageSource{engine::Folder::assets, "stripes.png", 0}, 100, 100);
  mirror->setPosition(50, 50);
  mirror->setYScale(-1);  // blue above red now

  ASSERT_TRUE(b.renderer.render(b.stage));
  auto px = b.renderer.readCanvas();
  for (int x = 100; x < 140; x += 13) EXPECT_TRUE(near(px.at(x, 120), kRed, 0)) << "column " << x;  // the frame, not the sheet
  for (int y = 100; y < 124; y += 3) EXPECT_TRUE(near(px.at(350, y), kBlue, 0)) << "row " << y;
  EXPECT_TRUE(near(px.at(350, 160), kBlack, 0));  // outside the window
  const uint64_t uploads = b.images.uploadCount(), decodes = b.images.decodeCount();
  EXPECT_EQ(uploads, 2u);

  red->setScale(1.1);
  red->setX(120.5);
  place(root.add<engine::Image>(redFrame, 40, 40), 600, 300)->setYScale(-1);
  mirror->setY(40);
  ASSERT_TRUE(b.renderer.render(b.stage));
  EXPECT_EQ(b.images.uploadCount(), uploads);
  EXPECT_EQ(b.images.decodeCount(), decodes);
  px = b.renderer.readCanvas();
  EXPECT_TRUE(near(px.at(600, 280), kRed, 0));

  red->setSize(20, 20);  // a new shape: prepared again, from the sheet decoded once
  ASSERT_TRUE(b.renderer.render(b.stage));
  EXPECT_EQ(b.images.uploadCount(), uploads + 1);
  EXPECT_EQ(b.images.decodeCount(), decodes);
}

// A faded image is the image at full opacity scaled down in brightness, to within the rounding of
// the blend: opaque or rounded, upright or flipped, at its own size or scaled. (Faded, the rows
// opaque in every pixel are drawn from a copy without an alpha channel, the rounded corners'
// rows as they are: a band in the wrong place would show as opaque corners or a seam.)
TEST(CanvasRenderer, AFadedImageIsTheImageDimmedWhateverItsShapeFlipOrScale) {
  ScratchFolder assets;
  std::vector<uint8_t> picture;
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 60; ++x) picture.insert(picture.end(), {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 2), 200, 255});
  }
  ASSERT_TRUE(engine::sdl::writePng(assets.path() / "picture.png", 60, 90, picture));
  struct Case {
    const char* what;
    double radius, yScale, scale;
  };
  const Case cases[] = {
      {"opaque", 0, 1, 1}, {"rounded", 16, 1, 1}, {"rounded and flipped", 16, -1, 1},
      {"opaque, scaled", 0, 1, 1.3}, {"rounded, scaled and flipped", 16, -1, 1.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Backend b(1280, 720, assets.path());
    b.renderer.setPresenting(false);
    auto* image = b.stage.root().add<engine::Image>(engine::ImageSource{engine::Folder::assets, "picture.png", 0}, 120, 180);
    image->setCornerRadius(c.radius);
    image->setPosition(400, 400);
    image->setScale(c.scale, c.yScale * c.scale);
    b.renderer.render(b.stage);
    b.images.finishPending();
    b.stage.markChanged();
    b.renderer.render(b.stage);
    const auto full = b.renderer.readCanvas();
    image->setAlpha(0.5);
    b.renderer.render(b.stage);
    const auto faded = b.renderer.readCanvas();
    int wrong = 0;
    for (int y = 250; y < 550; ++y) {
      for (int x = 300; x < 500; ++x) {
        const Rgb f = render_testing::rgbOf(full.at(x, y));
        if (!near(faded.at(x, y), {f.r / 2, f.g / 2, f.b / 2}, 2)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// A mirror image is its upright drawing turned, pixel for pixel, however it is flipped, faded,
// scaled or cut by a clip: over a plain background, each pixel of the flipped drawing equals the
// upright drawing's pixel mirrored across the box. (Flipped copies are turned in a scratch
// texture of the renderer's own: a row or column in the wrong place, or a blend other than the
// upright one, shows here.)
TEST(CanvasRenderer, AMirrorImageIsItsUprightDrawingTurnedPixelForPixel) {
  ScratchFolder assets;
  std::vector<uint8_t> picture;  // every pixel different, the bottom rows half transparent
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 60; ++x) {
      picture.insert(picture.end(), {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 2), static_cast<uint8_t>(255 - x - y),
                                     static_cast<uint8_t>(y < 70 ? 255 : 128)});
    }
  }
  ASSERT_TRUE(engine::sdl::writePng(assets.path() / "picture.png", 60, 90, picture));
  struct Case {
    const char* what;
    double radius, alpha, scale;
    bool clipped;
  };
  const Case cases[] = {
      {"faded", 0, 0.2, 1, false},          {"faded and scaled", 0, 0.2, 1.3, false},
      {"rounded, faded, scaled", 16, 0.2, 0.8, false}, {"rounded, scaled", 16, 1, 1.3, false},
      {"faded, scaled, clipped", 0, 0.2, 1.3, true},    {"rounded, faded, scaled, clipped", 16, 0.5, 1.1, true},
  };
  const engine::ImageSource source{engine::Folder::assets, "picture.png", 0};
  for (const Case& c : cases) {
    for (const auto& [xFlip, yFlip] : {std::pair{1, -1}, std::pair{-1, 1}, std::pair{-1, -1}}) {
      SCOPED_TRACE(std::string(c.what) + (xFlip < 0 ? ", flipped across" : "") + (yFlip < 0 ? ", flipped over" : ""));
      Backend b(1280, 720, assets.path());
      b.renderer.setPresenting(false);
      Group& root = b.stage.root();
      box(root, 0, 0, 1920, 1080, {0.2, 0.6, 0.4, 1});
      // The upright one at the left, the flipped one at the right, each centred in a 200 x 300 area.
      auto* upright = root.add<engine::Image>(source, 120, 180);
      upright->setCornerRadius(c.radius);
      upright->setPosition(300, 400);
      upright->setScale(c.scale);
      upright->setAlpha(c.alpha);
      // The clip shows the flipped one's lower right part only, from a line through its middle.
      Group* parent = &root;
      if (c.clipped) parent = place(root.add<Container>(400, 400), 800 + 7, 400 + 11);
      auto* flipped = parent->add<engine::Image>(source, 120, 180);
      flipped->setCornerRadius(c.radius);
      flipped->setPosition(c.clipped ? 800 - 807 : 800, c.clipped ? 400 - 411 : 400);
      flipped->setScale(xFlip * c.scale, yFlip * c.scale);
      flipped->setAlpha(c.alpha);
      b.renderer.render(b.stage);
      b.images.finishPending();
      b.stage.markChanged();
      b.renderer.render(b.stage);
      const auto px = b.renderer.readCanvas();
      int wrong = 0, shown = 0;
      for (int dy = -150; dy < 150; ++dy) {
        for (int dx = -100; dx < 100; ++dx) {
          if (c.clipped && (dx < 7 || dy < 11)) continue;
          // Pixel (dx, dy) of the flipped box is the upright one's pixel mirrored about the centre,
          // whose edges lie on whole pixels (the box's sides are even): dx mirrors to -1 - dx.
          const int ux = 300 + (xFlip < 0 ? -1 - dx : dx), uy = 400 + (yFlip < 0 ? -1 - dy : dy);
          if (px.at(800 + dx, 400 + dy) != px.at(ux, uy)) ++wrong;
          ++shown;
        }
      }
      EXPECT_EQ(wrong, 0) << "of " << shown;
    }
  }
}

// A rounded picture scaled at full opacity: its middle rows are copied as they are, the rows its
// corners reach blended, so the background shows in its corners exactly as it was, at any scale.
TEST(CanvasRenderer, AScaledRoundedPictureShowsTheBackgroundInItsCorners) {
  ScratchFolder assets;
  std::vector<uint8_t> picture;
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 60; ++x) picture.insert(picture.end(), {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 2), 200, 255});
  }
  ASSERT_TRUE(engine::sdl::writePng(assets.path() / "picture.png", 60, 90, picture));
  for (const double scale : {0.6, 1.07, 1.3, 2.0}) {
    for (const int yFlip : {1, -1}) {
      SCOPED_TRACE("scale " + std::to_string(scale) + (yFlip < 0 ? ", flipped" : ""));
      Backend b(1280, 720, assets.path());
      b.renderer.setPresenting(false);
      box(b.stage.root(), 0, 0, 1920, 1080, {0, 1, 0, 1});
      auto* image = place(b.stage.root().add<engine::Image>(engine::ImageSource{engine::Folder::assets, "picture.png", 0}, 120, 180), 400, 300);
      image->setCornerRadius(24);
      image->setScale(scale, yFlip * scale);
      if (yFlip < 0) image->setY(300 + 180 * scale);
      b.renderer.render(b.stage);
      b.images.finishPending();
      b.stage.markChanged();
      b.renderer.render(b.stage);
      const auto px = b.renderer.readCanvas();
      const double radius = 24 * scale, width = 120 * scale, height = 180 * scale;
      int wrong = 0, checked = 0;
      for (int row = 0; row < static_cast<int>(radius); ++row) {
        for (int col = 0; col < static_cast<int>(radius); ++col) {
          // Well outside the arc (past the pixels that scaling blends with its edge): the
          // background untouched.
          if (std::hypot(radius - col - 0.5, radius - row - 0.5) < radius + 2 + 2 * scale) continue;
          for (const int y : {300 + row, 300 + static_cast<int>(height) - 1 - row}) {
            for (const int x : {400 + col, 400 + static_cast<int>(width) - 1 - col}) {
              if ((px.at(x, y) & 0xFFFFFF) != 0x00FF00) ++wrong;
              ++checked;
            }
          }
        }
      }
      EXPECT_GT(checked, 20);
      EXPECT_EQ(wrong, 0) << "of " << checked;
      EXPECT_TRUE(near(px.at(400 + static_cast<int>(width / 2), 300 + static_cast<int>(height / 2)), {120, yFlip < 0 ? 90 : 90, 200}, 8));
    }
  }
}

// A still screen costs nothing: no drawing and no text rendering until something changes.
TEST(CanvasRenderer, DrawsOnlyWhenTheStageChangedAndRendersEachTextOnce) {
  Backend b;
  auto* caption = b.stage.root().add<engine::Text>("Recommended games", engine::TextStyle{});
  caption->setPosition(400, 300);
  EXPECT_TRUE(b.renderer.render(b.stage));
  EXPECT_FALSE(b.stage.needsRedraw());
  const uint64_t rendered = b.renderer.texts().renderCount();
  EXPECT_EQ(rendered, 1u);

  EXPECT_FALSE(b.renderer.render(b.stage));
  EXPECT_EQ(b.renderer.stats().framesDrawn, 1u);

  caption->setX(420);  // moving a text reuses its texture
  caption->setColor({1, 0, 0, 1});  // and so does recolouring it
  EXPECT_TRUE(b.renderer.render(b.stage));
  EXPECT_EQ(b.renderer.texts().renderCount(), rendered);

  caption->setText("推荐游戏");
  EXPECT_TRUE(b.renderer.render(b.stage));
  EXPECT_EQ(b.renderer.texts().renderCount(), rendered + 1);
}

// The canvas keeps its aspect in any window: bars above and below in a square one, and pointer
// positions map back onto the canvas.
TEST(CanvasRenderer, LetterboxesTheCanvasIntoTheWindow) {
  Backend b(1000, 1000);
  box(b.stage.root(), 0, 0, 1920, 1080, {1, 0, 0, 1});
  b.renderer.render(b.stage);
  const auto window = b.renderer.readWindow();
  ASSERT_EQ(window.width, 1000);
  ASSERT_EQ(window.height, 1000);
  // 1000 / 1920 of the canvas: 562.5 pixels high, from 218.75 down.
  EXPECT_TRUE(near(window.at(500, 200), kBlack));
  EXPECT_TRUE(near(window.at(500, 230), kRed));
  EXPECT_TRUE(near(window.at(500, 770), kRed));
  EXPECT_TRUE(near(window.at(500, 790), kBlack));
  const auto centre = b.platform.letterbox().toCanvas(500, 500);
  EXPECT_NEAR(centre.x, 960, 1e-9);
  EXPECT_NEAR(centre.y, 540, 1e-9);
}

// On a screen taller than 16:9 the stage's screen takes in the bands above and below the canvas:
// what stands there (a footer on the screen's real bottom edge) is drawn into the window's bars.
TEST(CanvasRenderer, DrawsTheBandsAboveAndBelowTheCanvasThatTheScreenShows) {
  Backend b(1024, 768);  // 4:3: the canvas is 576 px high from 96 down, in bands of 180 canvas rows
  box(b.stage.root(), 0, 0, 1920, 1080, {0, 0, 1, 1});
  box(b.stage.root(), 0, 1100, 1920, 100, {1, 0, 0, 1});   // in the band below
  box(b.stage.root(), 0, -180, 1920, 60, {0, 1, 0, 1});    // in the band above
  const auto area = b.renderer.screenArea();
  EXPECT_DOUBLE_EQ(area.y, -180);
  EXPECT_DOUBLE_EQ(area.height, 1440);

  b.renderer.render(b.stage);  // the stage still says the canvas alone: black bars
  EXPECT_TRUE(near(b.renderer.readWindow().at(512, 720), kBlack));

  b.stage.setScreen(area);
  b.renderer.render(b.stage);
  const auto window = b.renderer.readWindow();
  EXPECT_TRUE(near(window.at(512, 10), kGreen));    // canvas row -161
  EXPECT_TRUE(near(window.at(512, 60), kBlack));    // row -68: nothing stands there
  EXPECT_TRUE(near(window.at(512, 400), kBlue));
  EXPECT_TRUE(near(window.at(512, 720), kRed));     // row 1170
  EXPECT_TRUE(near(window.at(512, 760), kBlack));   // row 1245
  // Screenshots and tests still see the canvas itself.
  const auto canvas = b.renderer.readCanvas();
  ASSERT_EQ(canvas.height, 1080);
  EXPECT_TRUE(near(canvas.at(960, 0), kBlue));
  EXPECT_TRUE(near(canvas.at(960, 1079), kBlue));
}
