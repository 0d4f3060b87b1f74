#include "widgets/cell_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/fake_image_loader.h"
#include "support/stage_fixture.h"

// The stage measures each character as half the font size: 15 px at 30 px, 12 px at 24 px.
namespace {

std::string chars(int n) { return std::string(static_cast<size_t>(n), 'x'); }

}  // namespace

class CellButtonTest : public testing_support::StageTest {
 protected:
  // A 4 x 2 tile: poster 412 x 304, halfW 206, halfH 152.
  widgets::cellButton& tile(double cellsWidth = 4, double cellsHeight = 2) {
    tiles_.push_back(std::make_unique<widgets::cellButton>(root(), cellsWidth, cellsHeight));
    return *tiles_.back();
  }

 private:
  std::vector<std::unique_ptr<widgets::cellButton>> tiles_;
};

TEST_F(CellButtonTest, BuildsItsLayersFromTheCellSpan) {
  auto& t = tile(4, 2);
  EXPECT_EQ(t.imageWidth, 412);
  EXPECT_EQ(t.imageHeight, 304);
  EXPECT_EQ(t.xIcon1, -201);
  EXPECT_EQ(t.xIcon2, -164);
  EXPECT_EQ(t.reflectPair, -1);

  // The glow ring's outer edge is 14 px outside the poster; edges fill the gap between corners.
  EXPECT_FALSE(t.posterGlow->isVisible());
  EXPECT_EQ(t.glowLT->x() - 25, -206 - 14);
  EXPECT_EQ(t.glowBR->y() + 25, 152 + 14);
  EXPECT_EQ(t.glowT->width(), 412 - 72);
  EXPECT_EQ(t.glowL->height(), 304 - 72);
  EXPECT_EQ(t.glowBT->source().frame, 9);

  EXPECT_DOUBLE_EQ(t.posterBorder->alpha(), 0.2);
  EXPECT_DOUBLE_EQ(t.poster->alpha(), 0.3);
  EXPECT_EQ(t.posterFill->width(), 411);
  EXPECT_TRUE(t.placeHolder->isVisible());
  EXPECT_EQ(t.placeHolder->height(), 152);
  EXPECT_EQ(t.placeHolder->width(), 108);  // floor(0.711 x 152)
  EXPECT_DOUBLE_EQ(t.placeHolder->x(), -0.08 * 108);
  EXPECT_EQ(t.placeHolder->y(), -33);

  EXPECT_FALSE(t.corner->isVisible());
  EXPECT_EQ(t.cornerText->text(), "");
  EXPECT_EQ(t.tbbgMid->width(), 412 - 32);
  EXPECT_EQ(t.tbbgRight->x(), 206);
  EXPECT_EQ(t.ctrlIcon, nullptr);
  EXPECT_EQ(t.platformIcon, nullptr);
  EXPECT_EQ(t.caption, nullptr);

  // Spans may be fractional: the detail screen's 9 x 3.43 tile.
  EXPECT_DOUBLE_EQ(tile(9, 3.43).imageHeight, 162 * 3.43 - 20);
}

TEST_F(CellButtonTest, CaptionModesPlaceTheStripAndShowTheirIcons) {
  struct Row {
    const char* mode;
    bool ctrlShown, platformShown;
    double stripWidth, stripX, stripY, restX, fontSize;
  };
  // 3 characters at 30 px are 45 wide (36 at 24 px); halfH - 33 = 119.
  const Row rows[] = {
      {"c,p", true, true, 412 - 130, 62, 119, -206 + 64, 30},
      {"c", true, false, 412 - 66, 30, 119, -206 + 32, 30},
      {"t", false, false, 412 - 4, 0, 119, -206 + 2, 30},
      {"m", false, false, 412 - 4, 0, 119, -45.0 / 2, 30},
      {"s", false, false, 412 - 4, 0, 119 - 12, -36.0 / 2, 24},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    auto& t = tile();
    t.setControlType("s");
    t.setPlatform("MD");
    t.setCaption("abc", row.mode);
    EXPECT_EQ(t.ctrlIcon->isVisible(), row.ctrlShown);
    EXPECT_EQ(t.platformIcon->isVisible(), row.platformShown);
    EXPECT_EQ(t.capContainer->width(), row.stripWidth);
    EXPECT_EQ(t.capContainer->height(), 67);
    EXPECT_EQ(t.capContainer->x(), row.stripX);
    EXPECT_EQ(t.capContainer->y(), row.stripY);
    EXPECT_DOUBLE_EQ(t.captionX, row.restX);
    EXPECT_DOUBLE_EQ(t.caption->x() - t.caption->anchorX() * t.caption->width(), row.restX);
    EXPECT_EQ(t.caption->style().fontSize, row.fontSize);
    EXPECT_EQ(t.captionText, "abc");
    EXPECT_FALSE(t.isNeedLoop);
  }
}

