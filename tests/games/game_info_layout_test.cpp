#include "games/game_info_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sdl/text.h"
#include "grids/paged_grid_panel.h"
#include "canvas_bounds.h"
#include "support/fake_video.h"
#include "support/stage_fixture.h"
#include "widgets/cell_button.h"
#include "widgets/progress_bar.h"
#include "widgets/shown_area.h"

namespace {

using games::gameInfoLayout;
using widgets::Key;

// A complete, valid record in state 0. Tests copy it and spoil or empty one field, so a refusal
// can be traced to that field.
model::GameDetail detail(const std::string& id = "611") {
  model::GameDetail d;
  d.appId = id;
  d.appName = "Rocket Meadow";
  d.appType = "Racing";
  d.appSize = "48MB";
  d.appDownload = "1200";
  d.appLastModify = "2014-12-19 15:37:40.0";
  d.appLanguage = "English";
  d.appVersion = "1.2";
  d.appDescription = "Race across the meadow.";
  d.appState = 0;
  d.appCtrlType = "a";
  d.appPlatform = "fc";
  d.appIcon = "http://img.example/611.jpg";
  d.appVideoIcon = "http://img.example/611_big.jpg";
  d.appVideoUrl = "http://video.example/611.mp4";
  return d;
}

// Ids count up from 700, so the id in a reported event tells which tile was chosen: 702 is the
// third.
model::GameList guesses(int count) {
  model::GameList list;
  for (int i = 0; i < count; ++i) {
    model::GameEntry e;
    e.appId = std::to_string(700 + i);
    e.name = "Guess " + std::to_string(i);
    e.background = "http://img.example/g" + std::to_string(i) + ".jpg";
    e.onClick = "game_detail";
    list.push_back(e);
  }
  return list;
}

// The order of the members matters: the page needs the fake platform, and the listener needs both
// the page's view and the event list.
class GameInfoLayoutTest : public testing_support::StageTest {
 protected:
  testing_support::FakeVideoPlatform videos;
  gameInfoLayout page{root(), "EN", &videos};
  std::vector<engine::ComponentEvent> events;
  engine::Subscription listener = page.view->addEventListener(gameInfoLayout::kChannel, [this](const engine::ComponentEvent& e) {
    events.push_back(e);
  });

  // Opened as the routing opens it: for the game, focused, then ready.
  void open(const std::string& id = "611") {
    page.outerView->setPosition(960, 540);  // centred, as the shell places it
    page.gameId = id;
    page.onFocus();
    page.isReady = true;
  }
  void key(Key k) { page.onKeyEvent({k, widgets::KeyPhase::press}); }
  // The event types reported since the last call.
  std::vector<std::string> reported() {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.evtType);
    events.clear();
    return out;
  }
  bool barShown() const { return page.bar->view->isVisible(); }
  bool pauseSign() const { return page.bar->iconPause->isVisible(); }
};

// Every code of the table: its text, the bar, and what enter on the download tile reports.
TEST_F(GameInfoLayoutTest, StateTable) {
  struct Row {
    int code;
    const char* text;
    bool bar;
    bool pause;
    const char* enter;  // "" for nothing
  };
  const Row rows[] = {
      {0, "Click to download", false, false, "downloadGame"},
      {1, "Waiting in query", false, false, ""},
      {2, "Preparing", false, false, ""},
      {3, "Downloading...\nClick to Pause", true, false, "pauseDownload"},
      {4, "Paused...\nClick to resume", true, true, "resumeDownload"},
      {5, "Unzipping files", true, false, ""},
      {6, "Click to install", false, false, "install"},
      {7, "Click to start game", false, false, "startGame"},
      {8, "Click to update game", false, false, "updateGame"},
      {9, "Installing game", false, false, ""},
  };
  open();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    page.updateState(row.code);
    EXPECT_EQ(page.gameState, row.code);
    EXPECT_EQ(page.stateText->text(), row.text);
    EXPECT_EQ(barShown(), row.bar);
    // The pause sign belongs to the bar, so its state is checked only where the bar is shown.
    if (row.bar) {
      EXPECT_EQ(pauseSign(), row.pause);
    }
    key(Key::enter);
    // Copied before reported() clears the list, since the value is checked below.
    const auto sent = events;
    EXPECT_EQ(reported(), std::string(row.enter).empty() ? std::vector<std::string>{} : std::vector<std::string>{row.enter});
    if (!sent.empty()) {
      // Each of the tile's actions carries the id of the game on the page.
      EXPECT_EQ(sent[0].value.asString(), "611");
    }
  }
}

