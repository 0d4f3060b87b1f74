// The game detail's preview on the engine's video view and system alert, with a fake player.
#include "games/engine_video.h"

#include <gtest/gtest.h>

#include "engine/system_alert.h"
#include "engine/video_view.h"
#include "games/game_info_layout.h"
#include "support/fake_video_player.h"
#include "support/stage_fixture.h"
#include "widgets/cell_button.h"

namespace {

// Runs the real page, platform and video view together, with only the player replaced. The
// platform is declared before the page because the page is given its address and must be destroyed
// first.
class EngineVideoTest : public testing_support::StageTest {
 protected:
  testing_support::FakeVideoPlayer player;
  games::EngineVideoPlatform platform{stage};
  games::gameInfoLayout page{root(), "EN", &platform};

  void SetUp() override {
    stage.setVideoPlayer(&player);
    page.gameId = "611";
    page.onFocus();
    page.isReady = true;
  }
  void showGame(const std::string& videoUrl) {
    model::GameDetail d;
    d.appId = "611";
    d.appIcon = "http://img.example/611.jpg";
    d.appVideoUrl = videoUrl;
    ASSERT_TRUE(page.setData(d));
    // The page waits 2000 after the data before it creates the video view and loads the address.
    advance(2000);
  }
  // What the player did reaches the page between steps.
  void deliver() {
    player.pump();
    advance(1);
  }
  // Returns null when the page has no live video view. Removed views are skipped because they can
  // stay among the children for a while.
  const engine::VideoView* view() const {
    for (const auto& child : page.view->children()) {
      if (const auto* video = dynamic_cast<const engine::VideoView*>(child.get()); video && !video->isRemoved()) return video;
    }
    return nullptr;
  }
};

TEST_F(EngineVideoTest, AReadyVideoPlaysInItsPlaceAndGoesAfterTheFocus) {
  showGame("http://127.0.0.1:8080/videos/611.mp4");
  ASSERT_NE(view(), nullptr);
  ASSERT_EQ(player.loads.size(), 1u);
  EXPECT_EQ(player.loads[0].address, "http://127.0.0.1:8080/videos/611.mp4");
  EXPECT_EQ(view()->width(), page.videoTile->imageWidth);
  EXPECT_EQ(view()->x(), 1015);
  player.emit(engine::VideoPhase::ready);
  deliver();
  EXPECT_TRUE(page.isPlaying);
  EXPECT_FALSE(player.paused);
  EXPECT_EQ(view()->y(), games::gameInfoLayout::kVideoShownY);

  page.lostFocus();
  EXPECT_TRUE(player.paused);
  EXPECT_EQ(view()->y(), -1000);
  advance(500);
  EXPECT_EQ(view(), nullptr);
  EXPECT_FALSE(player.isServing());
}

TEST_F(EngineVideoTest, AVideoThatCannotPlayShowsTheAlert) {
  showGame("http://127.0.0.1:8080/videos/missing.mp4");
  player.emitError(engine::VideoError::loadingFailed, "The video could not be loaded.");
  deliver();
  const engine::SystemAlert& alert = stage.alert();
  ASSERT_TRUE(alert.isShown());
  EXPECT_EQ(alert.title(), "Error!");
  EXPECT_EQ(alert.message(), "The video could not be loaded.");
  EXPECT_NE(view(), nullptr);  // nothing else changes
}

// An address of another scheme never reaches the player; the user sees the alert.
TEST_F(EngineVideoTest, ARefusedAddressShowsTheAlert) {
  showGame("ftp://127.0.0.1/videos/611.mp4");
  // The refusal is reported after the load call, so one more step brings it to the page.
  advance(1);
  EXPECT_TRUE(player.loads.empty());
  EXPECT_TRUE(stage.alert().isShown());
  EXPECT_EQ(stage.alert().title(), "Error!");
}

}  // namespace
