#include "widgets/glow_ring.h"

#include <algorithm>

namespace widgets {

namespace {

constexpr const char* kSheet = "cellLayout.png";
enum Frame : int { kGlowLT = 4, kGlowT = 5, kGlowTR = 6, kGlowL = 7, kGlowR = 8, kGlowBL = 9, kGlowB = 10, kGlowBR = 11 };
constexpr double kCorner = 50;
constexpr double kOutset = GlowRing::kOutset;
constexpr double kCornerReach = 72;  // what the two corners of a side cover of the face's length
constexpr double kThicken = 2;       // pieces are made this many times thicker than they show
// The axis along which a piece is as thick as the ring.
enum class Thickness { vertical, horizontal };

}  // namespace

void GlowRing::buildGlow(engine::Group& parent, double width, double height) {
  posterGlow = parent.add<engine::Group>();
  posterGlow->setName("posterGlow");
  const double cx = width / 2 + kOutset - kCorner / 2;   // centre of the right-hand pieces
  const double cy = height / 2 + kOutset - kCorner / 2;  // centre of the lower pieces
  const double edgeW = std::max(0.0, width - kCornerReach);
  const double edgeH = std::max(0.0, height - kCornerReach);
  // Neighbouring pieces share an edge, and the backend puts every edge on a whole pixel. It copies
  // a picture drawn at the size it was prepared in as it is, a pixel short of its box when a zoom
  // close to 1 rounds that box a pixel larger: a seam between two pieces. So each piece is made
  // twice as thick as it shows and drawn at half that thickness; scaled, it always fills its box
  // to the shared edge. Lengths stay as they show.
  auto piece = [&](int frame, double w, double h, double x, double y, Thickness across) {
    const bool tall = across == Thickness::vertical;
    auto* image = posterGlow->add<engine::Image>(engine::ImageSource{engine::Folder::assets, kSheet, frame},
                                                 tall ? w : kThicken * w, tall ? kThicken * h : h);
    image->setScale(tall ? 1 : 1 / kThicken, tall ? 1 / kThicken : 1);
    image->setPosition(x, y);
    return image;
  };
  using enum Thickness;
  glowLT = piece(kGlowLT, kCorner, kCorner, -cx, -cy, vertical);
  glowT = piece(kGlowT, edgeW, kCorner, 0, -cy, vertical);
  glowTR = piece(kGlowTR, kCorner, kCorner, cx, -cy, vertical);
  glowL = piece(kGlowL, kCorner, edgeH, -cx, 0, horizontal);
  glowR = piece(kGlowR, kCorner, edgeH, cx, 0, horizontal);
  glowBT = piece(kGlowBL, kCorner, kCorner, -cx, cy, vertical);
  glowB = piece(kGlowB, edgeW, kCorner, 0, cy, vertical);
  glowBR = piece(kGlowBR, kCorner, kCorner, cx, cy, vertical);
  posterGlow->setVisible(false);
}

}  // namespace widgets
