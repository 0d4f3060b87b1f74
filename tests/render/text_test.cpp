#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/sdl/text.h"
#include "render/backend_fixture.h"

using engine::TextAlign;
using engine::TextStyle;
using render_testing::Backend;

namespace {

std::string lineText(const engine::sdl::TextLayout::Line& line) {
  std::string s;
  for (const auto& run : line.runs) s += run.utf8;
  return s;
}

std::vector<std::string> lineTexts(const engine::sdl::TextLayout& layout) {
  std::vector<std::string> out;
  for (const auto& line : layout.lines) out.push_back(lineText(line));
  return out;
}

size_t codePoints(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

class TextTest : public ::testing::Test {
 protected:
  engine::sdl::SdlTextMetrics metrics{engine::sdl::findSystemFonts()};
  double widthOf(const std::string& text, double size = 32) { return metrics.measure(text, TextStyle{size}).width; }
};

TEST_F(TextTest, ChineseTextUsesRealGlyphsAboutOneEmWide) {
  const auto latin = metrics.measure("Recommended games", TextStyle{32});
  EXPECT_GT(latin.width, 100);
  EXPECT_EQ(latin.height, metrics.layout("x", TextStyle{32})->lineHeight);

  const double twoHanzi = widthOf("推荐", 40);
  EXPECT_GE(twoHanzi, 2 * 40 * 0.85);
  EXPECT_LE(twoHanzi, 2 * 40 * 1.15);

  // Two different characters drawn: a font without them would draw the same empty box twice.
  Backend b;
  for (const auto* hanzi : {"推", "游"}) {
    auto* t = b.stage.root().add<engine::Text>(hanzi, TextStyle{64});
    t->setAnchor(0, 0);
    t->setPosition(hanzi == std::string("推") ? 100 : 300, 100);
  }
  b.renderer.render(b.stage);
  const auto px = b.renderer.readCanvas();
  int differing = 0, inked = 0;
  for (int y = 100; y < 180; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint32_t a = px.at(100 + x, y) & 0xFFFFFF, c = px.at(300 + x, y) & 0xFFFFFF;
      differing += a != c;
      inked += a != 0;
    }
  }
  EXPECT_GT(inked, 200);
  EXPECT_GT(differing, 200);
}

// The texture drawn for a text has exactly the measured size, whatever the text.
TEST_F(TextTest, MeasuredSizeIsTheDrawnSize) {
  Backend b;
  const struct {
    std::string text;
    TextStyle style;
  } cases[] = {
      {"Recommended games", TextStyle{32}},
      {"推荐游戏", TextStyle{40}},
      {"Games 游戏 mixed 混排", TextStyle{28}},
      {"two\nlines", TextStyle{24, 0, TextAlign::center}},
      {"A paragraph long enough to be wrapped onto several lines", TextStyle{26, 300, TextAlign::right}},
      {"一段足够长的中文文字会被折成好几行", TextStyle{30, 200}},
      {"broken \xff\xfe utf-8 \xe6\x8e", TextStyle{24}},
      {"size 17.6", TextStyle{17.6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto size = b.metrics.measure(c.text, c.style);
    const auto* drawn = b.renderer.texts().get(c.text, c.style);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->width, size.width);
    EXPECT_EQ(drawn->height, size.height);
  }
}

TEST_F(TextTest, WrapsAtBlanksForLatinAndBetweenAnyCjkCharacters) {
  const struct {
    std::string text;
    std::string fitsOneLine;  // the wrap width is this text's width plus one pixel
    std::vector<std::string> lines;
  } cases[] = {
      {"alpha beta gamma", "alpha beta", {"alpha beta", "gamma"}},
      {"一二三四五六", "一二三", {"一二三", "四五六"}},
      {"one\ntwo", "", {"one", "two"}},  // no wrapping: only "\n" breaks
      {"one\n\nthree", "", {"one", "", "three"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const double wrap = c.fitsOneLine.empty() ? 0 : widthOf(c.fitsOneLine) + 1;
    const auto layout = metrics.layout(c.text, TextStyle{32, wrap});
    EXPECT_EQ(lineTexts(*layout), c.lines);
    EXPECT_EQ(layout->height, layout->lineHeight * static_cast<int>(c.lines.size()));
  }
  // A word longer than the line is cut between characters, each piece fitting.
  const double narrow = widthOf("superca") + 1;
  const auto cut = metrics.layout("supercalifragilistic", TextStyle{32, narrow});
  ASSERT_GE(cut->lines.size(), 3u);
  std::string joined;
  for (const auto& line : cut->lines) {
    EXPECT_LE(line.width, narrow);
    joined += lineText(line);
  }
  EXPECT_EQ(joined, "supercalifragilistic");
  EXPECT_EQ(lineText(cut->lines[0]), "superca");

  // Closing punctuation never starts a line.
  const auto layout = metrics.layout("你好，世界，你好。", TextStyle{32, widthOf("你好") + 1});
  ASSERT_GT(layout->lines.size(), 1u);
  for (const auto& line : lineTexts(*layout)) {
    EXPECT_FALSE(line.starts_with("，") || line.starts_with("。")) << line;
  }
}

// Line breaks of texts that mix scripts, cut words, break lines and carry blanks. Each wrap
// width is the width of a text plus or minus one pixel, so the cases hold in any pair of fonts
// whose Chinese characters (and full-width punctuation) are one em wide.
TEST_F(TextTest, BreaksTrickyTextsWhereTheRulesSay) {
  const struct {
    std::string text;
    std::string fits;  // the wrap width is this text's width plus `extra` pixels (0: no wrapping)
    double extra;
    std::vector<std::string> lines;
  } cases[] = {
      // Latin words are not broken beside Chinese, which breaks on both sides of them.
      {"Wi-Fi联机Wi-Fi联机", "Wi-Fi联机", 1, {"Wi-Fi联机", "Wi-Fi联机"}},
      {"Wi-Fi联机", "Wi-Fi联", -1, {"Wi-Fi", "联机"}},
      {"联机mm联机mm联机", "联机mm", 1, {"联机mm", "联机mm", "联机"}},
      {"OK。OK。", "OK。", 1, {"OK。", "OK。"}},  // closing punctuation stays with the word before it
      // Punctuation that must not start or end a line takes a neighbour along.
      {"你好，世界。", "你好", 1, {"你", "好，", "世", "界。"}},
      {"一二（三四）", "一二（", 1, {"一二", "（三", "四）"}},
      {"一二\u3000三四", "一二", 1, {"一二", "三四"}},  // the ideographic space is a blank
      // Words longer than the line are cut between characters; what is left joins the next word.
      {"mmmmmmmmmm", "mmm", 1, {"mmm", "mmm", "mmm", "m"}},
      {"mm mmmmmmm mm", "mmm", 1, {"mm", "mmm", "mmm", "m", "mm"}},
      {"OK。", "OK", 1, {"OK", "。"}},  // a cut may put anything at a line's start
      {"一二三", "", 5, {"一", "二", "三"}},  // narrower than any character: one a line
      {"ab cd", "", 5, {"a", "b", "c", "d"}},
      // "\n" ends a line whatever the width; blanks at a break are dropped, not at a line's start.
      {"mmm mmm\nmmm", "mmm", 1, {"mmm", "mmm", "mmm"}},
      {"mmm\n", "mmm", 1, {"mmm", ""}},
      {"mmm   mmm   ", "mmm", 1, {"mmm", "mmm"}},
      {"  mm mmm", "  mmm", 1, {"  mm", "mmm"}},  // an indent is kept
      {"  mmm mmm", "mmm", 1, {"mmm", "mmm"}},  // not when the first word does not fit after it
      {"   ", "mmm", 1, {""}},
      {"mmm  ", "", 0, {"mmm  "}},  // without wrapping nothing is trimmed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const double wrap = c.fits.empty() ? c.extra : c.extra == 0 ? 0 : widthOf(c.fits) + c.extra;
    const auto layout = metrics.layout(c.text, TextStyle{32, wrap});
    EXPECT_EQ(lineTexts(*layout), c.lines);
    if (wrap > 0) {
      // Only a line of one character may be wider than the wrap width.
      for (const auto& line : layout->lines) EXPECT_TRUE(line.width <= wrap || codePoints(lineText(line)) == 1) << lineText(line);
    }
  }
}

TEST_F(TextTest, AlignsLinesWithinTheTextsWidth) {
  for (const auto align : {TextAlign::left, TextAlign::center, TextAlign::right}) {
    const auto layout = metrics.layout("a\nlonger line", TextStyle{32, 0, align});
    ASSERT_EQ(layout->lines.size(), 2u);
    const int room = layout->width - layout->lines[0].width;
    EXPECT_EQ(layout->lines[0].x, align == TextAlign::left ? 0 : align == TextAlign::center ? room / 2 : room);
    EXPECT_EQ(layout->lines[1].x, 0);
  }
}

// A text is laid out once for being measured and drawn, and again only once its kept layout
// made room for others.
TEST(TextLayouts, AreKeptForDrawingAndWithinTheirBudget) {
  Backend b;
  const std::string description = "一段足够长的中文文字会被折成好几行，the English in it too.";
  auto* text = b.stage.root().add<engine::Text>(description, TextStyle{30, 200});
  text->setPosition(400, 300);
  const uint64_t laidOut = b.metrics.layoutCount();
  EXPECT_EQ(laidOut, 1u);
  b.renderer.render(b.stage);
  EXPECT_EQ(b.renderer.texts().renderCount(), 1u);
  EXPECT_EQ(b.metrics.layoutCount(), laidOut);
  text->setColor({1, 0, 0, 1});
  b.renderer.render(b.stage);
  EXPECT_EQ(b.metrics.layoutCount(), laidOut);

  // A budget smaller than one layout keeps only the latest.
  engine::sdl::SdlTextMetrics small(engine::sdl::findSystemFonts(), 600);
  const auto first = small.layout(description, TextStyle{30, 200});
  small.layout(description, TextStyle{30, 200});
  EXPECT_EQ(small.layoutCount(), 1u);
  small.layout("another text", TextStyle{30, 200});
  small.layout(description, TextStyle{30, 200});
  EXPECT_EQ(small.layoutCount(), 3u);
  EXPECT_EQ(first->lines.size(), small.layout(description, TextStyle{30, 200})->lines.size());  // held ones stay valid
}
