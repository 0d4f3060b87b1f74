/*
 * Copies a text one code point at a time, after a repair that lets the decoding rely on
 * well-formed sequences, replacing controls and counting towards the limit as it goes.
 */
#include "device/shown_text.h"

#include <algorithm>

#include "engine/utf8.h"

namespace device {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// The code point of a well-formed UTF-8 sequence.
char32_t codePoint(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead;
  // The shift strips the length bits from the lead byte: for E2 80 A6 the mask is 0x0F, which
  // leaves 2, and the two following bytes bring the result to 0x2026.
  char32_t cp = lead & (0x7F >> sequence.size());
  for (size_t i = 1; i < sequence.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  return cp;
}

bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029; }

}  // namespace

std::string shownText(std::string_view raw, std::size_t maxChars) {
  const std::string text = engine::repairUtf8(raw);
  std::string out;
  out.reserve(std::min(text.size(), maxChars * 4 + kEllipsis.size()));
  std::size_t chars = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = engine::utf8SequenceLength(text, at);
    if (length == 0) length = 1;  // cannot happen after the repair; never loop on it
    // Tested before the next character is added, so a text of exactly maxChars characters gets no
    // ellipsis.
    if (chars == maxChars) {
      out += kEllipsis;
      break;
    }
    const std::string_view sequence(text.data() + at, length);
    const char32_t cp = codePoint(sequence);
    if (cp == '\n' || cp == '\r' || cp == '\t') {
      out += ' ';
    } else if (isControl(cp)) {
      out += kReplacement;
    } else {
      out += sequence;
    }
    ++chars;
    at += length;
  }
  return out;
}

}  // namespace device
