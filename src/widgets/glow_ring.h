#pragma once
// The focus glow around a tile or button: four 50 x 50 corners and four stretched edges from the
// tile sheet, its outer edge 14 px outside the face it surrounds. Built hidden; the owner shows
// it while it has the focus.
#include "engine/display.h"

namespace widgets {

struct GlowRing {
  engine::Group* group = nullptr;
  engine::Image* lt = nullptr;  // top-left corner
  engine::Image* t = nullptr;   // top edge
  engine::Image* tr = nullptr;
  engine::Image* l = nullptr;
  engine::Image* r = nullptr;
  engine::Image* bl = nullptr;
  engine::Image* b = nullptr;
  engine::Image* br = nullptr;
};

// Makes the ring, hidden, as a new group in parent around a face of width x height centred on
// parent's origin.
GlowRing makeGlowRing(engine::Group& parent, double width, double height);

}  // namespace widgets
