#pragma once
// Rounded rectangles as textures: each shape (a fill or an outline, at a size in canvas
// pixels) is rasterised once with antialiased edges, white, and tinted when drawn. Large
// rectangles are drawn from a small shape with the same corners, in nine slices, so the cache
// holds one texture per (radius, outline width) rather than per size. Rasterising ourselves
// gives the same smooth corners on every renderer, the software one included (its triangles
// snap to whole pixels, which leaves no room for antialiasing).
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/sdl/handles.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

// A shape's size and outline in canvas pixels.
struct ShapeKey {
  int width = 0, height = 0;  // the rectangle's box
  int radius = 0;             // corner radius
  int strokeQuarters = 0;     // outline width in quarter pixels; 0 for the fill
  friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

// Coverage (0..1) of the pixel whose centre is at (px, py), for a rectangle of w x h at the
// origin with corner radius r: its fill when stroke is 0, else its outline of that width
// centred on the edge.
float roundedRectCoverage(double px, double py, double w, double h, double r, double stroke);

class ShapeCache {
 public:
  struct Shape {
    SDL_Texture* texture = nullptr;  // owned by the cache
    int width = 0, height = 0;  // texture size: the box plus `pad` on every side
    int pad = 0;
    // Alpha of the texels down the middle column, from the top edge to the centre: how an
    // edge looks across, wherever the corners do not reach.
    std::vector<uint8_t> edgeProfile;
  };
  // Nine slices keep the shapes few and small (well under a MiB on every screen so far, 0.2 MiB
  // over the longest random runs).
  ShapeCache(SDL_Renderer* renderer, uint64_t byteBudget = 2ull << 20);
  ~ShapeCache();
  ShapeCache(const ShapeCache&) = delete;
  ShapeCache& operator=(const ShapeCache&) = delete;

  // The shape's texture, rasterised on first use; nullptr if it is empty or too large.
  const Shape* get(const ShapeKey& key);
  void clear();
  size_t size() const { return entries_.size(); }
  uint64_t bytesUsed() const { return bytes_; }
  uint64_t rasterCount() const { return rasters_; }

 private:
  struct KeyHash {
    size_t operator()(const ShapeKey& k) const;
  };
  struct Slot {
    TexturePtr texture;
    Shape shape;
    uint64_t bytes;
    std::list<ShapeKey>::iterator lru;
  };
  SDL_Renderer* renderer_;
  uint64_t budget_;
  uint64_t bytes_ = 0;
  uint64_t rasters_ = 0;
  std::unordered_map<ShapeKey, Slot, KeyHash> entries_;
  std::list<ShapeKey> lru_;
};

}  // namespace engine::sdl
