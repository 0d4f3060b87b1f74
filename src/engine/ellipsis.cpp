#include "engine/ellipsis.h"

#include <algorithm>
#include <vector>

#include "engine/display.h"
#include "engine/text_metrics.h"
#include "engine/utf8.h"

namespace engine {

namespace {

// Code points that belong to the character before them: a cut never falls just before one.
bool joinsPrevious(std::string_view text, size_t at) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  if (at + 1 < text.size() && byte(at) == 0xCC) return true;                                  // U+0300..U+033F
  if (at + 1 < text.size() && byte(at) == 0xCD && byte(at + 1) <= 0xAF) return true;          // U+0340..U+036F
  if (at + 2 < text.size() && byte(at) == 0xE2 && byte(at + 1) == 0x80 && byte(at + 2) == 0x8D) return true;  // ZWJ
  if (at + 2 < text.size() && byte(at) == 0xEF && byte(at + 1) == 0xB8 && byte(at + 2) >= 0x80 && byte(at + 2) <= 0x8F) {
    return true;  // variation selectors
  }
  return false;
}

// The byte offsets where a line may be cut, in order, the line's end included.
std::vector<size_t> cutPoints(std::string_view line) {
  std::vector<size_t> points;
  for (size_t at = 0; at < line.size();) {
    const size_t length = utf8SequenceLength(line, at);
    at += length == 0 ? 1 : length;  // a stray byte counts as a character of its own
    if (at == line.size() || !joinsPrevious(line, at)) points.push_back(at);
  }
  return points;
}

std::string shortened(std::string_view line, size_t end) {
  std::string_view kept = line.substr(0, end);
  while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t')) kept.remove_suffix(1);
  return std::string(kept) + std::string(kEllipsis);
}

std::string fitLine(TextMetrics& metrics, std::string_view line, const TextStyle& style, double maxWidth) {
  if (metrics.measure(line, style).width <= maxWidth) return std::string(line);
  if (metrics.measure(kEllipsis, style).width > maxWidth) return {};
  // Widths grow with the start kept: the longest start that fits is found by halving.
  const std::vector<size_t> points = cutPoints(line);
  size_t low = 0, high = points.size();  // the first `low` points fit; point `high` and past do not
  while (low < high) {
    const size_t mid = (low + high + 1) / 2;
    if (metrics.measure(shortened(line, points[mid - 1]), style).width <= maxWidth) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return low == 0 ? std::string(kEllipsis) : shortened(line, points[low - 1]);
}

}  // namespace

std::string ellipsize(TextMetrics& metrics, std::string_view text, const TextStyle& style, double maxWidth) {
  TextStyle oneLine = style;
  oneLine.wrapWidth = 0;
  std::string result;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    result += fitLine(metrics, text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), oneLine, maxWidth);
    if (end == std::string_view::npos) break;
    result += '\n';
    start = end + 1;
  }
  return result;
}

double sizeToFit(TextMetrics& metrics, std::string_view text, TextStyle style, double maxWidth, double minSize) {
  style.wrapWidth = 0;
  style.fontSize = std::max(style.fontSize, minSize);
  while (style.fontSize > minSize && metrics.measure(text, style).width > maxWidth) {
    style.fontSize = std::max(minSize, style.fontSize - 1);
  }
  return style.fontSize;
}

}  // namespace engine