TEST_F(CellButtonTest, CaptionScrollsOnlyWhenStrictlyWiderThanItsStrip) {
  // A 3-cell tile: poster 304, strip 300 in modes "t", "m" and "s".
  auto& t = tile(3, 2);
  t.setCaption(chars(20), "t");  // 300 px
  EXPECT_FALSE(t.isNeedLoop);
  t.setCaption(chars(21), "t");
  EXPECT_TRUE(t.isNeedLoop);

  // "m": centred while it fits, left end at -halfW + 5 once it does not.
  t.setCaption(chars(20), "m");
  EXPECT_FALSE(t.isNeedLoop);
  EXPECT_EQ(t.captionX, -150);
  t.setCaption(chars(21), "m");
  EXPECT_TRUE(t.isNeedLoop);
  EXPECT_EQ(t.captionX, -152 + 5);

  // "s" first gets smaller, down to 20 px: its widest line decides.
  t.setCaption("12 more\n" + chars(26), "s");  // 312 px at 24 px, 299 at 23
  EXPECT_FALSE(t.isNeedLoop);
  EXPECT_EQ(t.caption->style().fontSize, 23);
  EXPECT_EQ(t.caption->text(), "12 more\n" + chars(26));
  t.setCaption("12 more\n" + chars(30), "s");  // 300 px at 20 px: fits
  EXPECT_FALSE(t.isNeedLoop);
  EXPECT_EQ(t.caption->style().fontSize, 20);
  // Too wide even at 20 px: centred at rest, cut short there, and it scrolls on focus.
  t.setCaption("12 more\n" + chars(31), "s");
  EXPECT_TRUE(t.isNeedLoop);
  EXPECT_EQ(t.caption->style().fontSize, 20);
  EXPECT_EQ(t.caption->text(), "12 more\n" + chars(29) + "…");
  EXPECT_EQ(t.captionX, -150);
}

// At rest a caption too wide for its strip ends with an ellipsis inside the strip; focused, the
// marquee scrolls the whole caption; unfocused again it rests cut short.
TEST_F(CellButtonTest, ACaptionTooWideRestsWithAnEllipsisAndScrollsWhole) {
  struct Case {
    const char* mode;
    double cellsWidth;
    std::string text;
    std::string rest;
  };
  // 30 px text: 15 px a character, "…" included.
  const Case cases[] = {
      {"c,p", 4, chars(20), chars(17) + "…"},  // strip 282, resting 1 px left of it: room 279
      {"c,p", 4, chars(16) + "  " + chars(10), chars(16) + "…"},  // spaces before the cut go
      {"t", 4, chars(30), chars(25) + "…"},     // strip 408, room 404
      {"m", 3, chars(21), chars(18) + "…"},     // strip 300, resting 3 px inside: room 293
      {"c", 2, chars(9), chars(7) + "…"},       // strip 130: room 127
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    auto& t = tile(c.cellsWidth, 2);
    t.setCaption(c.text, c.mode);
    ASSERT_TRUE(t.isNeedLoop);
    EXPECT_EQ(t.captionText, c.text);
    EXPECT_EQ(t.caption->text(), c.rest);
    EXPECT_LE(t.captionX + t.caption->width(), t.capContainer->width() / 2);
    t.onFocus();
    EXPECT_EQ(t.caption->text(), c.text);
    advance(1000);
    EXPECT_LT(t.caption->x(), t.captionX);  // scrolling
    t.lostFocus();
    EXPECT_EQ(t.caption->text(), c.rest);
    EXPECT_EQ(t.caption->x(), t.captionX);
  }
}

