#include "engine/sdl/encoded_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/log.h"

namespace engine::sdl {

namespace {

std::vector<std::uint8_t>* bufferOf(SDL_RWops* stream) {
  return static_cast<std::vector<std::uint8_t>*>(stream->hidden.unknown.data1);
}

// An SDL stream that appends what is written to `bytes`; it frees itself when closed.
SDL_RWops* memoryStream(std::vector<std::uint8_t>& bytes) {
  SDL_RWops* rw = SDL_AllocRW();
  if (rw == nullptr) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &bytes;
  rw->size = [](SDL_RWops* self) -> Sint64 { return static_cast<Sint64>(bufferOf(self)->size()); };
  rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
    // Only "where am I": the encoders write straight through.
    return offset == 0 && whence != RW_SEEK_SET ? static_cast<Sint64>(bufferOf(self)->size()) : -1;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    const auto* from = static_cast<const std::uint8_t*>(data);
    bufferOf(self)->insert(bufferOf(self)->end(), from, from + size * count);
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

template <typename Encode>
std::optional<std::vector<std::uint8_t>> encode(SDL_Surface* surface, const char* format, Encode&& encoder) {
  std::vector<std::uint8_t> bytes;
  SDL_RWops* stream = surface != nullptr ? memoryStream(bytes) : nullptr;
  // The encoder closes the stream (its last argument is 1) whether or not it succeeds.
  if (stream == nullptr || encoder(surface, stream) != 0 || bytes.empty()) {
    log::warn(format, " not encoded: ", surface == nullptr ? "no picture" : IMG_GetError());
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodePng(SDL_Surface* surface) {
  return encode(surface, "PNG", [](SDL_Surface* s, SDL_RWops* rw) { return IMG_SavePNG_RW(s, rw, 1); });
}

std::optional<std::vector<std::uint8_t>> encodeJpeg(SDL_Surface* surface, int quality) {
  return encode(surface, "JPEG", [quality](SDL_Surface* s, SDL_RWops* rw) { return IMG_SaveJPG_RW(s, rw, 1, quality); });
}

}  // namespace engine::sdl