TEST_F(GameInfoLayoutTest, CodesOutsideTheTable) {
  open();
  page.updateState(3);
  page.updateState(100);  // ignored entirely
  EXPECT_EQ(page.gameState, 3);
  page.updateState(42);  // kept, but neither text nor bar change; enter does nothing
  EXPECT_EQ(page.gameState, 42);
  EXPECT_EQ(page.stateText->text(), "Downloading...\nClick to Pause");
  EXPECT_TRUE(barShown());
  key(Key::enter);
  EXPECT_TRUE(reported().empty());
  // Waiting resets the bar.
  page.bar->setProgress(30);
  // Going back to waiting clears both the number and the text, so an old percentage cannot show up
  // when the bar returns.
  page.updateState(1);
  EXPECT_EQ(page.bar->progress, 0);
  EXPECT_EQ(page.bar->tfGameProgress->text(), "");
}

TEST_F(GameInfoLayoutTest, EnterActsOnlyWhileFocusedAndReady) {
  // Sets the id without open(), so that focus and readiness can be added one at a time.
  page.gameId = "611";
  key(Key::enter);  // not ready
  page.onFocus();
  key(Key::enter);  // still not ready
  EXPECT_TRUE(reported().empty());
  page.isReady = true;
  key(Key::enter);
  EXPECT_EQ(reported(), std::vector<std::string>{"downloadGame"});
}

TEST_F(GameInfoLayoutTest, ChineseTexts) {
  // The third argument is left out, so this page has no video platform. It stands beside the
  // English page to show that the language belongs to each page and is not shared.
  gameInfoLayout chinese(root(), "CHN");
  EXPECT_EQ(chinese.stateText->text(), "点击开始下载");
  chinese.updateState(4);
  EXPECT_EQ(chinese.stateText->text(), "暂停中...\n点击恢复下载");
  EXPECT_EQ(chinese.guessTitle->text(), "猜你喜欢");
  EXPECT_EQ(chinese.langString.downloads, "下载: ");
  EXPECT_EQ(page.guessTitle->text(), "Guess You Like");
}

TEST_F(GameInfoLayoutTest, SetDataFillsThePageAndAsksForBothPosters) {
  open("611");
  auto d = detail();
  // Unzipping shows the bar without the pause sign, and "60%" has to be read into the number 60 as
  // well as shown.
  d.appState = 5;
  d.appDownloadProgress = "60%";
  ASSERT_TRUE(page.setData(d));
  EXPECT_EQ(page.nameText->text(), "Rocket Meadow");
  EXPECT_EQ(page.typeValue->text(), "Racing");
  EXPECT_EQ(page.versionValue->text(), "1.2");
  // Only the day is kept from "2014-12-19 15:37:40.0".
  EXPECT_EQ(page.dateText->text(), "2014-12-19");
  EXPECT_EQ(page.description->text(), "Race across the meadow.");
  EXPECT_EQ(page.stateText->text(), "Unzipping files");
  EXPECT_TRUE(barShown());
  EXPECT_FALSE(pauseSign());
  EXPECT_EQ(page.bar->progress, 60);
  EXPECT_EQ(page.bar->tfGameProgress->text(), "60%");
  // Values start right after their labels.
  EXPECT_GT(page.typeValue->x(), 120);

  // Both posters are asked for in one event, not in one event each.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].is(widgets::events::javaLoadImage));
  const auto* requests = events[0].value.as<model::ImageRequestList>();
  ASSERT_NE(requests, nullptr);
  ASSERT_EQ(requests->size(), 2u);
  // The address gets a suffix that asks for a height of 256, while the larger video poster asks
  // for 512. The receipt names the scene and the game, so the loaded picture can be brought back
  // to the right tile.
  EXPECT_EQ((*requests)[0].request, "http://img.example/611.jpg?imageView2/2/h/256");
  EXPECT_EQ((*requests)[0].receipt.scene, "gameInfoLayout");
  // The id is compared as text: a receipt holding the integer 611 would be another alternative of
  // the variant and not equal.
  EXPECT_EQ((*requests)[0].receipt.buttonId, (std::variant<std::int64_t, std::string>{std::string("611")}));
  EXPECT_EQ((*requests)[1].request, "http://img.example/611_big.jpg?imageView2/2/h/512");
  EXPECT_EQ((*requests)[1].receipt.scene, "gameInfoLayout_big");

  events.clear();
  // Without a video poster address the list has one request, not an empty second one.
  d.appVideoIcon.clear();
  ASSERT_TRUE(page.setData(d));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].value.as<model::ImageRequestList>()->size(), 1u);
}

