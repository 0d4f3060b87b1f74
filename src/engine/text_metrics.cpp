/*
 * Estimates a text's size by arithmetic alone: one pass finds the line count and the longest line
 * in code points, which the font size then scales.
 */
#include "engine/text_metrics.h"

#include <algorithm>

#include "engine/display.h"

namespace engine {

Size ApproximateTextMetrics::measure(std::string_view text, const TextStyle& style) {
  size_t longest = 0, current = 0, lines = 1;
  for (unsigned char c : text) {
    if (c == '\n') {
      ++lines;
      current = 0;
    } else if ((c & 0xC0) != 0x80) {
      longest = std::max(longest, ++current);
    }
  }
  const double width = static_cast<double>(longest) * style.fontSize * 0.5;
  // Empty text still counts as one line: at fontSize 20 it measures 0 by 25.
  return {style.wrapWidth > 0 ? std::min(width, style.wrapWidth) : width, static_cast<double>(lines) * style.fontSize * 1.25};
}

}  // namespace engine
