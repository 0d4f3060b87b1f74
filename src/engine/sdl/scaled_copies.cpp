#include "engine/sdl/scaled_copies.h"

#include <SDL.h>

#include <functional>

namespace engine::sdl {

size_t ScaledCopies::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<const void*>()(k.texture);
  for (const uint64_t v : {k.serial, uint64_t(k.x), uint64_t(k.y), uint64_t(k.w), uint64_t(k.h), uint64_t(k.width), uint64_t(k.height),
                           uint64_t(k.format)}) {
    h = h * 1000003u ^ std::hash<uint64_t>()(v);
  }
  return h;
}

ScaledCopies::ScaledCopies(SDL_Renderer* renderer, uint64_t byteBudget) : renderer_(renderer), budget_(byteBudget) {}

ScaledCopies::~ScaledCopies() { clear(); }

uint64_t ScaledCopies::serialOf(SDL_Texture* texture) {
  // The serial rides on the texture itself, so a new texture at a freed one's address has none.
  auto serial = reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(texture));
  // Unset user data reads as null, so 0 means unnumbered and numbering starts at 1.
  if (serial == 0) {
    serial = static_cast<uintptr_t>(nextSerial_++);
    SDL_SetTextureUserData(texture, reinterpret_cast<void*>(serial));
  }
  return serial;
}

SDL_Texture* ScaledCopies::get(SDL_Texture* texture, int x, int y, int w, int h, int width, int height, uint32_t format) {
  made_ = false;
  if (texture == nullptr || w <= 0 || h <= 0 || width <= 0 || height <= 0) return nullptr;
  const Key key{texture, serialOf(texture), x, y, w, h, width, height, format};
  if (auto it = entries_.find(key); it != entries_.end()) {
    Slot& slot = it->second;
    ++counts_.reused;
    if (slot.kept) {
      kept_.splice(kept_.begin(), kept_, slot.at);
    } else if (slot.frame == frame_ || !keep(slot, slot.frame)) {
      probation_.splice(probation_.begin(), probation_, slot.at);  // reached again in the same frame, or no room
    }
    slot.frame = frame_;
    return slot.texture.get();
  }
  const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4;
  if (bytes > budget_) return nullptr;
  Uint32 own = 0;
  if (SDL_QueryTexture(texture, &own, nullptr, nullptr, nullptr) != 0) return nullptr;
  TexturePtr copy(SDL_CreateTexture(renderer_, format != 0 ? format : own, SDL_TEXTUREACCESS_TARGET, width, height));
  if (!copy) return nullptr;

  // The texture's own pixels, scaled: no blending, no tint; those apply when the copy is drawn.
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureBlendMode(texture, &blend);
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, copy.get());
  const SDL_Rect src{x, y, w, h};
  const bool drawn = SDL_RenderCopy(renderer_, texture, &src, nullptr) == 0;
  SDL_SetRenderTarget(renderer_, target);
  SDL_SetTextureBlendMode(texture, blend);
  SDL_SetTextureColorMod(texture, r, g, b);
  SDL_SetTextureAlphaMod(texture, a);
  made_ = true;
  if (!drawn) return nullptr;
  SDL_SetTextureScaleMode(copy.get(), SDL_ScaleModeNearest);  // drawn at its own size only

  ++counts_.made;
  while (bytes_ + bytes > budget_ && !entries_.empty()) evictOne();
  probation_.push_front(key);
  bytes_ += bytes;
  SDL_Texture* made = copy.get();
  Slot& slot = entries_.emplace(key, Slot{std::move(copy), bytes, frame_, false, probation_.begin()}).first->second;
  if (auto gone = gone_.find(key); gone != gone_.end()) {
    // Dropped from probation before its second use, which is this one.
    const uint64_t lastUse = gone->second.frame;
    goneOrder_.erase(gone->second.at);
    gone_.erase(gone);
    if (lastUse != frame_) keep(slot, lastUse);
  }
  return made;
}

void ScaledCopies::remember(const Key& key, uint64_t frame) {
  goneOrder_.push_front(key);
  gone_[key] = Gone{frame, goneOrder_.begin()};
  if (goneOrder_.size() > kRemembered) {
    gone_.erase(goneOrder_.back());
    goneOrder_.pop_back();
  }
}

bool ScaledCopies::keep(Slot& slot, uint64_t lastUse) {
  // Room among the kept copies comes from the oldest, back on probation, but only from those not
  // used since this copy's own last use: a cycle of sizes larger than the kept share (a zoom cut
  // short again and again, as a focus moved back and forth) would otherwise push out each size
  // just before it comes round again, and none would ever be found. So part of the cycle stays.
  const uint64_t share = budget_ / 4 * 3;
  while (keptBytes_ + slot.bytes > share && !kept_.empty()) {
    Slot& oldest = entries_.at(kept_.back());
    if (oldest.frame >= lastUse) return false;
    probation_.splice(probation_.begin(), kept_, oldest.at);
    oldest.kept = false;
    keptBytes_ -= oldest.bytes;
  }
  kept_.splice(kept_.begin(), probation_, slot.at);
  slot.kept = true;
  keptBytes_ += slot.bytes;
  return true;
}

void ScaledCopies::evictOne() {
  std::list<Key>& from = probation_.empty() ? kept_ : probation_;
  const auto old = entries_.find(from.back());
  from.pop_back();
  bytes_ -= old->second.bytes;
  if (old->second.kept) {
    keptBytes_ -= old->second.bytes;
  } else {
    remember(old->first, old->second.frame);
  }
  entries_.erase(old);
  ++counts_.evicted;
}

void ScaledCopies::clear() {
  entries_.clear();
  probation_.clear();
  kept_.clear();
  gone_.clear();
  goneOrder_.clear();
  bytes_ = 0;
  keptBytes_ = 0;
  counts_ = {};
}

}  // namespace engine::sdl
