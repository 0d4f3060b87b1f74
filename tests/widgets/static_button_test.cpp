/*
 * Checks a button drawn as a glow ring under a filled body, with optional caption and status
 * texts, against a stage whose clock moves only through advance(). A focus change flips the focus
 * flag and the glow at once and starts a 300 ms transition, and the outline colour changes only
 * when that transition completes. The tests therefore step the clock to just before and exactly
 * onto the end. Later tests interrupt transitions with further focus changes, with removal and
 * with destruction, to show that a superseded or orphaned completion has no effect.
 */
#include "widgets/static_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "support/stage_fixture.h"

using widgets::staticButton;

namespace {

// Outline at rest; kWhite replaces it once a focus transition has completed.
constexpr engine::Color kGrey{0.7f, 0.7f, 0.7f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kOrange{0.988f, 0.5f, 0.109f, 1};

// The button is a member of the derived fixture, so it is built after the stage it attaches to and
// destroyed before it.
class StaticButtonTest : public testing_support::StageTest {
 protected:
  // A 4 x 2 button: 412 x 304, halfH 152.
  std::unique_ptr<staticButton> button = std::make_unique<staticButton>(root(), 4, 2, kOrange);
  // Zoom targets start out empty, and a focus change then leaves the scale alone, so tests that
  // check scaling call this before the first focus change.
  void zoom(double in, double out) {
    button->zoomInX = button->zoomInY = in;
    button->zoomOutX = button->zoomOutY = out;
  }
  // Reads through posterBody, which removeSelf() sets to null, so it must not be called after a
  // removal.
  engine::Color outline() const { return button->posterBody->stroke(); }
};

TEST_F(StaticButtonTest, BuildsAHiddenGlowRingAroundAFilledBody) {
  EXPECT_EQ(button->imageWidth, 412);
  EXPECT_EQ(button->imageHeight, 304);
  ASSERT_EQ(button->view->numChildren(), 2u);
  EXPECT_EQ(&button->view->child(0), button->posterGlow);
  EXPECT_EQ(&button->view->child(1), button->posterBody);

  EXPECT_FALSE(button->posterGlow->isVisible());
  // The left edge is half the width, 412 / 2 = 206, plus the 14 px margin: -220, which puts the
  // corner piece's x at -195.
  EXPECT_EQ(button->glowLT->x() - 25, -206 - 14);  // the ring's outer edge 14 px outside
  EXPECT_EQ(button->glowBR->y() + 25, 152 + 14);
  EXPECT_EQ(button->glowT->width(), 412 - 72);
  EXPECT_EQ(button->glowL->height(), 304 - 72);
  EXPECT_EQ(button->glowBT->source(), (engine::ImageSource{engine::Folder::assets, "cellLayout.png", 9}));

  EXPECT_EQ(button->posterBody->width(), 412);
  EXPECT_EQ(button->posterBody->height(), 304);
  EXPECT_EQ(button->posterBody->cornerRadius(), 9);
  EXPECT_EQ(button->posterBody->fill(), kOrange);
  EXPECT_EQ(outline(), kGrey);
  EXPECT_EQ(button->posterBody->strokeWidth(), 2);
  EXPECT_EQ(button->caption, nullptr);
  EXPECT_EQ(button->status, nullptr);
  EXPECT_FALSE(button->isOnFocus);

  // Spans may be fractional.
  staticButton small(root(), 3, 0.6, kWhite);
  EXPECT_EQ(small.imageWidth, 304);
  // A cell is 108 x 162 and the button is 20 px smaller than its span: 3 x 108 - 20 = 304 wide,
  // 0.6 x 162 - 20 = 77.2 high.
  EXPECT_DOUBLE_EQ(small.imageHeight, 162 * 0.6 - 20);
}

TEST_F(StaticButtonTest, CaptionAndStatusAreMadeOnceAndThenChangeTheirText) {
  button->setCaption("Search Gamepads");
  engine::Text* caption = button->caption;
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->style().fontSize, 36);
  EXPECT_EQ(caption->style().align, engine::TextAlign::center);
  EXPECT_EQ(caption->style().wrapWidth, 412 - 20);
  EXPECT_EQ(caption->x(), 0);
  EXPECT_EQ(caption->y(), 152 * 0.25);
  button->setCaption("About Us");
  EXPECT_EQ(button->caption, caption);
  EXPECT_EQ(caption->text(), "About Us");

  button->setStatus("Inactived");
  engine::Text* status = button->status;
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->style().fontSize, 30);
  EXPECT_EQ(status->style().color, engine::TextStyle{}.color);  // the default colour
  EXPECT_EQ(status->style().wrapWidth, 412 - 20);
  EXPECT_DOUBLE_EQ(status->y(), 152 * 0.7);
  button->setStatus("Actived");
  EXPECT_EQ(button->status, status);
  EXPECT_EQ(status->text(), "Actived");
  // Glow, body, caption and status: the second calls changed the existing texts and added no
  // layers.
  EXPECT_EQ(button->view->numChildren(), 4u);
}

