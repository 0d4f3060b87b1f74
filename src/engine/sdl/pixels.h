#pragma once
// Pixels prepared before they are drawn: cut from their sheet, scaled to the size they are shown
// at, their corners rounded, in the canvas's pixel format. Drawing them is then a plain copy, with
// no scaling or format conversion in the frame. Surfaces only, no renderer, no shared state, so
// any thread may prepare pixels (the image cache does it on its worker).
#include <cstdint>

#include "engine/display.h"
#include "engine/sdl/handles.h"

struct SDL_Surface;

namespace engine::sdl {

// The pixel format of the canvas and of every prepared image and text: SDL_PIXELFORMAT_ARGB8888.
inline constexpr uint32_t kCanvasPixelFormat = 0x16362004u;

// A rectangle of a surface, in its pixels.
struct PixelArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// A copy of the surface in the canvas's format; null when it cannot be made.
SurfacePtr inCanvasFormat(SDL_Surface* surface);

// The picture (4 bytes a pixel) stretched to width x height in its own format, bilinear. A big
// reduction is done in halving steps first: one bilinear step from 1024 to 128 rows would read
// only a few of them and shimmer. Null when a surface cannot be made.
SurfacePtr scaledTo(SurfacePtr picture, int width, int height);

// Multiplies the alpha of each pixel of a canvas-format surface by its coverage by a rounded
// rectangle of the surface's size with corners of `radius` pixels (antialiased arcs).
void roundCorners(SDL_Surface* surface, int radius);

// Whether every pixel of a canvas-format surface is opaque.
bool isOpaque(SDL_Surface* surface);

struct PreparedPixels {
  SurfacePtr surface;  // canvas format; null when it could not be made
  bool opaque = false;  // every pixel opaque: drawn at full opacity it needs no blending
  int cornerRows = 0;   // else opaque but for its rounded corners, in this many rows at the top and bottom
};

// The area of a canvas-format source prepared in a shape: cut out, scaled to the shape's size
// (the area's own size when the shape has none) and rounded by its corner radius. sourceOpaque
// says whether the source is known to be opaque all over, which spares a scan of its pixels.
PreparedPixels preparePixels(SDL_Surface* source, const PixelArea& area, const ImageShape& shape, bool sourceOpaque);

}  // namespace engine::sdl
