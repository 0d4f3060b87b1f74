// Drawing only what changed must give the very canvas that drawing everything gives: one scene
// in two backends, the same changes to both, and after every frame the canvas kept up to date
// by drawing the changes compared pixel for pixel with the whole canvas drawn afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/easing.h"
#include "render/backend_fixture.h"

using engine::Color;
using engine::Container;
using engine::Easing;
using engine::Folder;
using engine::Group;
using engine::Image;
using engine::ImageSource;
using engine::Rect;
using engine::Text;
using engine::TweenProperty;
using render_testing::Backend;
using render_testing::ScratchFolder;

namespace {

// A picture with detail everywhere, so that a pixel drawn from the wrong place shows.
std::vector<uint8_t> pattern(int width, int height, int variant) {
  std::vector<uint8_t> px;
  px.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      px.insert(px.end(), {static_cast<uint8_t>((x * 7 + variant * 40) ^ (y * 3)), static_cast<uint8_t>(y * 5 + x / 3 + variant * 70),
                           static_cast<uint8_t>((x * y + variant) & 0xFF), 255});
    }
  }
  return px;
}

// The objects of one copy of the scene that the changes reach.
struct Scene {
  engine::Stage* stage = nullptr;
  Group* page = nullptr;
  Group* overlay = nullptr;
  std::vector<Group*> tiles;
  std::vector<Text*> captions;
  std::vector<Container*> captionBoxes;
  std::vector<Image*> posters;
  std::vector<Rect*> glows;
  std::vector<Rect*> badges;
  Image* late = nullptr;
  Text* title = nullptr;
};

// A wall picture drawn at its own size, and over it a page of poster tiles as the main screen
// has them: glow outlines, rounded posters scaled up, mirrored reflections, captions clipped by
// their boxes, rotated badges; an overlay with a title and a poster that is decoded late.
Scene build(engine::Stage& stage) {
  Scene s;
  s.stage = &stage;
  Group& root = stage.root();
  auto* wall = root.add<Image>(ImageSource{Folder::assets, "wall.png", 0}, 1920, 1080);
  wall->setPosition(960, 540);
  s.page = root.add<Group>();
  for (int i = 0; i < 8; ++i) {
    auto* tile = s.page->add<Group>();
    tile->setPosition(260 + (i % 4) * 440, 290 + (i / 4) * 480);
    auto* glow = tile->add<Rect>(204, 294, 18);
    glow->setFill({0, 0, 0, 0});
    glow->setStroke({0.2f, 0.7f, 1, 0.5f}, 6);
    auto* poster = tile->add<Image>(ImageSource{Folder::assets, "poster.png", 0}, 180, 270);
    poster->setCornerRadius(14);
    auto* reflection = tile->add<Image>(ImageSource{Folder::assets, "poster.png", 0}, 180, 270);
    reflection->setYScale(-1);
    reflection->setY(274);
    reflection->setAlpha(0.3);
    auto* box = tile->add<Container>(180, 40);
    box->setY(110);
    auto* bar = box->add<Rect>(180, 40);
    bar->setFill({0, 0, 0, 0.55f});
    auto* caption = box->add<Text>("Game " + std::to_string(i + 1) + " with a caption that scrolls 游戏", engine::TextStyle{24});
    caption->setAnchor(0, 0.5);
    caption->setX(-84);
    auto* badge = tile->add<Rect>(34, 34, 6);
    badge->setFill({0.9f, 0.2f, 0.1f, 1});
    badge->setPosition(78, -124);
    badge->setRotation(20);
    s.tiles.push_back(tile);
    s.captions.push_back(caption);
    s.captionBoxes.push_back(box);
    s.posters.push_back(poster);
    s.glows.push_back(glow);
    s.badges.push_back(badge);
  }
  s.overlay = root.add<Group>();
  s.title = s.overlay->add<Text>("Recommended", engine::TextStyle{40});
  s.title->setPosition(300, 40);
  s.late = s.overlay->add<Image>(ImageSource{Folder::documents, "late.png", 0}, 240, 135);
  s.late->setPosition(1700, 80);
  return s;
}

// One backend with its copy of the scene.
struct World {
  World(const ScratchFolder& assets, const ScratchFolder& documents)
      : b(1280, 720, assets.path(), engine::sdl::DocumentsFolder::open(documents.path())) {
    b.renderer.setPresenting(false);
    b.images.startBackgroundDecoding();  // documents arrive between frames, as in the program
    scene = build(b.stage);
  }
  Backend b;
  Scene scene;
};

