// The video view with the real player: libmpv plays a tiny local clip headless, its pictures
// reach the canvas above the display tree, and the system alert is drawn above them.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/sdl/mpv_player.h"
#include "engine/system_alert.h"
#include "engine/video_view.h"
#include "render/backend_fixture.h"
#include "support/bounded_wait.h"
#include "support/fake_video_player.h"

using engine::VideoPhase;
using engine::VideoView;
using render_testing::Backend;
using render_testing::near;
using render_testing::Rgb;

namespace {

// Left half red, right half blue; 64 x 36 (16:9), one second.
const std::string kClip = std::string("file://") + GC_TEST_DATA_DIR + "/video/two_colours.mp4";
constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kWhite{255, 255, 255};
// Where the game detail shows its preview.
constexpr double kVideoX = 1015, kVideoY = 470, kVideoW = 960, kVideoH = 570;

class VideoPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override { backend.stage.setVideoPlayer(&player); }
  void TearDown() override {
    views.clear();
    backend.stage.setVideoPlayer(nullptr);
  }

  VideoView* makeView() {
    auto* view = backend.stage.root().add<VideoView>(kVideoW, kVideoH);
    view->setPosition(kVideoX, kVideoY);
    views.push_back(view->addEventListener(VideoView::kChannel, [this](const engine::ComponentEvent& event) {
      heard.push_back(event.evtType);
      lastValue = event.value;
    }));
    return view;
  }
  // Steps the program (the clock, then the player's news) until `done`, for at most 10 s.
  template <class Done>
  bool stepUntil(Done done) {
    return testing_support::waitFor([&] {
      backend.scheduler.advance(1);
      player.pump();
      return done();
    });
  }
  bool heardPhase(const char* phase) {
    return stepUntil([&] { return std::find(heard.begin(), heard.end(), phase) != heard.end(); });
  }
  uint32_t pixel(double x, double y) {
    backend.renderer.drawCanvas(backend.stage);
    return backend.renderer.readCanvas().at(static_cast<int>(x), static_cast<int>(y));
  }

  Backend backend;
  engine::sdl::MpvPlayer player{{.audio = false}};
  std::vector<engine::Subscription> views;
  std::vector<std::string> heard;
  engine::Value lastValue;
};

}  // namespace

TEST_F(VideoPlaybackTest, APlayingClipIsDrawnAboveTheTreeAndTheAlertAboveIt) {
  auto* background = backend.stage.root().add<engine::Rect>(1920, 1080);
  background->setFill({0, 1, 0, 1});
  background->setPosition(960, 540);
  VideoView* view = makeView();
  auto* cover = backend.stage.root().add<engine::Rect>(300, 300);  // in front of the view in the tree
  cover->setPosition(kVideoX, kVideoY);

  view->load(kClip);
  ASSERT_TRUE(heardPhase("ready")) << "heard: " << testing::PrintToString(heard);
  EXPECT_EQ(heard.front(), "loading");
  view->play();
  ASSERT_TRUE(heardPhase("playing"));
  ASSERT_TRUE(stepUntil([&] { return view->frame() != nullptr; }));
  EXPECT_EQ(view->frame()->width(), 960);
  EXPECT_EQ(view->frame()->height(), 570);

  // The clip's halves at their sides, over the cover; the tree around the view as it was.
  EXPECT_TRUE(near(pixel(kVideoX - 240, kVideoY), kRed, 40));
  EXPECT_TRUE(near(pixel(kVideoX + 60, kVideoY), kBlue, 40));
  EXPECT_TRUE(near(pixel(kVideoX - 100, kVideoY), kRed, 40)) << "the tree's cover is drawn over the video";
  EXPECT_TRUE(near(pixel(100, 100), kGreen));
  view->setVisible(false);
  EXPECT_TRUE(near(pixel(kVideoX, kVideoY), kWhite));
  view->setVisible(true);

  // The alert's box over the video, its shade over the rest of the video.
  backend.stage.alert().show("Error!", "The video could not be loaded.");
  const uint32_t boxed = pixel(560, 470), shaded = pixel(1480, 200);
  EXPECT_LT(render_testing::rgbOf(boxed).r, 60) << "the video is drawn over the alert's box";
  EXPECT_TRUE(near(shaded, {0, 0, 102}, 8));

  ASSERT_TRUE(heardPhase("ended"));  // one second long, and not looping
}

// The picture takes its place, size, clip and opacity from the tree, and only what the tree has
// in front of it does not cover it.
TEST(VideoDrawing, ThePictureTakesPlaceClipAndOpacityFromTheTreeAboveWhatIsInFront) {
  Backend backend;
  testing_support::FakeVideoPlayer player;
  backend.stage.setVideoPlayer(&player);
  auto* clip = backend.stage.root().add<engine::Container>(400, 200);  // the left half of the view only
  clip->setAnchor(0, 0);
  clip->setPosition(100, 100);
  auto* view = clip->add<VideoView>(800, 200);
  view->setAnchor(0, 0);
  auto* cover = backend.stage.root().add<engine::Rect>(1920, 1080);
  cover->setPosition(960, 540);
  view->load("file:///videos/611.mp4");
  player.emitFrame(0xFF0000);
  auto pixelAt = [&](int x, int y) {
    backend.renderer.drawCanvas(backend.stage);
    return backend.renderer.readCanvas().at(x, y);
  };
  EXPECT_TRUE(near(pixelAt(150, 150), kWhite)) << "drawn before its first picture";
  player.pump();
  EXPECT_TRUE(near(pixelAt(150, 150), kRed));
  EXPECT_TRUE(near(pixelAt(495, 295), kRed));
  EXPECT_TRUE(near(pixelAt(550, 150), kWhite)) << "drawn outside its container's clip";
  EXPECT_TRUE(near(pixelAt(150, 305), kWhite));
  clip->setAlpha(0.5f);
  EXPECT_TRUE(near(pixelAt(150, 150), {255, 128, 128}, 3));
  clip->setAlpha(1);
  clip->setVisible(false);
  EXPECT_TRUE(near(pixelAt(150, 150), kWhite));
  clip->setVisible(true);
  view->removeSelf();
  EXPECT_TRUE(near(pixelAt(150, 150), kWhite));
  backend.scheduler.advance(0);
  backend.stage.setVideoPlayer(nullptr);
}

