#pragma once
// Pictures encoded in memory. The image library's own file output reports neither a failed write
// nor a failed close, so a full disk would pass for success: the program encodes into memory and
// writes the bytes itself, through engine/safe_file, where every step is checked.
#include <cstdint>
#include <optional>
#include <vector>

struct SDL_Surface;

namespace engine::sdl {

// The surface as a PNG file's bytes; empty when it cannot be encoded (the reason is logged).
std::optional<std::vector<std::uint8_t>> encodePng(SDL_Surface* surface);
// The surface as a JPEG file's bytes at `quality` (0 to 100).
std::optional<std::vector<std::uint8_t>> encodeJpeg(SDL_Surface* surface, int quality);

}  // namespace engine::sdl
