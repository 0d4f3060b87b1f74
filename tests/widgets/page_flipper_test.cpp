/*
 * Drives a pageFlipper with six fake pages on a virtual clock and checks where its strip stands,
 * which page is current and what it passes on. The fake pages write the calls they receive into
 * one shared log, while a listener on the flipper's view writes its reports into a second list, so
 * tests can check both directions and the order of calls. Slides progress only when a test
 * advances the clock. Each test starts on page 3 with an empty log and the flipper not yet
 * focused.
 */
#include "widgets/page_flipper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/image_requests.h"
#include "support/keys.h"
#include "support/stage_fixture.h"

using engine::TouchPhase;
using widgets::pageFlipper;

namespace {

struct FakePage : widgets::Page {
  static constexpr engine::EventName kChannel{"fakePage"};
  FakePage(engine::Group& parent, std::vector<std::string>& log, int number) : log_(log), number_(number) {
    view = parent.add<engine::Group>();
    channel = kChannel;  // the flipper knows no page's channel: it listens on the page's own
  }
  void onFocus(std::optional<widgets::Direction> d) override {
    isOnFocus = true;
    log_.push_back(std::to_string(number_) + " focus " + std::string(d ? widgets::directionName(*d) : "-"));
  }
  void lostFocus() override {
    isOnFocus = false;
    log_.push_back(std::to_string(number_) + " lost");
  }
  void loadImages() override { log_.push_back(std::to_string(number_) + " images"); }
  void onKeyEvent(const widgets::KeyEvent& e) override {
    log_.push_back(std::to_string(number_) + " key " + std::string(e.value ? widgets::keyName(*e.value) : "-"));
  }
  std::vector<std::string>& log_;
  int number_;
};

class PageFlipperTest : public testing_support::StageTest {
 protected:
  // Declared before the pages, which hold a reference to it, so that it outlives them.
  std::vector<std::string> log;      // what the pages were told
  std::vector<std::string> events;   // what the flipper reported
  // Members go in reverse order, so here the pages are destroyed before the flipper; the last test
  // covers the opposite order.
  pageFlipper flipper{root()};
  std::vector<std::unique_ptr<FakePage>> pages;
  engine::Subscription listening;

  void SetUp() override {
    for (int i = 1; i <= 6; ++i) {
      pages.push_back(std::make_unique<FakePage>(root(), log, i));
      flipper.addPage(*pages.back(), i);
    }
    listening = flipper.view->addEventListener(pageFlipper::kChannel, [this](const engine::ComponentEvent& e) {
      // An event whose value has no text leaves a trailing space, as in "focused ".
      events.push_back(e.evtType + " " + e.value.toText());
    });
    // Puts the strip in place without a slide; whatever the pages were told on the way is dropped
    // from the log.
    flipper.setPageFocusById(3);
    log.clear();
  }
  double stripX() const { return flipper.scrollView->x(); }
  // Moves in two equal steps, because the strip follows the single steps while the page change
  // depends on the whole distance.
  void swipe(double fromX, double toX) {
    stage.touch(TouchPhase::began, fromX, 500);
    stage.touch(TouchPhase::moved, (fromX + toX) / 2, 500);
    stage.touch(TouchPhase::moved, toX, 500);
    stage.touch(TouchPhase::ended, toX, 500);
  }
};

}  // namespace

TEST_F(PageFlipperTest, PagesStandSideBySideOnTheStrip) {
  EXPECT_EQ(pages[0]->view->x(), 96);
  EXPECT_EQ(pages[5]->view->x(), 5 * 1920 + 96);
  EXPECT_EQ(stripX(), -2 * 1920);
  EXPECT_EQ(flipper.focusedPageId, 3);
}

TEST_F(PageFlipperTest, SlideDurationGrowsWithTheDistance) {
  struct Case {
    int to;
    engine::Millis expected;
  };
  // The cases run on from one another, starting at page 3. One page is 1920 px in 768 ms, or 0.4
  // ms a pixel; from 4 to 6 that would be 1536 ms, but the slide is held to 1000. Going from 6 to
  // 6 must take no time.
  for (const Case c : {Case{4, 768}, Case{6, 1000}, Case{6, 0}, Case{5, 768}, Case{1, 1000}}) {
    const double target = -1920.0 * (c.to - 1);
    flipper.goToPageById(c.to);
    if (c.expected > 0) {
      advance(c.expected - 1);
      EXPECT_NE(stripX(), target) << "to " << c.to;
      advance(1);
    }
    EXPECT_EQ(stripX(), target) << "to " << c.to;
  }
}

TEST_F(PageFlipperTest, LeavingPageOneLeftWrapsToPageSixFromTheRight) {
  flipper.onFocus();
  flipper.setPageFocusById(1);
  log.clear();
  pages[0]->report(widgets::events::focusLost, "left");
  // The old page loses the focus before the new one gets it, and images are asked for last. The
  // direction names the side on which page 6 is entered.
  EXPECT_EQ(log, (std::vector<std::string>{"1 lost", "6 focus right", "6 images"}));
  EXPECT_EQ(events, (std::vector<std::string>{"updatePage 6"}));
  advance(999);
  EXPECT_NE(stripX(), -9600);
  advance(1);
  EXPECT_EQ(stripX(), -9600);
  pages[5]->report(widgets::events::focusLost, "right");
  EXPECT_EQ(flipper.focusedPageId, 1);
  EXPECT_EQ(log.back(), "1 images");
  EXPECT_EQ(log[log.size() - 2], "1 focus left");
}