// A record the page cannot show changes nothing it shows.
TEST_F(GameInfoLayoutTest, UnusableDetailRecordsChangeNothing) {
  open("611");
  ASSERT_TRUE(page.setData(detail()));
  events.clear();
  auto noId = detail();
  noId.appId.clear();
  auto hugeName = detail();
  hugeName.appName = std::string(5000, 'x');
  for (const auto& bad : {noId, hugeName}) {
    auto changed = bad;
    changed.appType = "Puzzle";
    EXPECT_FALSE(page.setData(changed));
  }
  EXPECT_EQ(page.typeValue->text(), "Racing");
  EXPECT_EQ(page.nameText->text(), "Rocket Meadow");
  EXPECT_TRUE(events.empty());
}

// The progress is optional: one that is no percentage leaves the bar as it was and the rest of the
// record fills the page.
TEST_F(GameInfoLayoutTest, ADetailProgressThatDoesNotReadIsLeftOut) {
  open("611");
  auto first = detail();
  first.appState = 4;
  first.appDownloadProgress = "30%";
  ASSERT_TRUE(page.setData(first));
  for (const char* odd : {"", "lots", "30", "%", "1e999%"}) {
    SCOPED_TRACE(odd);
    auto d = detail();
    d.appState = 3;
    d.appType = std::string("Puzzle ") + odd;
    d.appDownloadProgress = odd;
    EXPECT_TRUE(page.setData(d));
    EXPECT_EQ(page.typeValue->text(), d.appType);
    EXPECT_EQ(page.stateText->text(), "Downloading...\nClick to Pause");
    EXPECT_EQ(page.bar->progress, 30);
    EXPECT_EQ(page.bar->tfGameProgress->text(), "30%");
  }
}

