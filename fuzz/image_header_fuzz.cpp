// Fuzz target for the image header checks (engine/sdl/images.h), which stand between the files
// the host names and the image decoders: any bytes are checked without crashing or reading past
// their end, and an image passed as ok has a size within the limits it was checked against.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/sdl/images.h"
#include "fuzz_support.h"

namespace {

using engine::sdl::ImageHeader;
using engine::sdl::ImageLimits;
using engine::sdl::ImageStatus;

void check(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  ImageHeader header;
  if (engine::sdl::inspectImage(bytes, limits, header) != ImageStatus::ok) return;
  fuzzing::require(header.width > 0 && header.height > 0, "an image passed has a size");
  fuzzing::require(header.width <= limits.maxSide && header.height <= limits.maxSide, "an image passed is within the side limit");
  const auto decoded = static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.height) * 4;
  fuzzing::require(decoded <= limits.maxDecodedBytes, "an image passed is within the decoded size limit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::span<const std::uint8_t> input(bytes, size);
  check(input, ImageLimits{});
  check(input, ImageLimits{.maxSide = 64, .maxDecodedBytes = 8 * 1024, .maxFileBytes = 1024});
  return 0;
}
