#pragma once
// Textures scaled once to the size they are drawn at, for the software renderer. Its scaled
// copy under a clip that cuts through it samples the texture from where the clip starts, so the
// part of an image that a frame redraws would not match the part left from an earlier frame.
// Scaled first and then copied at its own size, the image is the same under any clip: SDL's
// software renderer draws a copy that crosses the canvas's edge this way too, with the scaled
// texture in the source's own format, blended as the source would be, so the pixels are exactly
// those of a direct scaled copy. Kept by size, they also spare the frames of a zoom most of its
// scaling: the zoom passes through the same sizes each time it runs.
#include <cstdint>
#include <list>
#include <unordered_map>

#include "engine/sdl/handles.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

class ScaledCopies {
 public:
  // The area of a texture (x, y, w, h) and the size it is scaled to.
  struct Key {
    SDL_Texture* texture = nullptr;
    uint64_t serial = 0;  // tells a texture from a later one made at the same address
    int x = 0, y = 0, w = 0, h = 0;
    int width = 0, height = 0;
    uint32_t format = 0;  // of the copy: 0 for the source's own
    friend bool operator==(const Key&, const Key&) = default;
  };

  explicit ScaledCopies(SDL_Renderer* renderer, uint64_t byteBudget = 32ull << 20);
  ~ScaledCopies();
  ScaledCopies(const ScaledCopies&) = delete;
  ScaledCopies& operator=(const ScaledCopies&) = delete;

  // The area (x, y, w, h) of the texture scaled to width x height, made on first use by drawing
  // into a texture of its own; null if it cannot be made. Making one switches the renderer's
  // target and back, which drops the target's clip (made() then says so). The source's pixels
  // must never change (ours never do: images, texts and shapes are made once).
  // With a pixel format, the copy is in that format: an opaque image copied without its alpha
  // channel fades (drawn with an opacity below 1) ten times faster in the software renderer,
  // which blends a picture of one opacity in a fast loop but modulates a per-pixel alpha slowly.
  SDL_Texture* get(SDL_Texture* texture, int x, int y, int w, int h, int width, int height, uint32_t format = 0);
  // Whether the last get() drew a new copy.
  bool made() const { return made_; }
  void clear();
  size_t size() const { return entries_.size(); }
  uint64_t bytesUsed() const { return bytes_; }

 private:
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Slot {
    TexturePtr texture;
    uint64_t bytes;
    std::list<Key>::iterator lru;
  };
  uint64_t serialOf(SDL_Texture* texture);

  SDL_Renderer* renderer_;
  uint64_t budget_;
  uint64_t bytes_ = 0;
  uint64_t nextSerial_ = 1;
  bool made_ = false;
  std::unordered_map<Key, Slot, KeyHash> entries_;
  std::list<Key> lru_;  // most recently used first
};

}  // namespace engine::sdl
