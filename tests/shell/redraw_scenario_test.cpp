// The real screens drawn only where they change look exactly as when drawn whole: the program
// twice (the shell on the demo host with its catalogue and posters, drawn by the headless
// backend), the same keys to both, one drawing its changes frame by frame as the program does,
// the other drawing its whole canvas afresh at every check, and the two compared pixel by pixel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/demo_program.h"

namespace {

using testing_support::Program;

class RedrawScenarioTest : public ::testing::Test {
 protected:
  Program drawn, truth;
  int checks = 0;
  int partialFrames = 0;  // frames of `drawn` that drew less than the whole canvas

  // Runs both programs for `frames` frames of 33 ms. The one under test draws every frame's
  // changes, and the files it asked for are decoded before the next frame, so posters arrive
  // between frames; every `every` frames (and at the end) both canvases are compared, each
  // finished as a screenshot is: drawn, the images it asked for decoded, drawn again.
  void run(const char* what, int frames, int every = 5) {
    for (int f = 1; f <= frames && !HasFailure(); ++f) {
      for (Program* p : {&drawn, &truth}) p->step();
      if (drawn.b.renderer.render(drawn.b.stage) && !drawn.b.renderer.stats().wholeCanvas) ++partialFrames;
      if (f % every == 0 || f == frames) compare(what, f);
      for (Program* p : {&drawn, &truth}) p->b.images.finishPending();
    }
  }
  void press(const char* what, int code, int frames) {
    drawn.key(code);
    truth.key(code);
    run(what, frames);
  }

  void compare(const char* what, int frame) {
    drawn.b.images.finishPending();
    drawn.b.renderer.render(drawn.b.stage);
    truth.b.renderer.drawCanvas(truth.b.stage);
    truth.b.images.finishPending();
    truth.b.renderer.drawCanvas(truth.b.stage);
    const auto a = drawn.b.renderer.readCanvas(), b = truth.b.renderer.readCanvas();
    ASSERT_EQ(a.argb.size(), b.argb.size());
    engine::PixelRect wrong;
    int64_t count = 0;
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        if (a.at(x, y) != b.at(x, y)) {
          ++count;
          wrong = wrong.unite({x, y, 1, 1});
        }
      }
    }
    ++checks;
    EXPECT_EQ(count, 0) << what << ", frame " << frame << ": pixels differ within x " << wrong.x << ".." << wrong.right() << ", y "
                        << wrong.y << ".." << wrong.bottom();
  }
};

}  // namespace

TEST_F(RedrawScenarioTest, EveryScreenLooksTheSameDrawnByItsChanges) {
  using namespace engine::keycode;
  run("the splash and the main screen arriving", 100);
  ASSERT_TRUE(drawn.shell->isInitReady());
  press("into the tiles", down, 15);
  press("the focus moves right", right, 15);
  press("and again, onto a long caption", right, 10);
  run("its caption scrolls", 45, 9);
  press("down a row", down, 15);
  press("back up to the tabs", up, 12);
  press("the next page slides in", right, 25);
  press("and the one after", right, 25);
  press("into its tiles", down, 15);
  press("along them", right, 15);
  press("back to the tabs", up, 10);
  for (int i = 0; i < 3; ++i) press("round to the top list", left, 25);
  press("into the top list", down, 20);
  for (int i = 0; i < 3; ++i) press("down the top list", down, 15);
  press("the user centre", x, 30);
  press("closed", escape, 25);
  press("the device manager", y, 30);
  press("closed", escape, 25);
  EXPECT_GE(checks, 80);
  EXPECT_GE(partialFrames, 150) << "too few frames drew only what changed";
}
