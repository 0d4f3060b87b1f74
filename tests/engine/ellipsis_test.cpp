// Shortening texts with an ellipsis. The stand-in metrics make every code point half the font
// size wide: at 20 px, 10 px each, "…" included.
#include <gtest/gtest.h>

#include <string>

#include "engine/display.h"
#include "engine/ellipsis.h"
#include "engine/text_metrics.h"
#include "engine/utf8.h"

namespace {

TEST(Ellipsis, CutsWhatDoesNotFitAtAWholeCharacterAndEndsItWithAnEllipsis) {
  engine::ApproximateTextMetrics metrics;
  const engine::TextStyle style{.fontSize = 20};
  struct Case {
    const char* what;
    std::string text;
    double width;
    std::string shown;
  };
  const Case cases[] = {
      {"fits exactly", "abcde", 50, "abcde"},
      {"one too wide", "abcdef", 50, "abcd…"},
      {"far too wide", "abcdefghijklmnop", 50, "abcd…"},
      {"spaces before the cut are dropped", "abc defgh", 50, "abc…"},
      {"Chinese, cut between characters", "纽扣跳跳", 35, "纽扣…"},
      {"an accent stays with its letter", "e\u0301e\u0301e\u0301e\u0301", 40, "e\u0301…"},
      {"only the ellipsis fits", "abcdef", 15, "…"},
      {"not even the ellipsis fits", "abcdef", 5, ""},
      {"each line on its own", "ab\nabcdefgh\nxyz", 50, "ab\nabcd…\nxyz"},
      {"empty", "", 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shown = engine::ellipsize(metrics, c.text, style, c.width);
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(engine::isValidUtf8(shown));
    for (size_t start = 0; start <= shown.size();) {
      const size_t end = std::min(shown.find('\n', start), shown.size());
      EXPECT_LE(metrics.measure(std::string_view(shown).substr(start, end - start), style).width, c.width);
      start = end + 1;
    }
  }
}

TEST(Ellipsis, AWrappingStyleIsMeasuredAsOneLine) {
  engine::ApproximateTextMetrics metrics;
  // Measured with its wrapping width, the text would always seem to fit.
  const engine::TextStyle wrapping{.fontSize = 20, .wrapWidth = 30};
  EXPECT_EQ(engine::ellipsize(metrics, "abcdef", wrapping, 40), "abc…");
}

}  // namespace
