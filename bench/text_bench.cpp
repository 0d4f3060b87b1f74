// Text layout: a long game description wrapped the way the game detail shows it (28 pt within
// 1400 px), in Chinese (breaks between any two characters) and in English (breaks at blanks).
#include <benchmark/benchmark.h>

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

engine::sdl::SdlTextMetrics& metrics() {
  static engine::sdl::SdlTextMetrics m{engine::sdl::findSystemFonts()};
  return m;
}

void measureEach(benchmark::State& state, const std::string& text) {
  auto& m = metrics();
  for (auto _ : state) benchmark::DoNotOptimize(m.measure(text, kDescription));
  state.counters["lines"] = static_cast<double>(m.layout(text, kDescription).lines.size());
}

void BM_MeasureChineseDescription(benchmark::State& state) { measureEach(state, chineseDescription()); }
BENCHMARK(BM_MeasureChineseDescription)->Unit(benchmark::kMillisecond);

void BM_MeasureEnglishDescription(benchmark::State& state) { measureEach(state, englishDescription()); }
BENCHMARK(BM_MeasureEnglishDescription)->Unit(benchmark::kMillisecond);

// The description drawn into its surface (white glyphs the renderer tints).
void BM_RenderChineseDescription(benchmark::State& state) {
  auto& m = metrics();
  for (auto _ : state) benchmark::DoNotOptimize(m.render(chineseDescription(), kDescription));
}
BENCHMARK(BM_RenderChineseDescription)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