// No icon covers the caption: the strip starts where the icons shown end. On a tile too narrow
// for a caption beside its icon, the icon gives way and the caption has the whole title bar.
TEST_F(CellButtonTest, IconsNeverCoverTheCaption) {
  const auto clearOfIcons = [](const widgets::cellButton& t) {
    const double stripLeft = t.capContainer->x() - t.capContainer->width() / 2;
    for (const engine::Image* icon : {t.ctrlIcon, t.platformIcon}) {
      if (icon != nullptr && icon->isVisible()) {
        if (icon->x() + icon->width() * (1 - icon->anchorX()) > stripLeft) return false;
      }
    }
    return stripLeft >= -t.imageWidth / 2;
  };
  // The search results' 2 x 2 tile: the badge in the control icon's place, then further left.
  auto& result = tile(2, 2);  // poster 196: halfW 98
  result.setCaption("Button Hop", "c");
  result.setPlatform("SFC");
  EXPECT_TRUE(result.platformIcon->isVisible());
  EXPECT_TRUE(clearOfIcons(result));
  result.movePlatformIcon(result.xIcon1 - 15);
  EXPECT_EQ(result.platformIcon->x(), -98);  // never out over the poster's edge
  EXPECT_TRUE(clearOfIcons(result));
  EXPECT_EQ(result.capContainer->x() - result.capContainer->width() / 2, -98 + 84 + 1);
  EXPECT_EQ(result.capContainer->x() + result.capContainer->width() / 2, 98 - 3);  // the mode's right end
  result.hidePlatformIcon();
  EXPECT_EQ(result.capContainer->width(), 196 - 66);  // the strip of "c" again

  // The usual strips already clear their icons.
  for (const char* mode : {"c,p", "c"}) {
    auto& t = tile(4, 2);
    t.setControlType("s");
    t.setPlatform("MD");
    t.setCaption(chars(40), mode);
    EXPECT_TRUE(clearOfIcons(t)) << mode;
  }

  // One column: an 88-px poster leaves a 22-px strip beside the control icon.
  auto& narrow = tile(1, 2);
  narrow.setControlType("s");
  narrow.setCaption("Glacier Saga", "c");
  EXPECT_FALSE(narrow.ctrlIcon->isVisible());
  EXPECT_EQ(narrow.capContainer->width(), 88 - 2 - 3);
  EXPECT_EQ(narrow.caption->text(), "Glac…");
  EXPECT_TRUE(clearOfIcons(narrow));
}

TEST_F(CellButtonTest, IconsFollowTheirCodesAndTheCaptionMode) {
  auto& t = tile();
  t.setControlType("a,s");
  t.setPlatform("GBA");
  EXPECT_EQ(t.ctrlIcon->source().frame, 14);
  EXPECT_EQ(t.ctrlIcon->width(), 52);
  EXPECT_EQ(t.ctrlIcon->x() - t.ctrlIcon->anchorX() * 52, t.xIcon1);
  EXPECT_EQ(t.platformIcon->source().frame, 40);
  EXPECT_EQ(t.platformIcon->width(), 84);
  EXPECT_EQ(t.platformIcon->height(), 36);
  EXPECT_EQ(t.platformIcon->x() - t.platformIcon->anchorX() * 84, t.xIcon2);
  EXPECT_EQ(t.platformIcon->y(), 119);

  // An unknown platform keeps the earlier badge; an unknown control type removes the icon.
  t.setPlatform("Saturn");
  t.setPlatform("");
  EXPECT_EQ(t.platformIcon->source().frame, 40);
  t.setControlType("x");
  EXPECT_EQ(t.ctrlIcon, nullptr);

  // "c" hides the badge without removing it; "c,p" shows it again.
  t.setCaption("abc", "c");
  ASSERT_NE(t.platformIcon, nullptr);
  EXPECT_FALSE(t.platformIcon->isVisible());
  t.setCaption("abc", "c,p");
  EXPECT_TRUE(t.platformIcon->isVisible());

  // An icon made after the caption is shown whatever the mode, above the strip.
  t.setCaption("abc", "t");
  t.setControlType("a");
  EXPECT_TRUE(t.ctrlIcon->isVisible());
  EXPECT_EQ(t.ctrlIcon->source().frame, 13);
  EXPECT_EQ(&t.view->child(t.view->numChildren() - 1), t.ctrlIcon);
}

