#pragma once
// Shortening a text to a width: what does not fit is cut at a character and ended with "…".
#include <string>
#include <string_view>

namespace engine {

class TextMetrics;
struct TextStyle;

inline constexpr std::string_view kEllipsis = "\u2026";

// The text as it fits in maxWidth px in the style: unchanged when it fits, else each line that is
// too wide cut after its longest start that fits with "…" after it (spaces before the "…"
// dropped). A line where not even "…" fits becomes empty.
std::string ellipsize(TextMetrics& metrics, std::string_view text, const TextStyle& style, double maxWidth);

}  // namespace engine
