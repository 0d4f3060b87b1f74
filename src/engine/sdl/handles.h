#pragma once
// SDL surfaces and textures as owning pointers, so each is freed exactly once on every path.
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

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

}  // namespace engine::sdl