TEST_F(PageFlipperTest, PageEventsAreForwardedExceptDownAndSideways) {
  pages[2]->report(widgets::events::focusLost, "down");
  pages[2]->report(widgets::events::focusLost, "up");
  pages[2]->report(widgets::events::loadGameDetail, "611");
  // The whole list is compared, so a forwarded "down" would fail here.
  EXPECT_EQ(events, (std::vector<std::string>{"focusLost up", "loadGameDetail 611"}));
  EXPECT_EQ(flipper.focusedPageId, 3);
}

TEST_F(PageFlipperTest, AForwardedImageRequestListKeepsItsType) {
  const model::ImageRequestList requests{{"p/1?imageView2/2/h/256", testing_support::receipt(1, "remoteGames")}};
  std::vector<engine::ComponentEvent> forwarded;
  // The fixture's own listener keeps only text, so this one copies whole events to preserve the
  // typed value.
  const engine::Subscription forwarding =
      flipper.view->addEventListener(pageFlipper::kChannel, [&](const engine::ComponentEvent& e) { forwarded.push_back(e); });
  // This is page 4 while page 3 is current: reports from a page out of focus are forwarded too.
  pages[3]->report(widgets::events::javaLoadImage, engine::Value::of(requests));
  ASSERT_EQ(forwarded.size(), 1u);
  EXPECT_EQ(forwarded[0].evtType, "javaLoadImage");
  EXPECT_EQ(testing_support::imageRequestsOf(forwarded[0]), requests);
}

TEST_F(PageFlipperTest, KeysReachTheCurrentPageOnlyWhileFocused) {
  flipper.onKeyEvent(testing_support::key("left"));
  EXPECT_TRUE(log.empty());
  flipper.onFocus(widgets::Direction::left);
  flipper.onKeyEvent(testing_support::key("left"));
  EXPECT_EQ(log, (std::vector<std::string>{"3 focus left", "3 images", "3 key left"}));
  flipper.lostFocus();
  EXPECT_EQ(log.back(), "3 lost");
}

TEST_F(PageFlipperTest, SwipesChangePageBeyond320PixelsAndNeverWrap) {
  swipe(1000, 680);  // exactly 320 to the left: stays
  EXPECT_EQ(flipper.focusedPageId, 3);
  EXPECT_EQ(events, (std::vector<std::string>{"focused "}));
  advance(1000);
  // The step to 840 is only 160 px from the start and moves nothing; the step to 680 shifts the
  // strip by its own 160 px to -4000, from where it returns.
  EXPECT_EQ(stripX(), -3840);  // slid back
  swipe(1000, 679);
  EXPECT_EQ(flipper.focusedPageId, 4);
  EXPECT_EQ(events.back(), "updatePage 4");
  flipper.setPageFocusById(1);
  events.clear();
  // At 700 px this is well past the limit, yet page 1 stays, whereas a "left" focusLost from it
  // wraps to page 6.
  swipe(200, 900);  // to the right on page 1
  EXPECT_EQ(flipper.focusedPageId, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"focused "}));
}

TEST_F(PageFlipperTest, DragsMoveTheStripOnlyPast200PixelsAndSlowlyBeyondTheEnds) {
  stage.touch(TouchPhase::began, 1000, 500);
  stage.touch(TouchPhase::moved, 850, 500);
  EXPECT_EQ(stripX(), -3840);
  stage.touch(TouchPhase::moved, 750, 500);  // 250 from the start: the 100 px step moves the strip
  EXPECT_EQ(stripX(), -3940);
  stage.touch(TouchPhase::cancelled, 750, 500);
  flipper.setPageFocusById(1);
  stage.touch(TouchPhase::began, 100, 500);
  stage.touch(TouchPhase::moved, 400, 500);  // beyond the start of the strip: a fifth
  stage.touch(TouchPhase::moved, 500, 500);
  // The strip stood at 0, so the first step of 300 px counts in full; the next 100 px begin beyond
  // the end and add only 20, giving 320.
  EXPECT_DOUBLE_EQ(stripX(), 300.0 + 100.0 / 5);
}

// Components may go in any order: a flipper destroyed before its pages takes their views (they
// lie on its strip) and its slide with it, and the pages' own destruction is harmless afterwards.
TEST_F(PageFlipperTest, AFlipperMayGoBeforeItsPages) {
  auto doomed = std::make_unique<pageFlipper>(root());
  std::vector<std::unique_ptr<FakePage>> strays;
  for (int i = 1; i <= 2; ++i) {
    strays.push_back(std::make_unique<FakePage>(*doomed->scrollView, log, 10 + i));
    doomed->addPage(*strays.back(), i);
  }
  // Starts a slide that is still running when the flipper goes; without it the isAnimating check
  // below would prove nothing.
  doomed->goToPageById(2);
  const size_t before = root().numChildren();
  doomed.reset();
  // Only the flipper's own view leaves the root, since the stray pages' views were made on its
  // strip.
  EXPECT_EQ(root().numChildren(), before - 1);
  EXPECT_TRUE(strays[0]->view->isRemoved());
  EXPECT_FALSE(scheduler.isAnimating());
  advance(1000);  // frees the views
  strays.clear();
  advance(0);
}
