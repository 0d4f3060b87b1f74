#pragma once
// Textures scaled once to the size they are drawn at, for the software renderer. Its scaled
// copy under a clip that cuts through it samples the texture from where the clip starts, so the
// part of an image that a frame redraws would not match the part left from an earlier frame.
// Scaled first and then copied at its own size, the image is the same under any clip: SDL's
// software renderer draws a copy that crosses the canvas's edge this way too, with the scaled
// texture in the source's own format, blended as the source would be, so the pixels are exactly
// those of a direct scaled copy. Kept by size, they also spare the frames of a zoom most of its
// scaling: the zoom passes through the same sizes each time it runs.
//
// Most copies of a zoom are drawn in one frame and never again, while the sizes tiles rest at
// are drawn frame after frame. So a new copy is kept on probation: only a use in a later frame
// makes it a kept copy. Room is made from the probation copies first (oldest first), so the sizes
// a zoom passes through evict each other and not the resting sizes; the kept copies hold at most
// three quarters of the budget (the oldest go back on probation), so a new screen's sizes still
// find room and in time take the place of the last screen's; but only copies not used since the
// new one's own last use go back, so that sizes coming round in a cycle larger than that room
// (a focus moved back and forth) keep part of the cycle instead of each pushing out the next due. The keys of copies dropped from
// probation are remembered a while: one asked for again in a later frame is kept at once, so a
// screen whose sizes pass probation's room (each pushing out the next before its second use)
// still comes to be kept.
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
  // What the cache has done since it was made (or cleared).
  struct Counts {
    uint64_t made = 0;     // copies drawn
    uint64_t reused = 0;   // get() answered with a copy already made
    uint64_t evicted = 0;  // copies dropped to make room
  };

  explicit ScaledCopies(SDL_Renderer* renderer, uint64_t byteBudget = kDefaultBudget);
  ~ScaledCopies();
  ScaledCopies(const ScaledCopies&) = delete;
  ScaledCopies& operator=(const ScaledCopies&) = delete;

  // Sized for a box: a screen at rest needs a few MiB (the main screen 2.5), and a zoom's sizes
  // pass through the rest. Walking a row of tiles back and forth comes back to every size of its
  // zooms (55 MiB of copies on the main screen's top row), so a bigger budget spares scaling
  // there, but not enough to be worth the memory (a tenth of the frames' CPU with 128 MiB).
  static constexpr uint64_t kDefaultBudget = 24ull << 20;

  // A new frame begins: a copy made in an earlier frame and used again is kept.
  void beginFrame() { ++frame_; }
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
  // The bytes of the kept copies (the rest are on probation).
  uint64_t keptBytes() const { return keptBytes_; }
  uint64_t budget() const { return budget_; }
  const Counts& counts() const { return counts_; }

 private:
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Slot {
    TexturePtr texture;
    uint64_t bytes;
    uint64_t frame;  // of its last use
    bool kept;       // in kept_, else in probation_
    std::list<Key>::iterator at;
  };
  uint64_t serialOf(SDL_Texture* texture);
  // Moves a copy used last in frame lastUse to the front of the kept ones, sending the oldest kept
  // ones back on probation while they would pass their share of the budget, as long as they were
  // not used since lastUse; false (the copy stays on probation) when that leaves no room.
  bool keep(Slot& slot, uint64_t lastUse);
  // Drops the oldest copy on probation, or the oldest kept one when none is.
  void evictOne();
  // Remembers the key of a copy dropped from probation, with the frame of its last use.
  void remember(const Key& key, uint64_t frame);
  static constexpr size_t kRemembered = 512;

  SDL_Renderer* renderer_;
  uint64_t budget_;
  uint64_t bytes_ = 0;
  uint64_t keptBytes_ = 0;
  uint64_t nextSerial_ = 1;
  uint64_t frame_ = 0;
  bool made_ = false;
  Counts counts_;
  std::unordered_map<Key, Slot, KeyHash> entries_;
  std::list<Key> probation_;  // most recently used first
  std::list<Key> kept_;       // most recently used first
  struct Gone {
    uint64_t frame;
    std::list<Key>::iterator at;
  };
  std::unordered_map<Key, Gone, KeyHash> gone_;  // dropped from probation
  std::list<Key> goneOrder_;                     // most recently dropped first
};

}  // namespace engine::sdl