TEST_F(GameInfoLayoutTest, UpdateStatusCases) {
  open("611");
  ASSERT_TRUE(page.setData(detail()));
  auto status = [](std::optional<double> code, std::optional<std::string> progress = std::nullopt, std::string speed = "") {
    model::DownloadStatus s;
    s.appId = "611";
    if (code) s.stateCode = model::HostNumber{*code, true};
    s.downloadProgress = std::move(progress);
    s.downloadSpeed = std::move(speed);
    return s;
  };
  page.updateStatus(status(3, "45%", "1.2MB/s"));
  EXPECT_EQ(page.stateText->text(), "Downloading...\nClick to Pause");
  EXPECT_EQ(page.bar->progress, 45);
  EXPECT_EQ(page.bar->tfGameProgress->text(), "45%\n1.2MB/s");

  page.updateStatus(status(4));  // the code as a text "4"
  EXPECT_EQ(page.stateText->text(), "Paused...\nClick to resume");
  EXPECT_TRUE(pauseSign());
  EXPECT_EQ(page.bar->tfGameProgress->text(), "45%");

  page.updateStatus(status(std::nullopt, "47%", "1.2MB/s"));  // paused: the percentage alone
  EXPECT_EQ(page.bar->tfGameProgress->text(), "47%");

  auto unzip = status(5);
  unzip.dzipProgress = "30%";
  page.updateStatus(unzip);
  EXPECT_EQ(page.stateText->text(), "Unzipping files");
  EXPECT_EQ(page.bar->progress, 30);
  EXPECT_EQ(page.bar->tfGameProgress->text(), "30%");

  // A code of 100 or more is ignored; the rest of the record still applies.
  page.updateStatus(status(120, "50%", "2MB/s"));
  EXPECT_EQ(page.gameState, 5);
  EXPECT_EQ(page.bar->progress, 50);

  // Another game's record changes nothing; a field that does not read is left out and the rest
  // of its record applies.
  auto other = status(7);
  other.appId = "612";
  page.updateStatus(other);
  EXPECT_EQ(page.gameState, 5);
  page.updateStatus(status(7.5, "55%", "3MB/s"));
  EXPECT_EQ(page.gameState, 5);
  EXPECT_EQ(page.bar->progress, 55);
  page.updateStatus(status(3, "fifty", "3MB/s"));
  EXPECT_EQ(page.gameState, 3);
  EXPECT_EQ(page.bar->progress, 55);
  EXPECT_EQ(page.bar->tfGameProgress->text(), "55%\n3MB/s");
  page.updateStatus(status(4, ""));
  EXPECT_EQ(page.gameState, 4);
  EXPECT_EQ(page.bar->tfGameProgress->text(), "55%");
}

TEST_F(GameInfoLayoutTest, PostersOnlyForTheGameShown) {
  open("611");
  // Late pictures of a game shown earlier must not land on this page, so the id is checked before
  // a poster is set.
  page.setIcon("612", "612_h256.jpg");
  page.setVideoIcon("612", "612_h512.jpg");
  EXPECT_EQ(page.downloadTile->posterImage, nullptr);
  EXPECT_EQ(page.videoTile->posterImage, nullptr);
  // The text stands in for a missing poster and is cleared once one is set.
  EXPECT_EQ(page.videoInfo->text(), "No Video");
  page.setIcon("611", "611_h256.jpg");
  page.setVideoIcon("611", "611_h512.jpg");
  ASSERT_NE(page.downloadTile->posterImage, nullptr);
  EXPECT_EQ(page.downloadTile->posterImage->source(), (engine::ImageSource{engine::Folder::documents, "611_h256.jpg", 0}));
  ASSERT_NE(page.videoTile->posterImage, nullptr);
  EXPECT_EQ(page.videoInfo->text(), "");
}

TEST_F(GameInfoLayoutTest, RelatedGamesOnlyForTheGameShownAndTheirKeys) {
  open("611");
  EXPECT_FALSE(page.guessGrid->view->isVisible());
  EXPECT_FALSE(page.guessTitle->isVisible());
  key(Key::right);
  // The list is hidden, so it cannot take the focus.
  key(Key::right);  // no related games yet: the video tile keeps the focus
  EXPECT_EQ(page.focusedPart(), gameInfoLayout::Part::videoTile);
  page.setGuessYouLike("612", 1, guesses(6));
  EXPECT_FALSE(page.isGuessReady);
  EXPECT_FALSE(page.guessGrid->view->isVisible());
  page.setGuessYouLike("611", 1, guesses(6));
  EXPECT_TRUE(page.isGuessReady);
  EXPECT_TRUE(page.guessGrid->view->isVisible());
  EXPECT_TRUE(page.guessTitle->isVisible());
  // The list appears without taking the focus away from the video tile.
  EXPECT_FALSE(page.guessGrid->isOnFocus);
  events.clear();

  key(Key::right);
  EXPECT_EQ(page.focusedPart(), gameInfoLayout::Part::guessGrid);
  EXPECT_TRUE(page.guessGrid->isOnFocus);
  // Two steps down from the first tile reach the third, whose id is 700 + 2.
  key(Key::down);
  key(Key::down);
  key(Key::left);  // from any tile of the list back to the video tile
  EXPECT_EQ(page.focusedPart(), gameInfoLayout::Part::videoTile);
  EXPECT_FALSE(page.guessGrid->isOnFocus);
  EXPECT_TRUE(page.videoTile->isOnFocus);
  key(Key::right);  // back on the remembered tile, the third
  events.clear();
  key(Key::enter);
  // Moving about may report other events too, so only the last one is checked for the chosen game.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "gameInfoLayout");
  EXPECT_EQ(events.back().evtType, "loadGameDetail");
  EXPECT_EQ(events.back().value.toText(), "702");
}

