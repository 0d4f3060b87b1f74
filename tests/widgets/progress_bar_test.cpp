#include "widgets/progress_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "app/build_paths.h"
#include "render/backend_fixture.h"
#include "support/stage_fixture.h"

using widgets::progressBar;

namespace {

class ProgressBarTest : public testing_support::StageTest {
 protected:
  progressBar bar{root()};
  void SetUp() override { bar.view->setPosition(300, 400); }
};

// The box of an object in its parent's coordinates.
engine::Bounds placed(const engine::DisplayObject& object) {
  engine::Bounds box = object.localBounds();
  box.x += object.x();
  box.y += object.y();
  return box;
}

TEST_F(ProgressBarTest, BuildsTheGaugeThePauseSignAndTheInfoTextAllShown) {
  // Drawing order: the bezel, the masked gauge, the pause sign, the text on its plate.
  ASSERT_EQ(bar.view->numChildren(), 5u);
  EXPECT_EQ(&bar.view->child(0), bar.frame);
  EXPECT_EQ(&bar.view->child(1), bar.innerView);
  EXPECT_EQ(&bar.view->child(2), bar.iconPause);
  EXPECT_EQ(&bar.view->child(3), bar.plate);
  EXPECT_EQ(&bar.view->child(4), bar.tfGameProgress);
  ASSERT_EQ(bar.innerView->numChildren(), 2u);
  EXPECT_EQ(&bar.innerView->child(0), bar.white);
  EXPECT_EQ(&bar.innerView->child(1), bar.red);
  EXPECT_EQ(&bar.red->child(0), bar.ani);
  EXPECT_EQ(&bar.red->child(1), bar.body);

  ASSERT_TRUE(bar.innerView->mask());
  EXPECT_EQ(bar.innerView->mask()->image.file, "progressMask.png");
  EXPECT_EQ(bar.innerView->mask()->y, -70);

  const engine::Bounds white = placed(*bar.white);
  EXPECT_EQ(white.width, 123);
  EXPECT_EQ(white.y, -150);
  EXPECT_EQ(white.bottom(), 0);
  EXPECT_EQ(bar.white->fill(), (engine::Color{1, 1, 1, 1}));
  // The bezel frames the box a few px outside it on every side.
  const engine::Bounds frame = placed(*bar.frame);
  EXPECT_EQ(frame.x, white.x - 5);
  EXPECT_EQ(frame.y, white.y - 5);
  EXPECT_EQ(frame.right(), white.right() + 5);
  EXPECT_EQ(frame.bottom(), white.bottom() + 5);
  EXPECT_GT(bar.frame->cornerRadius(), 0);

  // The body's top edge 4 px above the fill group's origin, the wave standing on that origin; an
  // empty gauge has no body.
  EXPECT_EQ(placed(*bar.body).y, -4);
  EXPECT_EQ(placed(*bar.body).height, 0);
  EXPECT_EQ(bar.body->fill(), (engine::Color{0.980f, 0.211f, 0.211f, 1}));
  EXPECT_EQ(placed(*bar.ani).bottom(), 0);
  EXPECT_EQ(bar.ani->width(), 125);
  EXPECT_EQ(bar.ani->height(), 15);

  EXPECT_EQ(bar.iconPause->source(), (engine::ImageSource{engine::Folder::assets, "progressAni.png", 13}));
  EXPECT_EQ(bar.iconPause->width(), 128);
  EXPECT_EQ(bar.iconPause->x(), 10);
  EXPECT_EQ(bar.iconPause->y(), -64);

  // White on a dark plate, centred on the box: legible over the white and the red alike.
  EXPECT_EQ(bar.tfGameProgress->text(), "");
  EXPECT_EQ(bar.tfGameProgress->style().fontSize, 24);
  EXPECT_EQ(bar.tfGameProgress->style().align, engine::TextAlign::center);
  EXPECT_EQ(bar.tfGameProgress->style().color, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(bar.tfGameProgress->x(), 0);
  EXPECT_EQ(bar.tfGameProgress->y(), -75);
  EXPECT_FALSE(bar.plate->isVisible());  // no text, no plate

  // A new bar is in neither mode: everything shows and the wave runs.
  EXPECT_TRUE(bar.innerView->isVisible());
  EXPECT_TRUE(bar.iconPause->isVisible());
  EXPECT_TRUE(bar.tfGameProgress->isVisible());
  EXPECT_TRUE(bar.ani->isPlaying());
  EXPECT_EQ(bar.progress, 0);
  EXPECT_EQ(bar.red->y(), 13);
}

TEST_F(ProgressBarTest, TheFillRisesOnePointFivePixelsPerPercentWithinTheBox) {
  struct Row {
    double per;
    double redY;
  };
  const Row rows[] = {{0, 13}, {50, -62}, {100, -137}, {-5, 13}, {130, -137}, {12.5, -5.75},
                      {std::numeric_limits<double>::infinity(), -137}};
  for (const Row& row : rows) {
    bar.setProgress(row.per);
    EXPECT_EQ(bar.red->y(), row.redY) << row.per;
    EXPECT_EQ(bar.progress, row.per);  // kept as given
    // The body fills the box from under the wave down to the box's bottom edge, never beyond it
    // (what lies round the gauge, the tile's title strip, is not under the fill).
    const engine::Bounds body = placed(*bar.body);
    EXPECT_EQ(bar.red->y() + body.y, row.redY - 4) << row.per;
    EXPECT_EQ(bar.red->y() + body.bottom(), std::max(row.redY - 4, 0.0)) << row.per;
  }
  // No number at all shows an empty gauge, and is kept as it came.
  bar.setProgress(std::nan(""));
  EXPECT_EQ(bar.red->y(), 13);
  EXPECT_TRUE(std::isnan(bar.progress));
}

TEST_F(ProgressBarTest, TheWaveWalksThroughItsTwelveFramesEverySixHundredMilliseconds) {
  EXPECT_EQ(bar.ani->frame(), 1);
  advance(50);
  EXPECT_EQ(bar.ani->frame(), 2);
  advance(500);
  EXPECT_EQ(bar.ani->frame(), 12);
  advance(50);
  EXPECT_EQ(bar.ani->frame(), 1);  // and round again, for ever
  advance(6000 + 150);
  EXPECT_EQ(bar.ani->frame(), 4);
}

TEST_F(ProgressBarTest, PauseModeShowsThePauseSignInPlaceOfTheGaugeAndItsText) {
  bar.setProgressInfo("45%\n1.2MB/s");
  advance(100);
  bar.pauseMode();
  const int frozen = bar.ani->frame();
  EXPECT_FALSE(bar.ani->isPlaying());
  EXPECT_TRUE(bar.iconPause->isVisible());
  EXPECT_FALSE(bar.innerView->isVisible());
  EXPECT_FALSE(bar.tfGameProgress->isVisible());
  advance(250);
  EXPECT_EQ(bar.ani->frame(), frozen);

  // A text set while paused stays hidden until the download runs again.
  bar.setProgressInfo("45%");
  EXPECT_FALSE(bar.tfGameProgress->isVisible());
  bar.downloadMode();
  EXPECT_TRUE(bar.tfGameProgress->isVisible());
  EXPECT_EQ(bar.tfGameProgress->text(), "45%");
  EXPECT_TRUE(bar.innerView->isVisible());
  EXPECT_FALSE(bar.iconPause->isVisible());
  EXPECT_TRUE(bar.ani->isPlaying());
  advance(100);
  EXPECT_NE(bar.ani->frame(), frozen);

  // Switching to the mode the bar is in changes nothing.
  bar.downloadMode();
  EXPECT_TRUE(bar.ani->isPlaying());
  bar.pauseMode();
  bar.pauseMode();
  EXPECT_TRUE(bar.iconPause->isVisible());
}

// The plate fits the text, a little larger on every side, and shows only with a text to show.
TEST_F(ProgressBarTest, ThePlateFitsTheTextAndShowsWithIt) {
  bar.setProgressInfo("45%\n1.2MB/s");
  ASSERT_TRUE(bar.plate->isVisible());
  const engine::Bounds text = placed(*bar.tfGameProgress), plate = placed(*bar.plate);
  EXPECT_LT(plate.x, text.x);
  EXPECT_LT(plate.y, text.y);
  EXPECT_GT(plate.right(), text.right());
  EXPECT_GT(plate.bottom(), text.bottom());
  bar.setProgressInfo("");
  EXPECT_FALSE(bar.plate->isVisible());
  bar.setProgressInfo("7%");
  EXPECT_LT(placed(*bar.plate).width, plate.width);
  bar.pauseMode();  // the pause sign stands alone
  EXPECT_FALSE(bar.plate->isVisible());
  EXPECT_FALSE(bar.frame->isVisible());
  bar.downloadMode();
  EXPECT_TRUE(bar.plate->isVisible());
  EXPECT_TRUE(bar.frame->isVisible());
}

TEST_F(ProgressBarTest, ABarWhoseTileHasGoneOnlyKeepsItsProgress) {
  auto& tile = *root().add<engine::Group>();
  progressBar inTile(tile);
  tile.removeSelf();
  advance(1);  // the end of the step frees the tile with the bar's view
  EXPECT_EQ(inTile.view.get(), nullptr);
  inTile.setProgress(40);
  inTile.setProgressInfo("40%");
  inTile.pauseMode();
  inTile.downloadMode();
  EXPECT_EQ(inTile.progress, 40);
}

// Drawn with the real sheet and mask: the mask's window is the white box, so the fill that has
// not risen yet and the rest of the wave frame never show outside it.
TEST(ProgressBarDrawing, TheMaskKeepsTheFillInsideTheWhiteBox) {
  render_testing::Backend b(1280, 720, GC_ASSETS_DIR);
  b.sheets = engine::SheetTable::fromFile(std::string(GC_ASSETS_DIR) + "/sheets.json");
  progressBar bar(b.stage.root());
  bar.view->setPosition(500, 500);  // the box spans x 438.5..561.5, y 350..500
  bar.downloadMode();
  const render_testing::Rgb red{250, 54, 54}, white{255, 255, 255}, black{0, 0, 0};

  bar.setProgress(50);  // the body's top edge at 500 - 62 - 4 = 434
  b.renderer.drawCanvas(b.stage);
  auto px = b.renderer.readCanvas();
  EXPECT_TRUE(render_testing::near(px.at(450, 360), white));
  EXPECT_TRUE(render_testing::near(px.at(450, 495), red));
  EXPECT_TRUE(render_testing::near(px.at(450, 440), red));
  // Around the box lies the dark bezel, then the background: the fill shows in neither.
  EXPECT_FALSE(render_testing::near(px.at(450, 503), red, 60)) << "the fill shows below the box";
  EXPECT_FALSE(render_testing::near(px.at(564, 495), red, 60)) << "the fill shows beside the box";
  EXPECT_FALSE(render_testing::near(px.at(436, 495), red, 60)) << "the fill shows beside the box";
  EXPECT_TRUE(render_testing::near(px.at(450, 510), black));
  EXPECT_TRUE(render_testing::near(px.at(570, 495), black));

  // Empty: all white, nothing of the fill or the wave inside the box.
  bar.setProgress(0);
  b.renderer.drawCanvas(b.stage);
  px = b.renderer.readCanvas();
  for (int y = 351; y < 500; y += 7) EXPECT_TRUE(render_testing::near(px.at(470, y), white)) << "y " << y;
  EXPECT_FALSE(render_testing::near(px.at(470, 503), red, 60));

  // Full: red up to the wave riding on the box's top edge, whose crests reach the top.
  bar.setProgress(100);  // the wave's frame spans 348..363, the body starts at 359
  b.renderer.drawCanvas(b.stage);
  px = b.renderer.readCanvas();
  for (int y = 358; y < 500; y += 7) EXPECT_TRUE(render_testing::near(px.at(470, y), red)) << "y " << y;
  int reddish = 0;
  for (int x = 440; x < 561; ++x) reddish += render_testing::rgbOf(px.at(x, 351)).g < 200 ? 1 : 0;
  EXPECT_GT(reddish, 20) << "no crest reaches the top of a full gauge";
  EXPECT_FALSE(render_testing::near(px.at(470, 348), red, 60)) << "the wave shows above the box";
}

}  // namespace
