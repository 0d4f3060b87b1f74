// Fuzz target for text layout (engine/sdl/text.h), which wraps whatever text the host sends (game
// names, descriptions) in the system fonts: any bytes at any size and wrap width lay out without
// crashing, every line fits the width unless it is a single character, wrapping loses and
// repeats no character, and the measured size is the layout's.
//
// Input: a byte of point size, two of wrap width, one of alignment, then the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/display.h"
#include "engine/sdl/text.h"
#include "fuzz_support.h"

namespace {

using engine::TextStyle;
using engine::sdl::TextLayout;

// The characters of the lines, without blanks (which a break drops).
std::string inkOf(const TextLayout& layout) {
  std::string out;
  for (const auto& line : layout.lines) {
    for (const auto& run : line.runs) out += run.utf8;
  }
  for (const std::string_view blank : {std::string_view(" "), std::string_view("\u3000")}) {
    for (size_t at = out.find(blank); at != std::string::npos; at = out.find(blank, at)) out.erase(at, blank.size());
  }
  return out;
}

size_t codePoints(std::string_view s) {
  size_t n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static engine::sdl::SdlTextMetrics metrics(engine::sdl::findSystemFonts(), 0);  // every call lays out
  if (size < 4 || !metrics.hasFonts()) return 0;
  TextStyle style;
  style.fontSize = 6 + bytes[0] % 64;
  style.wrapWidth = (bytes[1] << 8 | bytes[2]) % 1500;
  style.align = static_cast<engine::TextAlign>(bytes[3] % 3);
  const std::string_view text(reinterpret_cast<const char*>(bytes) + 4, size - 4);

  const auto wrapped = metrics.layout(text, style);
  TextStyle unwrapped = style;
  unwrapped.wrapWidth = 0;
  const auto whole = metrics.layout(text, unwrapped);
  fuzzing::require(inkOf(*wrapped) == inkOf(*whole), "wrapping keeps every character, once, in order");
  fuzzing::require(wrapped->lines.size() >= whole->lines.size(), "wrapping only adds lines");
  fuzzing::require(wrapped->height == wrapped->lineHeight * static_cast<int>(wrapped->lines.size()), "lines stack at the line height");
  for (const auto& line : wrapped->lines) {
    std::string chars;
    int x = 0;
    for (const auto& run : line.runs) {
      fuzzing::require(run.x == x && run.width >= 0, "runs follow each other");
      x += run.width;
      chars += run.utf8;
    }
    fuzzing::require(line.width == x && line.x >= 0 && line.x + line.width <= wrapped->width, "a line is its runs, within the text");
    if (style.wrapWidth >= 1) {
      fuzzing::require(line.width <= static_cast<int>(style.wrapWidth) || codePoints(chars) == 1, "a line of several characters fits");
    }
  }
  const auto measured = metrics.measure(text, style);
  fuzzing::require(measured.width == wrapped->width && measured.height == wrapped->height, "the measured size is the layout's");
  return 0;
}
