#pragma once
// Measures texts in the system font. The drawing backend provides the real one; its line
// layout is the same one it draws with, so a measured size is exactly the drawn size.
#include <string_view>

#include "engine/geometry.h"

namespace engine {

struct TextStyle;

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // Size of the text in the style ("\n" breaks lines; wrapWidth > 0 wraps at that width).
  virtual Size measure(std::string_view text, const TextStyle& style) = 0;
};

// A stand-in for logic tests that draw nothing: each code point is half the font size wide.
class ApproximateTextMetrics : public TextMetrics {
 public:
  Size measure(std::string_view text, const TextStyle& style) override;
};

}  // namespace engine