TEST_F(StaticButtonTest, FocusZoomsInWithTheGlowAtOnceAndTheWhiteOutlineWhenTheZoomEnds) {
  zoom(1.1, 1);
  button->onFocus();
  EXPECT_TRUE(button->isOnFocus);
  EXPECT_TRUE(button->posterGlow->isVisible());
  advance(150);
  EXPECT_GT(button->view->xScale(), 1.0);
  EXPECT_EQ(outline(), kGrey);
  // 299 ms in, one short of the end, so the outline must still be grey.
  advance(149);
  EXPECT_EQ(outline(), kGrey);
  advance(1);
  EXPECT_DOUBLE_EQ(button->view->xScale(), 1.1);
  EXPECT_DOUBLE_EQ(button->view->yScale(), 1.1);
  EXPECT_EQ(outline(), kWhite);

  button->lostFocus();
  EXPECT_FALSE(button->isOnFocus);
  EXPECT_FALSE(button->posterGlow->isVisible());
  advance(299);
  EXPECT_EQ(outline(), kWhite);
  advance(1);
  EXPECT_DOUBLE_EQ(button->view->xScale(), 1.0);
  EXPECT_EQ(outline(), kGrey);
}

// Each change comes 100 ms after the last and so interrupts a 300 ms transition. In the first row
// focus starts at 0 and is lost at 100; the loss ends at 400, and the check at 500 finds scale 1
// and grey.
TEST_F(StaticButtonTest, TheLatestFocusChangeDecidesScaleAndOutline) {
  struct Row {
    const char* name;
    bool focusFirst;
    int changes;  // alternating focus changes, 100 ms apart
    double scale;
    engine::Color outline;
  };
  const Row rows[] = {
      {"focus, then lost", true, 2, 1.0, kGrey},
      {"focus, lost, focus", true, 3, 1.25, kWhite},
      {"lost, then focus", false, 2, 1.25, kWhite},
  };
  for (const Row& row : rows) {
    button = std::make_unique<staticButton>(root(), 4, 2, kOrange);
    zoom(1.25, 1);
    // A row that begins with a loss needs a completed focus first, so its starting outline is
    // white.
    if (!row.focusFirst) {
      button->onFocus();
      advance(300);
    }
    bool focus = row.focusFirst;
    engine::Color seen = outline();
    for (int i = 0; i < row.changes; ++i, focus = !focus) {
      focus ? button->onFocus() : button->lostFocus();
      advance(100);
      // The last change is exempt, because its own completion is meant to set the outline.
      if (i + 1 < row.changes && outline() != seen) ADD_FAILURE() << row.name << ": a superseded change set the outline";
    }
    advance(300);
    EXPECT_DOUBLE_EQ(button->view->xScale(), row.scale) << row.name;
    EXPECT_EQ(outline(), row.outline) << row.name;
  }
}

TEST_F(StaticButtonTest, AButtonWithoutZoomTargetsKeepsItsScaleAndStillChangesItsOutline) {
  // A scale of 0.5 matches neither 1 nor a zoomed size, so any write to the scale would show.
  button->view->setScale(0.5);
  button->onFocus();
  advance(150);
  EXPECT_EQ(outline(), kGrey);
  advance(150);
  EXPECT_EQ(button->view->xScale(), 0.5);
  EXPECT_EQ(button->view->yScale(), 0.5);
  EXPECT_EQ(outline(), kWhite);
  EXPECT_TRUE(button->posterGlow->isVisible());
}

TEST_F(StaticButtonTest, RemovalTakesEveryLayerAndLeavesNothingRunning) {
  zoom(1.1, 1);
  button->setCaption("Storage Path");
  button->onFocus();
  advance(100);
  button->removeSelf();
  EXPECT_EQ(root().numChildren(), 0u);
  EXPECT_EQ(button->posterBody, nullptr);
  EXPECT_EQ(button->caption, nullptr);
  // The focus began 100 ms before the removal, so this passes well beyond its end at 300 ms.
  advance(500);  // the transition's completion does not run
  // The button object outlives its layers, and calls on it must neither touch the null pointers
  // nor build new layers.
  button->onFocus();
  button->setCaption("x");
  button->setStatus("y");
  EXPECT_EQ(root().numChildren(), 0u);

  // A button destroyed during its transition takes the transition with it.
  button = std::make_unique<staticButton>(root(), 2, 2, kOrange);
  zoom(1.1, 1);
  button->onFocus();
  advance(100);
  button.reset();
  advance(500);
  EXPECT_EQ(root().numChildren(), 0u);
}

}  // namespace
