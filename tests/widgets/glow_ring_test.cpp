// The glow ring drawn by the backend: its eight pieces meet without a seam, whatever the zoom
// of the tile and wherever it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/build_paths.h"
#include "render/backend_fixture.h"
#include "widgets/glow_ring.h"

namespace {

struct Ring : widgets::GlowRing {};

// Brightness of a canvas pixel (the sum of its channels).
int brightness(const engine::sdl::Pixels& px, int x, int y) {
  const render_testing::Rgb c = render_testing::rgbOf(px.at(x, y));
  return c.r + c.g + c.b;
}

// Along a straight stretch of the ring the glow is the same in every pixel: a seam between two
// pieces is a pixel darker or brighter than its neighbours. Lines at 4, 8 and 12 px outside each
// side of the face, from 25 px inside one corner of the face to 25 px inside the other.
TEST(GlowRing, ItsPiecesMeetWithoutASeamAtAnyZoomAndPlace) {
  render_testing::Backend b(1280, 720, GC_ASSETS_DIR);
  b.sheets = engine::SheetTable::fromFile(std::string(GC_ASSETS_DIR) + "/sheets.json");
  b.renderer.setPresenting(false);
  struct Face {
    double w, h;
  };
  // A game tile, a small tile, the detail screen's fractional one; its zooms: at rest, the small
  // ones of the detail tiles and of a closing screen, a focused tile's.
  for (const Face face : {Face{412, 304}, Face{196, 142}, Face{952, 535.66}}) {
    for (const double scale : {1.0, 1.01, 1.02, 0.98, 1.158}) {
      for (const double shift : {0.0, 0.25, 0.5}) {
        SCOPED_TRACE(testing::Message() << face.w << " x " << face.h << " at zoom " << scale << ", shifted " << shift);
        const double cx = 700 + shift, cy = 450 + shift;
        auto* tile = b.stage.root().add<engine::Group>();
        Ring ring;
        ring.buildGlow(*tile, face.w, face.h);
        ring.posterGlow->setVisible(true);
        tile->setPosition(cx, cy);
        tile->setScale(scale);
        ASSERT_TRUE(b.renderer.render(b.stage));
        const engine::sdl::Pixels px = b.renderer.readCanvas();
        const double halfW = face.w / 2 * scale, halfH = face.h / 2 * scale, inset = 25 * scale;
        for (const int d : {4, 8, 12}) {
          const double out = d * scale;
          const int top = static_cast<int>(std::floor(cy - halfH - out)), bottom = static_cast<int>(std::floor(cy + halfH + out));
          const int left = static_cast<int>(std::floor(cx - halfW - out)), right = static_cast<int>(std::floor(cx + halfW + out));
          for (const int y : {top, bottom}) {
            int lo = 765, hi = 0;
            for (int x = static_cast<int>(cx - halfW + inset); x <= static_cast<int>(cx + halfW - inset); ++x) {
              lo = std::min(lo, brightness(px, x, y));
              hi = std::max(hi, brightness(px, x, y));
            }
            EXPECT_GT(lo, 0) << "no glow on row " << y;
            EXPECT_LE(hi - lo, 3) << "seam on row " << y;
          }
          for (const int x : {left, right}) {
            int lo = 765, hi = 0;
            for (int y = static_cast<int>(cy - halfH + inset); y <= static_cast<int>(cy + halfH - inset); ++y) {
              lo = std::min(lo, brightness(px, x, y));
              hi = std::max(hi, brightness(px, x, y));
            }
            EXPECT_GT(lo, 0) << "no glow in column " << x;
            EXPECT_LE(hi - lo, 3) << "seam in column " << x;
          }
        }
        tile->removeSelf();
        b.scheduler.advance(0);
      }
    }
  }
}

}  // namespace
