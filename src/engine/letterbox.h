#pragma once
// Fits the design canvas into a window with its aspect kept and bars elsewhere,
// and maps window coordinates back onto the canvas.
#include "engine/geometry.h"

namespace engine {

struct Letterbox {
  double scale = 1;
  double offsetX = 0, offsetY = 0;  // window position of the canvas's top-left corner

  static Letterbox fit(double windowWidth, double windowHeight, double canvasWidth, double canvasHeight);
  Point toCanvas(double windowX, double windowY) const { return {(windowX - offsetX) / scale, (windowY - offsetY) / scale}; }
  Point toWindow(double canvasX, double canvasY) const { return {canvasX * scale + offsetX, canvasY * scale + offsetY}; }
  // What of the window shows drawn content, in canvas coordinates: the canvas and, in a window
  // taller than the canvas's shape, the bands above and below it, where things anchored to the
  // screen's real top and bottom edges stand (each band at most half the canvas high). Bars at
  // the sides of a wider window stay empty: nothing is anchored to the real left and right edges,
  // and the neighbouring pages of a flipper lie there.
  Bounds visibleArea(double canvasWidth, double canvasHeight) const;
};

}  // namespace engine
