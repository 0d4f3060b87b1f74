#pragma once
// The image transcoder of the platform layer: decodes with SDL_image, scales on the CPU with
// SDL's software stretcher and writes JPEG or PNG. No renderer and no shared state, so any
// thread may use it (the demo host scales its posters on a worker thread).
#include <cstdint>
#include <filesystem>

#include "engine/image_transcoder.h"

namespace engine::sdl {

class SdlImageTranscoder final : public ImageTranscoder {
 public:
  // Either side of an input or of a copy, in pixels, at most.
  static constexpr int kMaxSide = 4096;
  // Input files larger than this are not read.
  static constexpr std::uint64_t kMaxFileBytes = 64ull << 20;
  // JPEG quality of the copies: posters stay crisp at a fraction of PNG's size.
  static constexpr int kJpegQuality = 88;

  // Loads SDL_image's PNG and JPEG support on the calling thread, before any worker needs it.
  SdlImageTranscoder();

  // PNG or JPEG in; a copy of `height` pixels (1 to kMaxSide) out, JPEG for a ".jpg" or ".jpeg"
  // name and PNG for ".png" (anything else is refused). A picture already at that height and in
  // that format is copied byte for byte. Written to a temporary file next to `out` and renamed
  // over it when complete. Failures are logged at debug level.
  bool scaleToHeight(const std::filesystem::path& in, const std::filesystem::path& out, int height) override;
};

}  // namespace engine::sdl
