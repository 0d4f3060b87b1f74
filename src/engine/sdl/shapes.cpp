/*
 * Rasterises rounded rectangles into white textures and keeps them in a least-recently-used cache
 * bounded by bytes. On a miss, ShapeCache::get computes the coverage of the pixels, uploads them,
 * evicts from the back of lru_ and stores the new slot. entries_, lru_ and bytes_ must change
 * together, as each slot holds an iterator to its key in lru_. A returned pointer lasts until its
 * entry is evicted or cleared, so a later get may end it.
 */
#include "engine/sdl/shapes.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::sdl {

namespace {
constexpr int kMaxSide = 4096;
}

float roundedRectCoverage(double px, double py, double w, double h, double r, double stroke) {
  // Signed distance to the rounded rectangle's edge: negative inside.
  const double hx = w / 2, hy = h / 2;
  // A radius of 50 on a 40 x 20 box becomes 10, giving fully round ends.
  r = std::clamp(r, 0.0, std::min(hx, hy));
  const double qx = std::abs(px - hx) - (hx - r), qy = std::abs(py - hy) - (hy - r);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  // For a 100 x 40 box with r = 8, the centre has qx = -42 and qy = -12, so d = -12 - 8 = -20.
  const double d = outside + std::min(std::max(qx, qy), 0.0) - r;
  double coverage = 0;
  if (stroke <= 0) {
    coverage = 0.5 - d;
  } else {
    // A band of the stroke's width around the edge; thinner than a pixel, it fades.
    coverage = std::min(stroke, std::min(d + stroke / 2, stroke / 2 - d) + 0.5);
  }
  // On the edge itself a 2 pixel outline reaches 1.5 and is clamped to 1, while a quarter-pixel
  // one stays at 0.25.
  return static_cast<float>(std::clamp(coverage, 0.0, 1.0));
}

size_t ShapeCache::KeyHash::operator()(const ShapeKey& k) const {
  size_t h = static_cast<size_t>(k.width);
  for (int v : {k.height, k.radius, k.strokeQuarters}) h = h * 1000003u ^ static_cast<size_t>(v);
  return h;
}

ShapeCache::ShapeCache(SDL_Renderer* renderer, uint64_t byteBudget) : renderer_(renderer), budget_(byteBudget) {}

ShapeCache::~ShapeCache() { clear(); }

const ShapeCache::Shape* ShapeCache::get(const ShapeKey& key) {
  if (auto it = entries_.find(key); it != entries_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    // A failed upload is kept as a null texture, so it is not retried on every call.
    return it->second.shape.texture != nullptr ? &it->second.shape : nullptr;
  }
  const double stroke = key.strokeQuarters / 4.0;
  // Half the outline lies outside the box, plus one texel for the soft edge: a stroke of 1.5 gives
  // ceil(0.75) + 1 = 2, a fill gives 1.
  const int pad = static_cast<int>(std::ceil(stroke / 2)) + 1;
  const int w = key.width + 2 * pad, h = key.height + 2 * pad;
  if (key.width <= 0 || key.height <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;

  // White, with the coverage as alpha. Rows are symmetric, so only the top half is computed.
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < (h + 1) / 2; ++y) {
    uint32_t* row = &pixels[static_cast<size_t>(y) * static_cast<size_t>(w)];
    // With an odd height the middle row is its own mirror: for h = 5, y = 2 maps to 2.
    uint32_t* mirror = &pixels[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w)];
    for (int x = 0; x < w; ++x) {
      const float c = roundedRectCoverage(x + 0.5 - pad, y + 0.5 - pad, key.width, key.height, key.radius, stroke);
      const auto alpha = static_cast<uint32_t>(std::lround(c * 255.0f));
      row[x] = mirror[x] = (alpha << 24) | 0x00FFFFFFu;
    }
  }
  // The surface borrows `pixels`, which must stay alive and unresized until the texture has been
  // created from it.
  const SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888));
  TexturePtr texture(surface ? SDL_CreateTextureFromSurface(renderer_, surface.get()) : nullptr);
  ++rasters_;
  if (texture) {
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  }

  const uint64_t bytes = uint64_t(w) * uint64_t(h) * 4;
  // Room is made before the new entry is added, so a shape larger than the whole budget empties
  // the cache and is still kept.
  while (bytes_ + bytes > budget_ && !lru_.empty()) {
    auto old = entries_.find(lru_.back());
    lru_.pop_back();
    if (old == entries_.end()) continue;
    bytes_ -= old->second.bytes;
    entries_.erase(old);
  }
  lru_.push_front(key);
  bytes_ += bytes;
  std::vector<uint8_t> profile(static_cast<size_t>(h / 2));
  for (size_t y = 0; y < profile.size(); ++y) profile[y] = static_cast<uint8_t>(pixels[y * static_cast<size_t>(w) + static_cast<size_t>(w / 2)] >> 24);
  // Taken before the move below empties `texture`; the slot owns it and the shape only points to
  // it.
  SDL_Texture* drawn = texture.get();
  auto& slot = entries_[key] = Slot{std::move(texture), Shape{drawn, w, h, pad, std::move(profile)}, bytes, lru_.begin()};
  return slot.shape.texture != nullptr ? &slot.shape : nullptr;
}

void ShapeCache::clear() {
  // This destroys the textures, so the renderer must still exist here and in the destructor.
  entries_.clear();
  lru_.clear();
  bytes_ = 0;
}

}  // namespace engine::sdl
