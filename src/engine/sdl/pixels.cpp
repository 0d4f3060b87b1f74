/*
 * Turns a rectangle of a sheet into a surface of the asked size that can be drawn as it is.
 * preparePixels checks the request, takes one of two scaling paths, then settles opacity and
 * rounds the corners, in that order. The source is only read, since each path writes to new
 * surfaces. A surface that cannot be made comes back as null and ends in an empty result.
 */
#include "engine/sdl/pixels.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/sdl/shapes.h"

namespace engine::sdl {

static_assert(kCanvasPixelFormat == SDL_PIXELFORMAT_ARGB8888);

namespace {

// SDL's linear stretch refuses two surfaces of different formats, so each new surface takes the
// format of the one it is filled from.
SurfacePtr surfaceLike(const SDL_Surface* like, int width, int height) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, like->format->format));
}

// The pitch counts bytes and may be larger than 4 * width, so the row is found on a byte pointer
// before the cast.
uint32_t* rowOf(SDL_Surface* surface, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch);
}

// A copy of an area of a 4-byte surface, row by row (no blending, no conversion).
SurfacePtr cut(SDL_Surface* source, const PixelArea& area) {
  SurfacePtr part = surfaceLike(source, area.width, area.height);
  if (!part) return nullptr;
  for (int y = 0; y < area.height; ++y) {
    std::memcpy(rowOf(part.get(), y), rowOf(source, area.y + y) + area.x, static_cast<size_t>(area.width) * 4);
  }
  return part;
}

}  // namespace

SurfacePtr inCanvasFormat(SDL_Surface* surface) {
  return SurfacePtr(SDL_ConvertSurfaceFormat(surface, kCanvasPixelFormat, 0));
}

SurfacePtr scaledTo(SurfacePtr picture, int width, int height) {
  if (!picture || width <= 0 || height <= 0) return nullptr;
  // From 1024 x 1024 to 128 x 128 this makes 512, 256 and 128, and no last stretch is needed. From
  // 1000 x 300 to 100 x 100 it stops at 500 x 150, as a further half would fall below the target
  // height.
  while (picture->w >= 2 * width && picture->h >= 2 * height) {
    SurfacePtr half = surfaceLike(picture.get(), picture->w / 2, picture->h / 2);
    if (!half || SDL_SoftStretchLinear(picture.get(), nullptr, half.get(), nullptr) != 0) return nullptr;
    picture = std::move(half);
  }
  if (picture->w == width && picture->h == height) return picture;
  SurfacePtr result = surfaceLike(picture.get(), width, height);
  if (!result || SDL_SoftStretchLinear(picture.get(), nullptr, result.get(), nullptr) != 0) return nullptr;
  return result;
}

void roundCorners(SDL_Surface* surface, int radius) {
  const int w = surface->w, h = surface->h;
  // A radius of 40 on a 100 x 50 surface becomes 25. The limit also keeps the four squares apart,
  // so no pixel is multiplied twice.
  radius = std::min(radius, std::min(w, h) / 2);
  if (radius <= 0) return;
  // Only the four radius x radius squares are touched; each is the mirror of the top-left one.
  for (int y = 0; y < radius; ++y) {
    uint32_t* rows[] = {rowOf(surface, y), rowOf(surface, h - 1 - y)};
    for (int x = 0; x < radius; ++x) {
      const float coverage = roundedRectCoverage(x + 0.5, y + 0.5, w, h, radius, 0);
      if (coverage >= 1) continue;
      for (uint32_t* row : rows) {
        for (const int at : {x, w - 1 - x}) {
          const uint32_t px = row[at];
          // An alpha of 200 at coverage 0.5 becomes 100. The colour bits stay as they are, so the
          // alpha is not multiplied into them.
          const auto alpha = static_cast<uint32_t>(std::lround(static_cast<float>(px >> 24) * coverage));
          row[at] = (alpha << 24) | (px & 0x00FFFFFFu);
        }
      }
    }
  }
}

bool isOpaque(SDL_Surface* surface) {
  for (int y = 0; y < surface->h; ++y) {
    const uint32_t* row = rowOf(surface, y);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] >> 24) != 0xFF) return false;
    }
  }
  return true;
}

PreparedPixels preparePixels(SDL_Surface* source, const PixelArea& area, const ImageShape& shape, bool sourceOpaque) {
  if (source == nullptr || source->format->format != kCanvasPixelFormat || area.width <= 0 || area.height <= 0 ||
      area.x < 0 || area.y < 0 || area.x + area.width > source->w || area.y + area.height > source->h) {
    return {};
  }
  const int width = shape.isEmpty() ? area.width : shape.width;
  const int height = shape.isEmpty() ? area.height : shape.height;
  SurfacePtr pixels;
  // A 300 x 300 area goes to 200 x 200 here in one step, but to 100 x 100 through scaledTo, by way
  // of 150 x 150. An area already of the right size is just cut out below.
  if ((area.width != width || area.height != height) && (area.width < 2 * width || area.height < 2 * height)) {
    // One bilinear step straight from the area, which reads no pixel around it.
    pixels = surfaceLike(source, width, height);
    const SDL_Rect from{area.x, area.y, area.width, area.height};
    if (pixels && SDL_SoftStretchLinear(source, &from, pixels.get(), nullptr) != 0) pixels.reset();
  } else {
    pixels = scaledTo(cut(source, area), width, height);
  }
  if (!pixels) return {};
  // The same limit as in roundCorners, so that the row count returned is the radius really
  // applied.
  const int radius = std::min(shape.isEmpty() ? 0 : shape.cornerRadius, std::min(width, height) / 2);
  const bool solid = sourceOpaque || isOpaque(pixels.get());  // before its corners are cut
  roundCorners(pixels.get(), radius);
  // An opaque picture gives true and 0 with square corners, false and 12 with a radius of 12. One
  // with transparent pixels gives false and 0.
  return {std::move(pixels), solid && radius <= 0, solid && radius > 0 ? radius : 0};
}

}  // namespace engine::sdl