using Change = std::function<void(Scene&)>;

class DirtyRegionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::sdl::writePng(assets.path() / "wall.png", 1920, 1080, pattern(1920, 1080, 1)));
    ASSERT_TRUE(engine::sdl::writePng(assets.path() / "poster.png", 60, 90, pattern(60, 90, 2)));
    std::vector<uint8_t> mask = render_testing::solidRgba(20, 20, {0xFFFFFF}, 0);
    for (int y = 4; y < 16; ++y) {
      for (int x = 2; x < 18; ++x) mask[static_cast<size_t>(y * 20 + x) * 4 + 3] = 255;
    }
    ASSERT_TRUE(engine::sdl::writePng(assets.path() / "mask.png", 20, 20, mask));
    ASSERT_TRUE(engine::sdl::writePng(documents.path() / "late.png", 160, 90, pattern(160, 90, 3)));
    ASSERT_TRUE(engine::sdl::writePng(documents.path() / "later.png", 160, 90, pattern(160, 90, 4)));
    dirty = std::make_unique<World>(assets, documents);
    full = std::make_unique<World>(assets, documents);
  }

  // Makes the change in both scenes, then runs both for `frames` frames of 33 ms, drawing each
  // and comparing the canvases. Documents decoded meanwhile arrive before the next frame.
  void change(const char* what, const Change& apply, int frames) {
    if (HasFailure()) return;  // the first wrong frame tells all
    apply(dirty->scene);
    apply(full->scene);
    for (int f = 0; f < frames; ++f) {
      for (World* w : {dirty.get(), full.get()}) w->b.scheduler.advance(33);
      dirty->b.renderer.render(dirty->b.stage);
      // The truth: the whole canvas drawn from the tree as it is, whatever was marked.
      full->b.renderer.drawCanvas(full->b.stage);
      expectSameCanvas(what, f);
      if (HasFailure()) return;
      const auto& stats = dirty->b.renderer.stats();
      if (stats.framesDrawn > framesSeen_ && !stats.wholeCanvas) ++partialFrames;
      framesSeen_ = stats.framesDrawn;
      for (World* w : {dirty.get(), full.get()}) w->b.images.finishPending();
    }
  }

  void expectSameCanvas(const char* what, int frame) {
    const auto a = dirty->b.renderer.readCanvas(), b = full->b.renderer.readCanvas();
    ASSERT_EQ(a.argb.size(), b.argb.size());
    engine::PixelRect wrong;
    int64_t count = 0;
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        if (a.at(x, y) == b.at(x, y)) continue;
        ++count;
        wrong = wrong.unite({x, y, 1, 1});
      }
    }
    EXPECT_EQ(count, 0) << what << ", frame " << frame << ": pixels differ within x " << wrong.x << ".." << wrong.right() << ", y "
                        << wrong.y << ".." << wrong.bottom();
  }

  ScratchFolder assets, documents;
  std::unique_ptr<World> dirty, full;
  int partialFrames = 0;

 private:
  uint64_t framesSeen_ = 0;
};

}  // namespace

