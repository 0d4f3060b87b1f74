/*
 * Checks which addresses a video view accepts and how the view shares a single player with the
 * other views of a stage. A load goes to the fake player at once, but what comes back waits:
 * player events sit in the fake until pump(), and errors the view raises itself arrive with the
 * next clock step. The fixture records each event heard from a view, so a test can tell "not yet
 * reported" from "never reported". Most of the rules concern events that must be dropped, because
 * the view has since stopped, been removed, loaded something else or lost the player.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/video_view.h"
#include "support/fake_video_player.h"
#include "support/stage_fixture.h"

using engine::VideoError;
using engine::VideoPhase;
using engine::VideoView;

// videoAddressProblem() returns nullopt for an address that may be played and a problem otherwise.
// The lists fix the edges: the scheme is matched in either case, a user name is accepted only with
// a host behind it, and a file address needs an empty host and a path longer than "/".
TEST(VideoAddress, OnlyWellFormedHttpHttpsAndFileAddressesArePlayed) {
  const char* played[] = {
      "http://127.0.0.1:8080/videos/611.mp4",
      "https://cdn.example.test/p/611.mp4?token=a%20b#t=2",
      "HTTP://Example.test/x.mp4",
      "http://user@example.test/x.mp4",
      "file:///data/demo/videos/611.mp4",
  };
  for (const char* address : played) EXPECT_EQ(engine::videoAddressProblem(address), std::nullopt) << address;

  const std::string longAddress = "http://example.test/" + std::string(9000, 'a');
  // Built by appending because a plain literal would end at the NUL and test a shorter, valid
  // address; the refused list holds std::string for the same reason.
  const std::string withNul = std::string("http://example.test/a") + '\0' + "b";
  const std::string refused[] = {
      "",
      "rtmp://example.test/live",
      "ftp://example.test/a.mp4",
      "ytdl://example.test/a",
      "edl://a.mp4,0,1",
      "av://lavfi:testsrc",
      "lavf://file:///etc/passwd",
      "memory://AAAA",
      "data:video/mp4;base64,AAAA",
      "javascript:alert(1)",
      "/data/videos/611.mp4",  // a bare path is not an address
      "611.mp4",
      "c:/videos/611.mp4",
      "1http://example.test/a",
      "http:/example.test/a",
      "http://",
      "http:///a.mp4",
      "https://@/a.mp4",
      "file://otherhost/a.mp4",
      "file:a.mp4",
      "file:///",
      "http://example.test/a b.mp4",
      "http://example.test/a\nloadfile file:///etc/passwd",
      "http://example.test/a\tb",
      "http://example.test/a\x7f",
      withNul,
      longAddress,
  };
  for (const std::string& address : refused) EXPECT_NE(engine::videoAddressProblem(address), std::nullopt) << address;
}

class VideoViewTest : public testing_support::StageTest {
 protected:
  void SetUp() override { stage.setVideoPlayer(&player); }
  // The stage holds only a pointer to the player, and the player is destroyed before the stage in
  // the base class, so the pointer is cleared first.
  void TearDown() override { stage.setVideoPlayer(nullptr); }

  // Records each event's type and value in the same order, so values[i] always belongs to
  // heard[i].
  VideoView* makeView() {
    auto* view = root().add<VideoView>(960, 570);
    subscriptions.push_back(view->addEventListener(VideoView::kChannel, [this](const engine::ComponentEvent& event) {
      heard.push_back(event.evtType);
      values.push_back(event.value);
    }));
    return view;
  }
  // A step of the program: the clock, then what the player did meanwhile.
  void step() {
    // No time passes, but this still delivers what the view itself has put off, such as a refused
    // address.
    advance(0);
    player.pump();
  }

  testing_support::FakeVideoPlayer player;
  std::vector<engine::Subscription> subscriptions;
  std::vector<std::string> heard;
  std::vector<engine::Value> values;
};

TEST_F(VideoViewTest, ARefusedAddressNeverReachesThePlayerAndIsReportedAfterTheCall) {
  VideoView* view = makeView();
  view->load("rtmp://example.test/live");
  EXPECT_TRUE(player.loads.empty());
  EXPECT_TRUE(heard.empty()) << "reported from inside load()";
  step();
  ASSERT_EQ(heard, (std::vector<std::string>{"error"}));
  EXPECT_EQ(values[0]["phase"].asString(), "error");
  EXPECT_EQ(values[0]["errorCode"].asInt(), static_cast<int>(VideoError::refusedAddress));
  EXPECT_FALSE(values[0]["errorMessage"].asString().empty());
  EXPECT_FALSE(view->hasPlayer());
}

TEST_F(VideoViewTest, AWellFormedAddressReachesThePlayerWholeAtTheViewsSizeAndPaused) {
  VideoView* view = makeView();
  // Set before load(), because the loop flag travels to the player with the load.
  view->setLooping(true);
  view->load("http://127.0.0.1:9/v/611.mp4");
  ASSERT_EQ(player.loads.size(), 1u);
  EXPECT_EQ(player.loads[0].address, "http://127.0.0.1:9/v/611.mp4");
  EXPECT_TRUE(player.loads[0].loop);
  EXPECT_EQ(player.frameWidth, 960);
  EXPECT_EQ(player.frameHeight, 570);
  EXPECT_TRUE(player.paused);
  // A size change made while the view has the player is passed on at once.
  view->setSize(480, 285);
  EXPECT_EQ(player.frameWidth, 480);
}

TEST_F(VideoViewTest, EventsArriveBetweenStepsInOrderWithTheirPhaseAndError) {
  VideoView* view = makeView();
  view->load("file:///videos/611.mp4");
  player.emit(VideoPhase::loading);
  player.emit(VideoPhase::ready);
  EXPECT_TRUE(heard.empty());
  step();
  EXPECT_EQ(heard, (std::vector<std::string>{"loading", "ready"}));
  EXPECT_EQ(view->phase(), VideoPhase::ready);
  // The error fields are present only in an error event, so a reader has to test for them.
  EXPECT_FALSE(values[1].has("errorCode"));

  view->play();
  // Commands go straight to the player; only the events coming back wait for a step.
  EXPECT_FALSE(player.paused);
  player.emit(VideoPhase::playing);
  player.emitError(VideoError::loadingFailed, "The video could not be loaded.");
  step();
  EXPECT_EQ(heard, (std::vector<std::string>{"loading", "ready", "playing", "error"}));
  EXPECT_EQ(values[3]["errorCode"].asInt(), static_cast<int>(VideoError::loadingFailed));
  EXPECT_EQ(values[3]["errorMessage"].asString(), "The video could not be loaded.");
}

TEST_F(VideoViewTest, APictureIsShownUntilTheNextLoadOrStopAndEachMarksTheStage) {
  VideoView* view = makeView();
  view->load("file:///videos/611.mp4");
  player.emitFrame(0xFF0000);
  // Cleared after the frame is emitted, so the redraw mark can only come from its delivery.
  stage.clearChanged();
  step();
  ASSERT_TRUE(view->frame());
  EXPECT_EQ(view->frame()->at(0, 0), 0xFF0000u);
  EXPECT_TRUE(stage.needsRedraw());

  stage.clearChanged();
  view->load("file:///videos/612.mp4");
  EXPECT_FALSE(view->frame()) << "the last video's picture stays up";
  EXPECT_TRUE(stage.needsRedraw());
  player.emitFrame(0x0000FF);
  step();
  ASSERT_TRUE(view->frame());
  view->stop();
  EXPECT_FALSE(view->frame());
  // One release in all: loading the second video kept the player, and only stop() gave it up.
  EXPECT_EQ(player.releases, 1);
  player.emit(VideoPhase::playing);
  step();
  EXPECT_TRUE(heard.empty()) << "a stopped view hears nothing";
}

// The program keeps one player: each view in turn takes it, and what was meant for the view
// before never reaches the next one.
TEST_F(VideoViewTest, ViewsTakeTheOnePlayerInTurnAndHearOnlyTheirOwnLoad) {
  VideoView* first = makeView();
  first->load("file:///videos/611.mp4");
  player.emitFrame(0xFF0000);
  step();
  player.emit(VideoPhase::ready);  // still on its way when the next view takes over

  VideoView* second = makeView();
  second->load("file:///videos/612.mp4");
  EXPECT_FALSE(first->hasPlayer());
  EXPECT_FALSE(first->frame()) << "the view taken over still shows its picture";
  // The first view no longer has the player, so this call must not start the second view's video.
  first->play();
  EXPECT_TRUE(player.pauseRequests.empty()) << "a view taken over still drives the player";
  step();
  EXPECT_TRUE(heard.empty());

  player.emit(VideoPhase::ready);
  step();
  EXPECT_EQ(heard, (std::vector<std::string>{"ready"}));
  EXPECT_EQ(second->phase(), VideoPhase::ready);
  // The queued "ready" was dropped, so the first view has never had a phase.
  EXPECT_EQ(first->phase(), std::nullopt);
  EXPECT_EQ(player.loads.size(), 2u);
}

// A handler that removes the view (a page that no longer has the focus) hears nothing more, and
// the view gives the player up as it goes.
TEST_F(VideoViewTest, AViewRemovedByItsHandlerHearsNothingMoreAndReleasesThePlayer) {
  VideoView* view = makeView();
  // Added after the recording listener of makeView(), which is why "loading" is still recorded
  // before the view goes.
  engine::Subscription removing = view->addEventListener(VideoView::kChannel, [&](const engine::ComponentEvent&) { view->removeSelf(); });
  view->load("file:///videos/611.mp4");
  player.emit(VideoPhase::loading);
  player.emit(VideoPhase::ready);
  player.emitFrame(0xFF0000);
  // Pumps without a clock step: the step would destroy the removed view, which is still read
  // below.
  player.pump();
  EXPECT_EQ(heard, (std::vector<std::string>{"loading"}));
  EXPECT_FALSE(view->frame());
  const std::weak_ptr<const void> lifetime = view->lifetime();
  // A removed view lives until the next step, and its destruction is what makes the lifetime token
  // expire.
  advance(0);
  EXPECT_TRUE(lifetime.expired());
  EXPECT_EQ(player.releases, 1);
  EXPECT_FALSE(player.isServing());
}

TEST_F(VideoViewTest, WithoutAPlayerALoadIsAnErrorAfterTheStep) {
  stage.setVideoPlayer(nullptr);
  VideoView* view = makeView();
  view->load("file:///videos/611.mp4");
  // Playing without a player has to be harmless and add no second error.
  view->play();
  EXPECT_TRUE(heard.empty());
  advance(0);
  ASSERT_EQ(heard, (std::vector<std::string>{"error"}));
  EXPECT_EQ(values[0]["errorCode"].asInt(), static_cast<int>(VideoError::noPlayer));
}

TEST_F(VideoViewTest, ARefusalOvertakenByAnotherLoadIsNotReported) {
  VideoView* view = makeView();
  view->load("ftp://example.test/a.mp4");
  // The second load replaces the first one's pending error. The fake emits nothing by itself, so
  // no event at all is expected.
  view->load("file:///videos/611.mp4");
  step();
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(view->hasPlayer());
}
