#pragma once
// Fitting a text to a width: a smaller size as far as a floor, and what still does not fit cut at
// a character and ended with "…".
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

// The largest size from style.fontSize down to minSize, in whole pixels, at which every line of
// the text fits maxWidth unbroken; minSize when none does (then ellipsize cuts what is left).
double sizeToFit(TextMetrics& metrics, std::string_view text, TextStyle style, double maxWidth, double minSize);

}  // namespace engine
