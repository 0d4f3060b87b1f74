// On a screen taller than 16:9 the canvas is letterboxed with bands above and below it. The
// background covers them and the footer stands on the screen's real bottom edge; nothing of the
// screens themselves (a grid's mirror images, say) is drawn past the canvas into the bands.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/demo_program.h"

namespace {

const engine::DisplayObject* named(const engine::Group& group, const std::string& name) {
  for (const auto& child : group.children()) {
    if (child->name() == name) return child.get();
  }
  return nullptr;
}

TEST(ScreenBandsTest, TheBandBelowTheCanvasShowsTheBackgroundAndFooterAloneWhateverTheScreenHolds) {
  // 4:3: the canvas is 576 window rows high from row 96, the band below it rows 672 to 767.
  testing_support::Program program(1024, 768);
  auto& b = program.b;
  b.stage.setScreen(b.renderer.screenArea());
  for (int i = 0; i < 120; ++i) {
    program.step();
    b.images.finishPending();
  }
  ASSERT_TRUE(program.shell->isInitReady());
  auto band = [&] {
    b.renderer.drawCanvas(b.stage);
    b.images.finishPending();
    b.renderer.drawCanvas(b.stage);
    b.renderer.present();
    const auto window = b.renderer.readWindow();
    std::vector<uint32_t> rows;
    for (int y = 672; y < 768; ++y) {
      for (int x = 0; x < 1024; ++x) rows.push_back(window.at(x, y));
    }
    return rows;
  };
  const auto withScreens = band();
  // The same window with the pages and the overlay screens taken away.
  for (const char* layer : {"content", "overlays"}) const_cast<engine::DisplayObject*>(named(b.stage.root(), layer))->setVisible(false);
  const auto bare = band();
  ASSERT_EQ(withScreens.size(), bare.size());
  size_t differ = 0;
  for (size_t i = 0; i < bare.size(); ++i) differ += withScreens[i] != bare[i];
  EXPECT_EQ(differ, 0u) << "pixels of the band below the canvas show the screens";
}

}  // namespace
