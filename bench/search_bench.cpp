// The demo host's keyword search over a catalogue of 10,000 games: the time of one request, from
// the request's data to the answer's text, for keywords that find many games, a few, or none.
// A frame is 33 ms; a search must cost a small part of one.
//
//   search_bench [--benchmark_...]
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "app/build_paths.h"
#include "host/demo/catalogue.h"
#include "host/demo/search_index.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGames = 10'000;

// 10,000 games made from the demo catalogue's own, each copy with its own id and its number after
// its names, most downloaded first.
fs::path writeCatalogue(const fs::path& folder) {
  std::ifstream in(fs::path(GC_DATA_DIR) / "demo" / "games.json");
  nlohmann::json demo = nlohmann::json::parse(in);
  const nlohmann::json source = demo["games"];
  nlohmann::json games = nlohmann::json::array();
  for (int i = 0; i < kGames; ++i) {
    nlohmann::json game = source[static_cast<size_t>(i) % source.size()];
    const std::string id = std::to_string(1000000 + i);
    const std::string copy = std::to_string(i / static_cast<int>(source.size()));
    game["app_id"] = id;
    game["entry"]["app_id"] = id;
    game["entry"]["struct_name"] = game["entry"]["struct_name"].get<std::string>() + " " + copy;
    game["entry"]["struct_download_cnt"] = std::to_string(10000000 - i);
    // The Chinese name and its pinyin end in the same digits, so the initials still split.
    if (game["entry"].contains("chs")) game["entry"]["chs"]["struct_name"] = game["entry"]["chs"]["struct_name"].get<std::string>() + copy;
    auto& keys = game["search_keys"];
    if (keys.size() == 2) keys = {keys[0].get<std::string>() + " " + copy, keys[1].get<std::string>() + copy};
    games.push_back(std::move(game));
  }
  demo["games"] = std::move(games);
  fs::create_directories(folder);
  const fs::path file = folder / "games.json";
  std::ofstream(file) << demo.dump();
  return file;
}

struct Fixture {
  Fixture() {
    folder = fs::temp_directory_path() / ("gc_search_bench_" + std::to_string(::getpid()));
    const fs::path file = writeCatalogue(folder);
    catalogue = host::demo::Catalogue::read(fs::path(GC_DATA_DIR) / "demo", "EN", file);
    index = host::demo::SearchIndex(catalogue, host::demo::readSearchKeys(file));
  }
  ~Fixture() { fs::remove_all(folder); }
  fs::path folder;
  host::demo::Catalogue catalogue;
  host::demo::SearchIndex index;
};

Fixture& fixture() {
  static Fixture made;
  return made;
}

// One request as the UI writes it, read by the host: keyword and page.
void searchRequest(benchmark::State& state, const char* keyword, int page) {
  Fixture& f = fixture();
  const nlohmann::json data = {{"keyword", keyword}, {"page_size", "32"}, {"page_count", std::to_string(page)}};
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto answer = host::demo::searchAnswer(f.catalogue, f.index, data, false);
    bytes = answer ? answer->data.size() : 0;
    benchmark::DoNotOptimize(answer);
  }
  state.counters["games"] = static_cast<double>(f.index.size());
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}

}  // namespace

// Many games: initials shared by a tenth of the catalogue, the first page and a late one.
BENCHMARK_CAPTURE(searchRequest, initials_page1, "X", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchRequest, initials_page20, "X", 20)->Unit(benchmark::kMicrosecond);
// An English word, and the pinyin initials of one name.
BENCHMARK_CAPTURE(searchRequest, english_word, "GOLDEN", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchRequest, one_name_initials, "YGZS", 1)->Unit(benchmark::kMicrosecond);
// Nothing found: the whole catalogue is read for nothing.
BENCHMARK_CAPTURE(searchRequest, no_result, "QQQQZZ", 1)->Unit(benchmark::kMicrosecond);

// Building the index once when the host starts.
static void buildIndex(benchmark::State& state) {
  Fixture& f = fixture();
  const fs::path file = f.folder / "games.json";
  for (auto _ : state) {
    host::demo::SearchIndex index(f.catalogue, host::demo::readSearchKeys(file));
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(buildIndex)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