TEST_F(DirtyRegionsTest, EveryFrameEqualsTheWholeCanvasDrawnAfresh) {
  change("first frames, a poster arriving", [](Scene&) {}, 3);
  change("focus on a tile", [](Scene& s) {
    s.tiles[0]->toFront();
    s.tiles[0]->animateTo({{TweenProperty::xScale, 1.1}, {TweenProperty::yScale, 1.1}}, 300, Easing::easeOutBack);
  }, 11);
  change("focus moves to the next tile", [](Scene& s) {
    s.tiles[0]->animateTo({{TweenProperty::xScale, 1.0}, {TweenProperty::yScale, 1.0}}, 300, Easing::easeOutBack);
    s.tiles[1]->toFront();
    s.tiles[1]->animateTo({{TweenProperty::xScale, 1.1}, {TweenProperty::yScale, 1.1}}, 300, Easing::easeOutBack);
    s.glows[1]->animateTo({{TweenProperty::alpha, 0.2}}, 200, Easing::linear);
  }, 11);
  change("the focused caption scrolls", [](Scene& s) {
    s.captions[1]->animateTo({{TweenProperty::x, -84 - s.captions[1]->width()}}, 3000, Easing::linear);
  }, 20);
  // A scrolling caption redraws its box alone, not the poster it lies on nor the wall.
  EXPECT_FALSE(dirty->b.renderer.stats().wholeCanvas);
  EXPECT_LT(dirty->b.renderer.stats().pixelsDrawn, 1920 * 1080 / 100);
  change("a caption and a title change their text", [](Scene& s) {
    s.captions[2]->setText("Renamed 改名");
    s.captions[2]->setColor({1, 0.8f, 0.2f, 1});
    s.title->setText("Top list");
  }, 2);
  change("a tile hides", [](Scene& s) { s.tiles[3]->setVisible(false); }, 2);
  change("it fades back in", [](Scene& s) {
    s.tiles[3]->setAlpha(0);
    s.tiles[3]->setVisible(true);
    s.tiles[3]->animateTo({{TweenProperty::alpha, 1}}, 200, Easing::linear);
  }, 8);
  change("a tile moves over its neighbour", [](Scene& s) { s.tiles[2]->setX(s.tiles[1]->x() + 150); }, 2);
  change("it comes to the front", [](Scene& s) { s.tiles[2]->toFront(); }, 2);
  change("a tile goes and another moves into the overlay", [](Scene& s) {
    s.tiles[4]->removeSelf();
    s.overlay->adopt(*s.tiles[5]);
  }, 2);
  change("a caption box grows, a badge turns and a poster is masked", [](Scene& s) {
    s.captionBoxes[6]->setSize(220, 60);
    s.badges[6]->setRotation(65);
    s.glows[6]->setStroke({1, 1, 1, 0.8f}, 10);
    s.posters[7]->setMask(engine::Mask{{Folder::assets, "mask.png", 0}, 0, 0, 8, 12});
  }, 2);
  change("the screen grows taller than the canvas", [](Scene& s) { s.stage->setScreen({0, -60, 1920, 1200}); }, 3);
  change("another poster is asked for", [](Scene& s) { s.late->setSource({Folder::documents, "later.png", 0}); }, 3);
  change("the page slides away", [](Scene& s) { s.page->animateTo({{TweenProperty::x, -1920}}, 500, Easing::easeOutExpo); }, 17);
  EXPECT_GE(partialFrames, 40) << "too few frames drew only what changed";
}

// A redrawn rectangle starts black, unless the first thing drawn in it is an opaque picture or
// fill that replaces every pixel of it: a white square moves away, and where it was must show
// what lies beneath it now, never the square.
TEST(DirtyRegions, ARedrawnRectangleIsClearedUnlessAnOpaquePictureReplacesIt) {
  struct Case {
    const char* what;
    double wallX, wallWidth, wallScale, wallAlpha;
    uint8_t fileAlpha;
    render_testing::Rgb expected;
  };
  const render_testing::Rgb wall{48, 96, 160}, black{0, 0, 0}, halfWall{24, 48, 80};
  const Case cases[] = {
      {"an opaque wall over the whole canvas", 960, 1920, 1, 1, 255, wall},
      {"a wall scaled up to cover the canvas", 960, 960, 2, 1, 255, wall},
      {"a wall that ends within the square's place", 520, 1920, 1, 1, 255, black},
      {"a faded wall", 960, 1920, 1, 0.5, 255, halfWall},
      {"a wall picture that is half transparent", 960, 1920, 1, 1, 128, halfWall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder assets;
    ASSERT_TRUE(engine::sdl::writePng(assets.path() / "wall.png", 64, 36, render_testing::solidRgba(64, 36, {0x3060A0}, c.fileAlpha)));
    Backend b(1280, 720, assets.path());
    b.renderer.setPresenting(false);
    auto* picture = b.stage.root().add<Image>(ImageSource{Folder::assets, "wall.png", 0}, c.wallWidth, c.wallWidth * 1080 / 1920);
    picture->setPosition(c.wallX, 540);
    picture->setScale(c.wallScale);
    picture->setAlpha(c.wallAlpha);
    auto* square = b.stage.root().add<Rect>(100, 100);
    square->setFill({1, 1, 1, 1});
    square->setPosition(1500, 500);
    b.renderer.render(b.stage);
    b.images.finishPending();
    b.renderer.render(b.stage);
    square->setX(200);
    b.renderer.render(b.stage);
    EXPECT_FALSE(b.renderer.stats().wholeCanvas);
    EXPECT_TRUE(render_testing::near(b.renderer.readCanvas().at(1500, 500), c.expected));
  }
}