// The related games' window leaves room for the focused tile on every side, whichever tile has
// the focus, and shows nothing of the games scrolled away above it; their captions stay legible.
TEST_F(GameInfoLayoutTest, TheFocusedRelatedGameIsWholeInItsWindow) {
  using namespace games_testing;
  open();
  page.setGuessYouLike("611", 1, guesses(9));
  key(Key::right);
  key(Key::right);
  grids::PagedGridPanel& grid = *page.guessGrid;
  std::vector<const widgets::cellButton*> tiles;
  for (int n = 1; n <= 9; ++n) tiles.push_back(grid.tile(n));
  for (int step = 1; step <= 9; ++step) {
    SCOPED_TRACE(step);
    advance(600);  // the zoom and the scroll
    widgets_testing::expectGridSeenWhole(tiles, *grid.focusedButton);
    EXPECT_GE(drawnSize(*grid.focusedButton->caption), 20);
    key(Key::down);
  }
  EXPECT_EQ(grid.focusedButton, grid.tile(9));  // the walk went down the whole list
}

TEST_F(GameInfoLayoutTest, ArrowsOnTheDownloadTile) {
  open();
  // The download tile has no neighbour on these sides, so the focus has to stay.
  for (Key k : {Key::up, Key::down, Key::left}) key(k);
  EXPECT_EQ(page.focusedPart(), gameInfoLayout::Part::downloadTile);
  EXPECT_TRUE(page.downloadTile->isOnFocus);
  key(Key::right);
  EXPECT_TRUE(page.videoTile->isOnFocus);
  EXPECT_FALSE(page.downloadTile->isOnFocus);
  key(Key::left);
  EXPECT_TRUE(page.downloadTile->isOnFocus);
  key(Key::back);
  // One event in all: the moves between the tiles reported nothing, and back names the page to
  // leave.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].evtType, "back");
  EXPECT_EQ(events[0].value.asString(), "gameInfoLayout");
}

// A touch gives a tile the focus and its release acts as enter on it; the background swallows
// the rest.
TEST_F(GameInfoLayoutTest, Touches) {
  open();
  ASSERT_TRUE(page.setData(detail()));
  // Lets the video be created and started first, so that the touch below has something to pause.
  advance(2000);
  videos.notify({"ready", std::nullopt, ""});
  events.clear();
  using engine::TouchPhase;
  stage.touch(TouchPhase::began, 1015, 455);  // the video tile
  EXPECT_EQ(page.focusedPart(), gameInfoLayout::Part::videoTile);
  stage.touch(TouchPhase::ended, 1015, 455);
  // The release toggled the video as enter would, from playing to paused.
  EXPECT_FALSE(page.isPlaying);
  stage.touch(TouchPhase::began, 311, 340);  // the download tile
  EXPECT_TRUE(page.downloadTile->isOnFocus);
  EXPECT_FALSE(page.videoTile->isOnFocus);
  stage.touch(TouchPhase::ended, 311, 340);
  EXPECT_EQ(reported(), std::vector<std::string>{"downloadGame"});
  // Begun on the background, ended over the tile: no click.
  stage.touch(TouchPhase::began, 800, 1000);
  // A click needs the touch to begin and end on the tile, so this release reports nothing.
  stage.touch(TouchPhase::ended, 311, 340);
  EXPECT_TRUE(reported().empty());
}

