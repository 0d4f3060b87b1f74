// Text layout: a long game description wrapped the way the game detail shows it (28 pt within
// 1400 px), in Chinese (600 characters, breaking between any two) and in English (1200
// characters, breaking at blanks); measuring it again, and drawing it once measured.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/sdl/text.h"

namespace {

// The paragraph repeated and cut to `codePoints` characters.
std::string repeatTo(const std::string& paragraph, size_t codePoints) {
  std::string out;
  for (size_t i = 0, count = 0;; ++i) {
    const char c = paragraph[i % paragraph.size()];
    const bool starts = (c & 0xC0) != 0x80;  // the first byte of a character
    if (starts && count++ == codePoints) return out;
    out.push_back(c);
  }
}

const std::string& chineseDescription() {
  static const std::string text = repeatTo(
      "在群山环抱的海岛上建立你的王国：开垦田地、修筑城墙、训练骑兵，与邻国结盟或开战。"
      "游戏包含36张地图和5种胜利方式，每局约20分钟。支持最多4人同屏对战，也可以连接Wi-Fi与好友联机。"
      "全新的「季节」系统让春耕秋收各有不同，冬季补给不足时要提前囤积粮食！"
      "只用电视遥控器即可轻松操作，手柄玩家还能自定义按键。（本游戏需要约1.2GB存储空间。）",
      600);
  return text;
}

const std::string& englishDescription() {
  static const std::string text = repeatTo(
      "Build a kingdom on an island ringed by mountains: clear fields, raise walls, train riders and make "
      "friends or war with your neighbours. Thirty-six maps and five ways to win, about twenty minutes a "
      "round. Up to four players on one screen, or online with friends over Wi-Fi. The new seasons change "
      "every harvest, so store grain before the winter comes! Plays with the TV remote alone; gamepad "
      "players can remap every button. ",
      1200);
  return text;
}

const engine::TextStyle kDescription{28, 1400};

// Metrics that keep no layouts, so every measure lays the text out; glyph advances are kept.
engine::sdl::SdlTextMetrics& layingOut() {
  static engine::sdl::SdlTextMetrics m{engine::sdl::findSystemFonts(), 0};
  return m;
}

// Metrics as the program has them, keeping layouts.
engine::sdl::SdlTextMetrics& keeping() {
  static engine::sdl::SdlTextMetrics m{engine::sdl::findSystemFonts()};
  return m;
}

void layOut(benchmark::State& state, const std::string& text) {
  auto& m = layingOut();
  for (auto _ : state) benchmark::DoNotOptimize(m.measure(text, kDescription));
  state.counters["lines"] = static_cast<double>(m.layout(text, kDescription)->lines.size());
}

void BM_LayoutChineseDescription(benchmark::State& state) { layOut(state, chineseDescription()); }
BENCHMARK(BM_LayoutChineseDescription)->Unit(benchmark::kMillisecond);

void BM_LayoutEnglishDescription(benchmark::State& state) { layOut(state, englishDescription()); }
BENCHMARK(BM_LayoutEnglishDescription)->Unit(benchmark::kMillisecond);

// The first text in fresh metrics: no glyph seen before (the fonts are opened untimed).
void BM_LayoutChineseDescriptionFirstSight(benchmark::State& state) {
  const auto fonts = engine::sdl::findSystemFonts();
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<engine::sdl::SdlTextMetrics>(fonts);
    m->measure("x", kDescription);
    state.ResumeTiming();
    benchmark::DoNotOptimize(m->measure(chineseDescription(), kDescription));
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LayoutChineseDescriptionFirstSight)->Unit(benchmark::kMillisecond);

// Measuring a text measured before: its kept layout.
void BM_MeasureKeptChineseDescription(benchmark::State& state) {
  auto& m = keeping();
  for (auto _ : state) benchmark::DoNotOptimize(m.measure(chineseDescription(), kDescription));
}
BENCHMARK(BM_MeasureKeptChineseDescription)->Unit(benchmark::kMicrosecond);

// The measured description drawn into its surface (white glyphs the renderer tints).
void BM_RenderChineseDescription(benchmark::State& state) {
  auto& m = keeping();
  m.measure(chineseDescription(), kDescription);
  for (auto _ : state) benchmark::DoNotOptimize(m.render(chineseDescription(), kDescription));
}
BENCHMARK(BM_RenderChineseDescription)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
