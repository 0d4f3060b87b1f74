#include "engine/sdl/sdl_image_transcoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "engine/safe_file.h"
#include "engine/sdl/encoded_image.h"
#include "engine/sdl/handles.h"
#include "engine/sdl/images.h"
#include "engine/sdl/pixels.h"

namespace engine::sdl {

namespace fs = std::filesystem;

namespace {

enum class OutputFormat { jpeg, png };

std::optional<OutputFormat> outputFormatOf(const fs::path& out) {
  std::string extension = out.extension().string();
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (extension == ".jpg" || extension == ".jpeg") return OutputFormat::jpeg;
  if (extension == ".png") return OutputFormat::png;
  return std::nullopt;
}

// The whole file, when it is no larger than the limit.
std::optional<std::vector<std::uint8_t>> readBounded(const fs::path& path, std::uint64_t maxBytes) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error || size > maxBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after its size was taken gives a short read and is refused. An empty file
  // passes with no bytes and is left to the header check.
  if (static_cast<std::uint64_t>(in.gcount()) != size) return std::nullopt;
  return bytes;
}

// Decodes PNG or JPEG bytes whose header has been checked into RGBA.
SurfacePtr decodeRgba(const std::vector<std::uint8_t>& bytes, const ImageHeader& header, std::string_view& failure) {
  // SDL reads straight from `bytes` without copying, so the vector must outlive the decode. The
  // size fits an int because the caller caps it at 64 MiB, and the 1 below makes SDL_image close
  // `rw` even when decoding fails.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SurfacePtr decoded(IMG_LoadTyped_RW(rw, 1, header.format == ImageHeader::Format::png ? "PNG" : "JPG"));
  // The size limits were applied to the header's figures, so a picture that decodes to other
  // dimensions is rejected.
  if (!decoded || decoded->w != header.width || decoded->h != header.height) {
    failure = "corrupt";
    return nullptr;
  }
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) failure = "out of memory";
  return rgba;
}

// The copy's bytes: the picture encoded, or the source's own bytes when they already are the copy.
std::optional<std::vector<std::uint8_t>> encoded(SDL_Surface* picture, OutputFormat format) {
  return format == OutputFormat::jpeg ? encodeJpeg(picture, SdlImageTranscoder::kJpegQuality) : encodePng(picture);
}

bool sameFormat(ImageHeader::Format in, OutputFormat out) {
  return (in == ImageHeader::Format::png) == (out == OutputFormat::png);
}

bool refuse(const fs::path& in, std::string_view reason) {
  log::debug("image transcoder: ", in.string(), " not scaled: ", reason);
  return false;
}

}  // namespace

SdlImageTranscoder::SdlImageTranscoder() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }

bool SdlImageTranscoder::scaleToHeight(const fs::path& in, const fs::path& out, int height) {
  const auto format = outputFormatOf(out);
  if (!format) return refuse(in, "the copy's name is neither .jpg nor .png");
  if (height < 1 || height > kMaxSide) return refuse(in, "the height is out of range");
  const auto bytes = readBounded(in, kMaxFileBytes);
  if (!bytes) return refuse(in, "missing, unreadable or too large");

  // The header is checked before anything is decoded: a hostile one must not make us allocate.
  ImageLimits limits;
  limits.maxSide = kMaxSide;
  limits.maxFileBytes = kMaxFileBytes;
  ImageHeader header;
  if (const ImageStatus status = inspectImage(*bytes, limits, header); status != ImageStatus::ok) {
    return refuse(in, statusName(status));
  }
  // A picture already at the height is copied as it is rather than encoded a second time.
  const bool asItIs = header.height == height && sameFormat(header.format, *format);
  SurfacePtr picture;
  if (!asItIs) {
    std::string_view failure;
    picture = decodeRgba(*bytes, header, failure);
    if (!picture) return refuse(in, failure);
    const double width = std::round(static_cast<double>(picture->w) * height / picture->h);
    if (width > kMaxSide) return refuse(in, "the copy would be too wide");
    picture = scaledTo(std::move(picture), std::max(1, static_cast<int>(width)), height);
    if (!picture) return refuse(in, "out of memory");
  }

  // Encoded in memory and written whole: the file under the real name is always complete, and a
  // write that fails (a full disk) leaves nothing behind.
  std::optional<std::vector<std::uint8_t>> encodedCopy;
  if (!asItIs) {
    encodedCopy = encoded(picture.get(), *format);
    if (!encodedCopy) return refuse(in, "the copy could not be encoded");
  }
  const std::vector<std::uint8_t>& copy = asItIs ? *bytes : *encodedCopy;  // the source's bytes are not copied
  const auto written = safe_file::writeFile(out, std::string_view(reinterpret_cast<const char*>(copy.data()), copy.size()));
  if (!written) return refuse(in, written.error);
  return true;
}

}  // namespace engine::sdl