TEST_F(CellButtonTest, PlatformAndControlTablesLookUpExactNames) {
  using widgets::cellButton;
  const std::pair<const char*, int> platforms[] = {
      {"AFBA", 16}, {"MAME", 16}, {"ThreeDO", 17}, {"SMS", 31}, {"Sega1000", 34},
      {"PS", 51},   {"MSDOS", 57}, {"WSC", 71},    {"WS", 72},  {"ANDROID", 75},
  };
  for (const auto& [name, frame] : platforms) EXPECT_EQ(cellButton::hashPlatform2FrameId(name), frame) << name;
  for (const char* unknown : {"", "md", "Saturn", "PS2", "ANDROID "}) {
    EXPECT_EQ(cellButton::hashPlatform2FrameId(unknown), std::nullopt) << unknown;
  }
  EXPECT_EQ(cellButton::controlTypeFrameId("s"), 12);
  EXPECT_EQ(cellButton::controlTypeFrameId("a"), 13);
  for (const char* both : {"as", "sa", "a,s", "s,a"}) EXPECT_EQ(cellButton::controlTypeFrameId(both), 14) << both;
  for (const char* none : {"", "a, s", "aa", "S"}) EXPECT_EQ(cellButton::controlTypeFrameId(none), std::nullopt) << none;
}

TEST_F(CellButtonTest, MarqueeRunsAtFiftyPixelsPerSecondBetweenItsBoundsWhileFocused) {
  auto& t = tile();            // halfW 206
  t.setCaption(chars(20), "c,p");  // 300 px in a 282-px strip, resting at -142
  ASSERT_TRUE(t.isNeedLoop);
  advance(1000);
  EXPECT_EQ(t.caption->x(), -142);  // no scrolling before the focus

  t.onFocus();
  advance(1000);
  EXPECT_DOUBLE_EQ(t.caption->x(), -192);
  // First leg ends with the left end at -206 + 48 - 300 = -458: 316 px, 6320 ms.
  advance(5319);
  EXPECT_NEAR(t.caption->x(), -458 + 0.05, 1e-9);
  advance(1);
  EXPECT_EQ(t.caption->x(), 206 - 48);  // jumped to the right and sliding again
  advance(2000);
  EXPECT_DOUBLE_EQ(t.caption->x(), 158 - 100);
  // Second leg: 158 to -458, 616 px in 12320 ms, then the same jump.
  advance(12320 - 2000);
  EXPECT_EQ(t.caption->x(), 158);

  // A new focus restarts from the rest position.
  advance(500);
  t.onFocus();
  EXPECT_EQ(t.caption->x(), -142);

  t.lostFocus();
  EXPECT_EQ(t.caption->x(), -142);
  advance(5000);
  EXPECT_EQ(t.caption->x(), -142);
  EXPECT_FALSE(scheduler.isAnimating());  // nothing left running once idle
}

TEST_F(CellButtonTest, CaptionThatFitsNeverScrollsAndLeavesNothingRunning) {
  auto& t = tile();
  t.setCaption("abc", "t");
  t.onFocus();
  advance(300);
  EXPECT_FALSE(scheduler.isAnimating());
  EXPECT_EQ(t.caption->x(), -204);
  t.lostFocus();
  advance(300);
  EXPECT_EQ(t.caption->x(), -204);
}

TEST_F(CellButtonTest, SetCaptionStopsARunningMarquee) {
  auto& t = tile();
  t.setCaption(chars(30), "t");
  t.onFocus();
  advance(1000);
  t.setCaption(chars(31), "t");
  advance(1000);
  EXPECT_EQ(t.caption->x(), -204);
}

TEST_F(CellButtonTest, FocusAnimatesAndALaterChangeSupersedesARunningOne) {
  auto& t = tile();
  t.zoomInX = t.zoomInY = 1.2;
  t.zoomOutX = t.zoomOutY = 1;
  t.setCaption(chars(30), "t");

  t.onFocus();
  EXPECT_TRUE(t.posterGlow->isVisible());
  advance(300);
  EXPECT_EQ(t.view->xScale(), 1.2);
  EXPECT_EQ(t.view->yScale(), 1.2);
  EXPECT_EQ(t.posterBorder->alpha(), 1.0);

  t.lostFocus();
  EXPECT_FALSE(t.posterGlow->isVisible());
  advance(300);
  EXPECT_EQ(t.view->xScale(), 1);
  EXPECT_DOUBLE_EQ(t.posterBorder->alpha(), 0.2);

  // Unfocused half-way through the focus: the zoom-in never lands, even after its own end time.
  t.onFocus();
  advance(150);
  EXPECT_GT(t.view->xScale(), 1.1);
  t.lostFocus();
  advance(300);
  EXPECT_EQ(t.view->xScale(), 1);
  EXPECT_EQ(t.view->yScale(), 1);
  EXPECT_DOUBLE_EQ(t.posterBorder->alpha(), 0.2);
  EXPECT_FALSE(t.posterGlow->isVisible());
  EXPECT_EQ(t.caption->x(), -204);
  advance(1000);
  EXPECT_EQ(t.view->xScale(), 1);
  EXPECT_FALSE(t.isOnFocus);
}

