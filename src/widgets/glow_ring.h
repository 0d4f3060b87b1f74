#pragma once
// The focus glow around a tile or button: four 50 x 50 corners and four stretched edges from the
// tile sheet, its outer edge 14 px outside the face it surrounds. Built hidden; the owner shows
// it while it has the focus.
#include "engine/display.h"

namespace widgets {

// The ring's layers under the names the tiles and buttons give them; a widget with a glow derives
// from this and builds it once with buildGlow.
struct GlowRing {
  static constexpr double kOutset = 14;  // the ring's outer edge lies this far outside the face

  engine::Group* posterGlow = nullptr;
  engine::Image* glowLT = nullptr;  // top-left corner
  engine::Image* glowT = nullptr;   // top edge
  engine::Image* glowTR = nullptr;
  engine::Image* glowL = nullptr;
  engine::Image* glowR = nullptr;
  engine::Image* glowBT = nullptr;  // bottom-left corner
  engine::Image* glowB = nullptr;
  engine::Image* glowBR = nullptr;

  // Makes the ring, hidden, as a new group in parent around a face of width x height centred on
  // parent's origin.
  void buildGlow(engine::Group& parent, double width, double height);
};

}  // namespace widgets
