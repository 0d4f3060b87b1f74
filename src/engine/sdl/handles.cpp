/*
 * Gives each kind of SDL resource back through the SDL call that matches how it was made.
 */
#include "engine/sdl/handles.h"

#include <SDL.h>

namespace engine::sdl {

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

void TextureDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

void MemoryDeleter::operator()(void* memory) const { SDL_free(memory); }

}  // namespace engine::sdl
