#include "widgets/glow_ring.h"

#include <algorithm>

namespace widgets {

namespace {

constexpr const char* kSheet = "cellLayout.png";
enum Frame : int { kGlowLT = 4, kGlowT = 5, kGlowTR = 6, kGlowL = 7, kGlowR = 8, kGlowBL = 9, kGlowB = 10, kGlowBR = 11 };
constexpr double kCorner = 50;
constexpr double kOutset = 14;     // the ring's outer edge lies this far outside the face
constexpr double kCornerReach = 72;  // what the two corners of a side cover of the face's length

}  // namespace

void GlowRing::buildGlow(engine::Group& parent, double width, double height) {
  posterGlow = parent.add<engine::Group>();
  posterGlow->setName("posterGlow");
  const double cx = width / 2 + kOutset - kCorner / 2;   // centre of the right-hand pieces
  const double cy = height / 2 + kOutset - kCorner / 2;  // centre of the lower pieces
  const double edgeW = std::max(0.0, width - kCornerReach);
  const double edgeH = std::max(0.0, height - kCornerReach);
  auto piece = [&](int frame, double w, double h, double x, double y) {
    auto* image = posterGlow->add<engine::Image>(engine::ImageSource{engine::Folder::assets, kSheet, frame}, w, h);
    image->setPosition(x, y);
    return image;
  };
  glowLT = piece(kGlowLT, kCorner, kCorner, -cx, -cy);
  glowT = piece(kGlowT, edgeW, kCorner, 0, -cy);
  glowTR = piece(kGlowTR, kCorner, kCorner, cx, -cy);
  glowL = piece(kGlowL, kCorner, edgeH, -cx, 0);
  glowR = piece(kGlowR, kCorner, edgeH, cx, 0);
  glowBT = piece(kGlowBL, kCorner, kCorner, -cx, cy);
  glowB = piece(kGlowB, edgeW, kCorner, 0, cy);
  glowBR = piece(kGlowBR, kCorner, kCorner, cx, cy);
  posterGlow->setVisible(false);
}

}  // namespace widgets
