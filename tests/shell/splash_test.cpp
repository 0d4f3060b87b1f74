/*
 * Builds the start-up splash and the gamepad indicator directly on the stage's root, without a
 * shell, and reads the results from their display objects. The splash turns a progress fraction
 * into a number of lit icons, and the language given at construction picks its sheet.
 */
#include "shell/splash.h"

#include <gtest/gtest.h>

#include "shell/gamepad_indicator.h"
#include "support/stage_fixture.h"

class SplashTest : public testing_support::StageTest {};

TEST_F(SplashTest, ProgressLightsIconsAndNeverDimsThem) {
  shell::splash screen(root(), "EN");
  EXPECT_EQ(screen.litIcons(), 0);
  // 55 percent of 18 icons is 9.9 and lights 9, while 0 already lights one. The later 30 leaves
  // those 9 lit, and 110 stays at 18.
  const std::pair<int, int> steps[] = {{0, 1}, {55, 9}, {30, 9}, {100, 18}, {110, 18}};
  for (const auto& [progress, lit] : steps) {
    screen.setProgress(progress * 0.01);
    EXPECT_EQ(screen.litIcons(), lit) << "progress " << progress;
  }
}

TEST_F(SplashTest, UsesTheLanguageVariantOfTheSheetAndRemovesEverything) {
  {
    shell::splash screen(root(), "CHN");
    ASSERT_EQ(root().numChildren(), 1u);
    const auto& view = static_cast<const engine::Group&>(root().child(0));
    EXPECT_EQ(view.numChildren(), 3u + 18u);
    EXPECT_EQ(static_cast<const engine::Image&>(view.child(0)).source().file, "splash_chs.png");
    screen.removeSelf();
    EXPECT_EQ(root().numChildren(), 0u);
  }
  // The first splash is gone, so child 0 is this one; FR gets the English sheet.
  shell::splash english(root(), "FR");
  const auto& view = static_cast<const engine::Group&>(root().child(0));
  EXPECT_EQ(static_cast<const engine::Image&>(view.child(0)).source().file, "splash_eng.png");
}

TEST_F(SplashTest, GamepadIndicatorLightsTheFirstN) {
  shell::gamePadIndicator indicator(root());
  auto alphas = [&] {
    std::vector<double> out;
    for (const auto& pad : indicator.view->children()) out.push_back(pad->alpha());
    return out;
  };
  EXPECT_EQ(alphas(), (std::vector<double>{0.2, 0.2, 0.2, 0.2}));
  indicator.setGamepadCount(2);
  EXPECT_EQ(alphas(), (std::vector<double>{1, 1, 0.2, 0.2}));
  // More pads than the four icons just light all four.
  indicator.setGamepadCount(7);
  EXPECT_EQ(alphas(), (std::vector<double>{1, 1, 1, 1}));
  EXPECT_EQ(indicator.view->child(1).x() - indicator.view->child(0).x(), 64);
}
