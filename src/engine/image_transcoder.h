#pragma once
// Scaled copies of image files, made away from any renderer so that a host can make them on a
// worker thread while the UI draws. The platform layer provides the implementation
// (engine/sdl/sdl_image_transcoder.h); tests may provide their own.
#include <filesystem>

namespace engine {

class ImageTranscoder {
 public:
  virtual ~ImageTranscoder() = default;

  // Writes to `out` a copy of the image file `in` scaled to `height` pixels high, its width in
  // proportion; the format follows out's extension. `out` appears whole or not at all, so a reader
  // never sees a half-written file. False, with nothing written, when `in` cannot be read or
  // decoded, is too large, or the copy cannot be written. Safe to call from any thread.
  virtual bool scaleToHeight(const std::filesystem::path& in, const std::filesystem::path& out, int height) = 0;
};

}  // namespace engine