TEST_F(CellButtonTest, MirroredZoomTargetsAndMissingTargets) {
  auto& twin = tile();
  twin.zoomInX = 1.2;
  twin.zoomInY = -1.2;
  twin.view->setYScale(-1);
  twin.onFocus();
  advance(300);
  EXPECT_EQ(twin.view->yScale(), -1.2);

  // A tile without zoom targets keeps its scale; the rest of the focus still shows.
  auto& plain = tile();
  plain.view->setScale(0.65);
  plain.onFocus();
  advance(300);
  EXPECT_EQ(plain.view->xScale(), 0.65);
  EXPECT_TRUE(plain.posterGlow->isVisible());
  EXPECT_EQ(plain.posterBorder->alpha(), 1.0);
}

TEST_F(CellButtonTest, CornerBadgeAndTheSummaryModeCornerText) {
  auto& t = tile();
  t.setCorner("5 new");
  EXPECT_TRUE(t.corner->isVisible());
  EXPECT_EQ(t.cornerText->text(), "5 new");
  EXPECT_EQ(t.cornerText->x(), 206 - 55);
  EXPECT_EQ(t.cornerText->y(), -152 + 2);
  t.hideCorner();
  EXPECT_FALSE(t.corner->isVisible());
  EXPECT_EQ(t.cornerText->text(), "");

  // A summary tile shows the text alone, white, with its right end 5 px inside the poster.
  t.setCorner("12 new games");
  t.setCaption("120 more\nTV Remote Games", "s");
  EXPECT_FALSE(t.corner->isVisible());
  EXPECT_EQ(t.cornerText->text(), "12 new games");
  EXPECT_EQ(t.cornerText->anchorX(), 1);
  EXPECT_EQ(t.cornerText->x(), 206 - 5);
  EXPECT_EQ(t.cornerText->y(), -152 + 2);
  EXPECT_EQ(t.cornerText->style().color, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(t.cornerText->xScale(), 1);
}

TEST_F(CellButtonTest, LongCornerTextsKeepTheirSizeAndWidenTheBadgeToTheLeft) {
  // 20 px text: 10 px a character. The text's right end stays 5 px inside the badge's.
  struct Case {
    std::string text;
    double badgeWidth;
    double textX;
    double scale;
  };
  const Case cases[] = {
      {"new", 150, 206 - 55, 1},
      {chars(10), 150, 206 - 55, 1},                     // exactly the room of the usual badge
      {"Downloads: 2421533", 230, 206 - 5 - 90, 1},      // 180 px
      {chars(36), 410, 206 - 5 - 180, 1},                // 360 px: nearly the poster's width
      {chars(60), 412, 206 - 5 - 181, 362.0 / 600},      // wider than the poster: narrowed as a last resort
      {"new", 150, 206 - 55, 1},                         // and back
  };
  auto& t = tile();
  for (const Case& c : cases) {
    t.setCorner(c.text);
    EXPECT_EQ(t.cornerText->style().fontSize, 20) << c.text;
    EXPECT_EQ(t.corner->width(), c.badgeWidth) << c.text;
    EXPECT_EQ(t.corner->height(), 50) << c.text;
    EXPECT_EQ(t.corner->x(), 206) << c.text;  // right-anchored on the poster's right edge
    EXPECT_DOUBLE_EQ(t.cornerText->x(), c.textX) << c.text;
    EXPECT_DOUBLE_EQ(t.cornerText->xScale(), c.scale) << c.text;
    EXPECT_EQ(t.cornerText->xScale(), t.cornerText->yScale()) << c.text;
  }
}

TEST_F(CellButtonTest, ResetForgetsThePosterImage) {
  auto& t = tile();
  t.fillPoster({engine::Folder::documents, "poster_1.png", 0});
  EXPECT_EQ(t.poster->alpha(), 1);
  EXPECT_FALSE(t.placeHolder->isVisible());
  ASSERT_NE(t.posterImage, nullptr);
  EXPECT_EQ(t.posterImage->source().file, "poster_1.png");
  EXPECT_EQ(t.posterImage->width(), 411);

  t.reset();
  EXPECT_DOUBLE_EQ(t.poster->alpha(), 0.2);
  EXPECT_TRUE(t.placeHolder->isVisible());
  EXPECT_FALSE(t.posterImage->isVisible());
  EXPECT_TRUE(t.posterFill->isVisible());

  // The next poster reuses the same image object.
  engine::Image* image = t.posterImage;
  t.fillPoster({engine::Folder::documents, "poster_2.png", 0});
  EXPECT_EQ(t.posterImage, image);
  EXPECT_TRUE(image->isVisible());
  EXPECT_EQ(image->source().file, "poster_2.png");
}

TEST_F(CellButtonTest, ThePlaceholderGoesOnlyWhenThePosterHasReallyLoaded) {
  testing_support::FakeImageLoader images;
  stage.setImageLoader(&images);
  auto& t = tile();
  const auto shows = [&t](const char* file) {
    return t.posterImage != nullptr && t.posterImage->isVisible() && t.posterImage->source().file == file &&
           !t.placeHolder->isVisible() && t.poster->alpha() == 1 && !t.posterFill->isVisible();
  };
  const auto showsPlaceholder = [&t] {
    return (t.posterImage == nullptr || !t.posterImage->isVisible()) && t.placeHolder->isVisible() && t.posterFill->isVisible();
  };

  t.fillPoster({engine::Folder::documents, "broken.png", 0});
  EXPECT_TRUE(showsPlaceholder());  // still loading
  EXPECT_DOUBLE_EQ(t.poster->alpha(), 0.3);
  images.answer("broken.png", false);  // missing, corrupt, refused or too large
  EXPECT_TRUE(showsPlaceholder());
  EXPECT_DOUBLE_EQ(t.poster->alpha(), 0.3);

  t.fillPoster({engine::Folder::documents, "good.png", 0});
  images.answer("good.png", true);
  EXPECT_TRUE(shows("good.png"));
  // Asked for in the shape it is drawn in, so that the pixels made for it are the ones drawn.
  ASSERT_FALSE(images.shapes.empty());
  EXPECT_EQ(images.shapes.back(), t.posterImage->shape());
  EXPECT_GT(t.posterImage->shape().cornerRadius, 0);

  // A later poster that fails leaves the one shown.
  t.fillPoster({engine::Folder::documents, "worse.png", 0});
  images.answer("worse.png", false);
  EXPECT_TRUE(shows("good.png"));

  // An answer overtaken by a newer fill, or by a reset, changes nothing.
  t.fillPoster({engine::Folder::documents, "slow.png", 0});
  t.fillPoster({engine::Folder::documents, "fast.png", 0});
  images.answer("fast.png", true);
  images.answer("slow.png", true);
  EXPECT_TRUE(shows("fast.png"));
  t.fillPoster({engine::Folder::documents, "late.png", 0});
  t.reset();
  images.answer("late.png", true);
  EXPECT_TRUE(showsPlaceholder());

  // Nor does one that comes after the tile is gone.
  t.fillPoster({engine::Folder::documents, "orphan.png", 0});
  t.removeSelf();
  images.answer("orphan.png", true);
  auto doomed = std::make_unique<widgets::cellButton>(root(), 2, 2);
  doomed->fillPoster({engine::Folder::documents, "orphan.png", 0});
  doomed.reset();
  advance(1);
  images.answer("orphan.png", true);
  stage.setImageLoader(nullptr);
}

TEST_F(CellButtonTest, RemovalOrDestructionStopsEverythingAndTakesTheView) {
  auto& t = tile();
  t.zoomInX = t.zoomInY = 1.2;
  t.setCaption(chars(30), "t");
  t.onFocus();
  advance(100);
  t.removeSelf();
  EXPECT_EQ(root().numChildren(), 0u);
  EXPECT_EQ(t.view, nullptr);
  t.lostFocus();  // harmless once removed
  advance(100);
  EXPECT_FALSE(scheduler.isAnimating());

  // A destroyed tile takes its view with it, and its marquee, whose restart would call back into it.
  {
    widgets::cellButton gone(root(), 4, 2);
    gone.setCaption(chars(30), "t");
    gone.onFocus();
    advance(100);
  }
  EXPECT_EQ(root().numChildren(), 0u);
  EXPECT_FALSE(scheduler.isAnimating());
  advance(60000);
}