// ---- the video schedule -------------------------------------------------------------------------

TEST_F(GameInfoLayoutTest, VideoIsPreparedTwoSecondsAfterTheDataAndPlaysWhenReady) {
  open();
  ASSERT_TRUE(page.setData(detail()));
  advance(1999);
  EXPECT_EQ(videos.last(), nullptr);
  advance(1);
  ASSERT_NE(videos.last(), nullptr);
  EXPECT_EQ(page.videoInfo->text(), "Buffering ...");
  EXPECT_EQ(videos.last()->calls, std::vector<std::string>{"load http://video.example/611.mp4"});
  videos.notify({"ready", std::nullopt, ""});
  EXPECT_TRUE(page.isPlaying);
  EXPECT_EQ(videos.last()->y, games::gameInfoLayout::kVideoShownY);
  // Enter on the video tile toggles it.
  key(Key::right);
  key(Key::enter);
  EXPECT_FALSE(page.isPlaying);
  EXPECT_EQ(videos.last()->calls.back(), "pause");
  key(Key::enter);
  EXPECT_TRUE(page.isPlaying);
  // No space: hidden, and shown again only while focused.
  model::DownloadStatus full;
  full.appId = "611";
  full.errorState = 11;
  page.updateStatus(full);
  EXPECT_EQ(videos.last()->y, -1000);
  page.showVideo();
  EXPECT_EQ(videos.last()->y, games::gameInfoLayout::kVideoShownY);
}

// The video view is drawn above everything: it covers the video tile's poster face and no more,
// so the focused tile's ring, just outside the face, shows around the playing video.
TEST_F(GameInfoLayoutTest, TheFocusRingShowsAroundThePlayingVideo) {
  using games_testing::canvasBox;
  open();
  ASSERT_TRUE(page.setData(detail()));
  advance(2000);
  videos.notify({"ready", std::nullopt, ""});
  key(Key::right);
  advance(300);  // the tile's zoom
  ASSERT_TRUE(page.videoTile->posterGlow->isVisible());
  const engine::Bounds place = videos.last()->place;
  const engine::Bounds face = canvasBox(*page.videoTile->posterBorder);
  const engine::Bounds ring = canvasBox(*page.videoTile->posterGlow);
  EXPECT_TRUE(games_testing::within(place, face));
  EXPECT_EQ(place.y + place.height / 2, videos.last()->y);
  for (double margin : {place.x - ring.x, place.y - ring.y, ring.right() - place.right(), ring.bottom() - place.bottom()}) {
    EXPECT_GE(margin, 12);  // the ring's glow, clear of the video
  }
}

// "Buffering ..." stands over the video tile only while a video loads in sight: it goes once the
// video is ready or has failed, and a warning that hides the video hides it too.
TEST_F(GameInfoLayoutTest, BufferingShowsOnlyWhileAVideoLoadsInSight) {
  open();
  ASSERT_TRUE(page.setData(detail()));
  page.setVideoIcon("611", "611_h512.jpg");
  advance(2000);
  EXPECT_EQ(page.videoInfo->text(), "Buffering ...");
  page.hideVideo();
  EXPECT_EQ(page.videoInfo->text(), "");
  page.showVideo();
  EXPECT_EQ(page.videoInfo->text(), "Buffering ...");
  videos.notify({"error", 3, "The video could not be opened."});
  EXPECT_EQ(page.videoInfo->text(), "");  // the poster shows again

  // Without a video poster the tile falls back to "No Video", also beneath a ready video.
  page.lostFocus();
  advance(500);
  open();
  auto d = detail();
  d.appVideoIcon.clear();
  ASSERT_TRUE(page.setData(d));
  advance(2000);
  EXPECT_EQ(page.videoInfo->text(), "Buffering ...");
  videos.notify({"ready", std::nullopt, ""});
  EXPECT_EQ(page.videoInfo->text(), "No Video");
  page.hideVideo();
  EXPECT_EQ(page.videoInfo->text(), "No Video");
}

