#include "engine/letterbox.h"

#include <algorithm>

namespace engine {

Letterbox Letterbox::fit(double windowWidth, double windowHeight, double canvasWidth, double canvasHeight) {
  if (windowWidth <= 0 || windowHeight <= 0 || canvasWidth <= 0 || canvasHeight <= 0) return {};
  const double scale = std::min(windowWidth / canvasWidth, windowHeight / canvasHeight);
  return {scale, (windowWidth - canvasWidth * scale) / 2, (windowHeight - canvasHeight * scale) / 2};
}

}  // namespace engine
