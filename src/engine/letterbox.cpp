/*
 * Centres the scaled canvas in the window and turns the top offset back into canvas units for the
 * visible bands.
 */
#include "engine/letterbox.h"

#include <algorithm>

namespace engine {

Letterbox Letterbox::fit(double windowWidth, double windowHeight, double canvasWidth, double canvasHeight) {
  if (windowWidth <= 0 || windowHeight <= 0 || canvasWidth <= 0 || canvasHeight <= 0) return {};
  const double scale = std::min(windowWidth / canvasWidth, windowHeight / canvasHeight);
  return {scale, (windowWidth - canvasWidth * scale) / 2, (windowHeight - canvasHeight * scale) / 2};
}

Bounds Letterbox::visibleArea(double canvasWidth, double canvasHeight) const {
  // offsetY 200 at scale 2 makes a band of 100: a 300-high canvas then spans -100 to 400.
  const double band = scale > 0 ? std::clamp(offsetY / scale, 0.0, canvasHeight / 2) : 0;
  return {0, -band, canvasWidth, canvasHeight + 2 * band};
}

}  // namespace engine
