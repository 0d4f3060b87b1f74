#pragma once
// SDL surfaces, textures and memory as owning pointers, so each is freed exactly once on every
// path.
// Code that only draws with a texture or reads a surface takes the raw pointer (get()).
#include <memory>

struct SDL_Surface;
struct SDL_Texture;

namespace engine::sdl {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const;
};
struct TextureDeleter {
  void operator()(SDL_Texture* texture) const;
};

struct MemoryDeleter {
  void operator()(void* memory) const;  // SDL_free, for what SDL allocated (SDL_LoadFile)
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using MemoryPtr = std::unique_ptr<void, MemoryDeleter>;

}  // namespace engine::sdl