// Opening another game in the page while the former one's video still loads: that view may still
// report "ready" before its removal; it must not play over the new game.
TEST_F(GameInfoLayoutTest, AReadyFromTheFormerGamesVideoIsIgnored) {
  open("611");
  ASSERT_TRUE(page.setData(detail("611")));
  advance(2000);
  const auto former = videos.views.back();
  page.lostFocus();
  open("612");
  ASSERT_TRUE(page.setData(detail("612")));
  former->calls.clear();
  advance(300);
  former->onNotice({"ready", std::nullopt, ""});
  EXPECT_EQ(former->calls, std::vector<std::string>{});  // neither played nor brought back
  EXPECT_FALSE(former->alive);
  EXPECT_FALSE(page.isPlaying);
  // The new game's own video plays as ever.
  advance(1700);
  ASSERT_NE(videos.last(), former.get());
  videos.notify({"ready", std::nullopt, ""});
  EXPECT_TRUE(page.isPlaying);
  EXPECT_EQ(videos.last()->y, gameInfoLayout::kVideoShownY);
}

TEST_F(GameInfoLayoutTest, LosingTheFocusHidesTheVideoAndRemovesItHalfASecondLater) {
  open();
  ASSERT_TRUE(page.setData(detail()));
  advance(2000);
  videos.notify({"ready", std::nullopt, ""});
  page.lostFocus();
  // The fake's record can still be read after the view is gone, so alive can be checked below.
  auto* view = videos.last();
  EXPECT_EQ(view->calls.back(), "y -1000");
  EXPECT_EQ(page.videoInfo->text(), "No Video");
  EXPECT_FALSE(page.isPlaying);
  // At 499 the view is hidden but still there, and one more removes it.
  advance(499);
  EXPECT_TRUE(view->alive);
  advance(1);
  EXPECT_FALSE(view->alive);
  EXPECT_EQ(page.video(), nullptr);
}

TEST_F(GameInfoLayoutTest, AVideoEventAfterTheFocusWasLostRemovesTheView) {
  open();
  ASSERT_TRUE(page.setData(detail()));
  advance(2000);
  page.lostFocus();
  auto* view = videos.last();
  // Cleared so that what is left in the list can only come from the late event.
  view->calls.clear();
  // Comes before the half second is over. With the focus gone the page removes the view at once,
  // without playing it.
  videos.notify({"ready", std::nullopt, ""});
  EXPECT_FALSE(view->alive);
  EXPECT_EQ(view->calls, std::vector<std::string>{});  // never played
  EXPECT_FALSE(page.isPlaying);
}

TEST_F(GameInfoLayoutTest, LosingTheFocusBeforeTheTimerCancelsIt) {
  open();
  ASSERT_TRUE(page.setData(detail()));
  // Half of the 2000 has passed, so the timer is still waiting when the focus goes.
  advance(1000);
  page.lostFocus();
  advance(5000);
  EXPECT_EQ(videos.last(), nullptr);
  EXPECT_EQ(page.videoInfo->text(), "No Video");
}

TEST_F(GameInfoLayoutTest, NoAddressNoView) {
  open();
  auto d = detail();
  d.appVideoUrl.clear();
  ASSERT_TRUE(page.setData(d));
  page.setVideoIcon("611", "611_h512.jpg");
  advance(2000);
  EXPECT_EQ(videos.last(), nullptr);
  // The poster cleared the text, and without an address the page never gets to "Buffering ...".
  EXPECT_EQ(page.videoInfo->text(), "");
  key(Key::right);
  key(Key::enter);  // nothing to toggle
  EXPECT_FALSE(page.isPlaying);
}