// Drawing only what changed gives the canvas that drawing everything gives, while pictures
// arrive, the view moves, hides and goes, and the alert comes and goes over it; a new picture
// redraws the view's rectangle alone.
TEST(VideoDrawing, DrawingTheChangesEqualsDrawingEverythingAndAPictureRedrawsItsViewAlone) {
  struct World {
    Backend b;
    testing_support::FakeVideoPlayer player;
    VideoView* view = nullptr;
    World() {
      b.renderer.setPresenting(false);
      b.stage.setVideoPlayer(&player);
      for (int i = 0; i < 6; ++i) {
        auto* band = b.stage.root().add<engine::Rect>(320, 1080);
        band->setFill({0.15f * static_cast<float>(i), 0.4f, 1 - 0.15f * static_cast<float>(i), 1});
        band->setPosition(160 + 320 * i, 540);
      }
      auto* title = b.stage.root().add<engine::Text>("Buffering ...", engine::TextStyle{60});
      title->setPosition(kVideoX, kVideoY);
      view = b.stage.root().add<VideoView>(kVideoW, kVideoH);
      view->setPosition(kVideoX, kVideoY);
      auto* cover = b.stage.root().add<engine::Rect>(300, 200, 20);  // in front of the view in the tree
      cover->setPosition(kVideoX + 400, kVideoY + 250);
      view->load("file:///videos/611.mp4");
    }
    ~World() {
      view->removeSelf();
      b.scheduler.advance(0);
      b.stage.setVideoPlayer(nullptr);
    }
  };
  World dirty, full;
  uint32_t colour = 0x204060;
  auto frame = [&](const char* what, const std::function<void(World&)>& change) {
    colour = (colour * 7 + 0x123457) & 0xFFFFFF;
    for (World* w : {&dirty, &full}) {
      change(*w);
      w->player.emitFrame(colour);
      w->b.scheduler.advance(33);
      w->player.pump();
    }
    dirty.b.renderer.render(dirty.b.stage);
    full.b.renderer.drawCanvas(full.b.stage);
    const auto a = dirty.b.renderer.readCanvas(), b = full.b.renderer.readCanvas();
    ASSERT_EQ(a.argb.size(), b.argb.size());
    EXPECT_TRUE(a.argb == b.argb) << what;
  };
  const auto nothing = [](World&) {};
  frame("the first picture", nothing);
  frame("the next picture", nothing);
  const auto& stats = dirty.b.renderer.stats();
  EXPECT_FALSE(stats.wholeCanvas);
  EXPECT_LE(stats.pixelsDrawn, static_cast<int64_t>((kVideoW + 8) * (kVideoH + 8))) << "a picture redrew more than its view";
  frame("hidden off the screen", [](World& w) { w.view->setY(-1000); });
  frame("back", [](World& w) { w.view->setY(kVideoY); });
  frame("the alert over it", [](World& w) { w.b.stage.alert().show("Error!", "The video could not be loaded."); });
  frame("a picture under the alert", nothing);
  frame("the alert dismissed", [](World& w) { w.b.stage.alert().dismiss(); });
  frame("stopped", [](World& w) { w.view->stop(); });
  frame("gone", [](World& w) { w.view->setVisible(false); });
}

// The one player outlives the views: errors reach the view that loaded, and a later view plays.
TEST_F(VideoPlaybackTest, ErrorsReachTheViewAndTheSamePlayerPlaysForTheNextView) {
  render_testing::ScratchFolder folder;
  const auto garbage = folder.path() / "garbage.mp4";
  {
    std::ofstream out(garbage, std::ios::binary);
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 7919) % 251));
  }
  VideoView* first = makeView();
  first->load("file://" + (folder.path() / "missing.mp4").string());
  ASSERT_TRUE(heardPhase("error"));
  EXPECT_EQ(lastValue["errorCode"].asInt(), static_cast<int>(engine::VideoError::loadingFailed));
  EXPECT_FALSE(lastValue["errorMessage"].asString().empty());

  heard.clear();
  first->load("file://" + garbage.string());
  ASSERT_TRUE(heardPhase("error"));
  EXPECT_EQ(lastValue["errorCode"].asInt(), static_cast<int>(engine::VideoError::unsupported));

  first->removeSelf();
  backend.scheduler.advance(1);
  heard.clear();
  VideoView* second = makeView();
  second->load(kClip);
  ASSERT_TRUE(heardPhase("ready"));
  EXPECT_TRUE(player.isStarted());
  EXPECT_EQ(second->phase(), VideoPhase::ready);
}