TEST_F(GameInfoLayoutTest, AVideoErrorShowsTheAlertAndNothingElse) {
  open();
  ASSERT_TRUE(page.setData(detail()));
  advance(2000);
  // The message goes to the platform's alert under a fixed title. The view stays alive, so an
  // error does not end the page's hold on it.
  videos.notify({"error", 3, "The video could not be opened."});
  ASSERT_EQ(videos.alerts.size(), 1u);
  EXPECT_EQ(videos.alerts[0], (std::pair<std::string, std::string>{"Error!", "The video could not be opened."}));
  EXPECT_TRUE(videos.last()->alive);
  EXPECT_FALSE(page.isPlaying);
}

}  // namespace

namespace {

// The state text shares the tile's title bar with the control icon and the platform badge at its
// left end: it stays centred where it can and moves right where it would cover them.
TEST_F(GameInfoLayoutTest, TheStateTextStaysClearOfTheTileIcons) {
  open();
  // Looks the icon up on each call, because the icon is checked anew after each setData() and may
  // not be the same object.
  const auto iconsRight = [&] { return page.downloadTile->platformIcon->x() + page.downloadTile->platformIcon->width(); };
  // Mixes one-line texts with the two-line ones of codes 3 and 4, as the width decides whether a
  // text can stay centred.
  for (int code : {0, 3, 4, 7, 9}) {
    auto d = detail();
    d.appState = code;
    d.appPlatform = "FC";
    ASSERT_TRUE(page.setData(d));
    ASSERT_NE(page.downloadTile->platformIcon, nullptr);
    // The text's x is its middle, so its edges lie half a width to either side. The tile is
    // measured from its middle too, which makes imageWidth / 2 its right edge.
    const double left = page.stateText->x() - page.stateText->width() / 2;
    const double right = page.stateText->x() + page.stateText->width() / 2;
    EXPECT_GE(left, iconsRight()) << code;
    EXPECT_LE(right, page.downloadTile->imageWidth / 2) << code;
  }
}

}  // namespace

namespace {

// On the real fonts, every state text of both languages (two lines for a download and a pause)
// stands inside the download tile's title strip with the icons on the strip's middle, at least
// 20 px high on the canvas, focused or not; the strip stays clear of the progress bar above it.
class DownloadTileOnRealFonts : public testing::TestWithParam<const char*> {
 protected:
  engine::Scheduler scheduler;
  engine::sdl::SdlTextMetrics metrics{engine::sdl::findSystemFonts()};
  engine::Stage stage{scheduler, metrics};
  testing_support::FakeVideoPlatform videos;
  gameInfoLayout page{stage.root(), GetParam(), &videos};
};

TEST_P(DownloadTileOnRealFonts, EveryStateTextStandsInsideTheTitleStrip) {
  using namespace games_testing;
  ASSERT_TRUE(metrics.hasFonts());
  page.outerView->setPosition(960, 540);
  page.gameId = "611";
  auto d = detail();
  d.appPlatform = "FC";
  ASSERT_TRUE(page.setData(d));
  const widgets::cellButton& tile = *page.downloadTile;
  for (bool focused : {false, true}) {
    if (focused) page.onFocus(); else page.lostFocus();
    scheduler.advance(400);  // the zoom
    for (int code = 0; code <= 9; ++code) {
      SCOPED_TRACE(std::string(focused ? "focused" : "at rest") + " state " + std::to_string(code));
      page.updateState(code);
      page.bar->setProgress(10);  // the fill low down in the gauge, just above the strip
      const engine::Bounds strip = canvasBox(*tile.titleBarBG);
      EXPECT_TRUE(within(canvasBox(*page.stateText), strip)) << page.stateText->text();
      EXPECT_GE(drawnSize(*page.stateText), 20);
      for (const engine::Image* icon : {tile.ctrlIcon, tile.platformIcon}) {
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(within(canvasBox(*icon), strip));
        EXPECT_EQ(icon->y(), page.stateText->y());
      }
      EXPECT_LE(canvasBox(*page.bar->frame).bottom(), strip.y);
      EXPECT_LE(canvasBox(*page.bar->body).bottom(), strip.y);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, DownloadTileOnRealFonts, testing::Values("EN", "CHN"));

}  // namespace
