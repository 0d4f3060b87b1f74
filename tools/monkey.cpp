// The monkey: the desktop program on the manual clock against the demo host, driven by a numbered
// stream of random input: key taps, held keys, touches, drags, host messages (download statuses,
// odd payloads) and waits. After every step it checks that the keys have somewhere to go (the
// dump's "focusOk"), and every so often that back, pressed a few times, leads home to the main
// screen. On a failure it prints the sequence's number and a shortened list of the events that still show it,
// as automation bridge lines (docs/automation.md) that replay it:
//   monkey --sequence S --events N [--lang EN|CHN] [--home-every K] [--stats] [--quiet]
//          [--rss N] [--rss-limit MIB] [--trim] [--draw]
// --rss prints the resident memory (VmRSS), the part of it that is the program's own (RssAnon:
// not the pages of the libraries and files it maps) and the caches' own counts every N events and
// at the end; --rss-limit fails the run once the resident memory passes MIB; --trim hands glibc's freed
// memory back (malloc_trim) before each reading, to tell memory held from memory kept; --draw
// draws a frame after every event, so that images, texts and shapes are made and cached.
// The allocator is set up as the desktop program sets it up, and memory is handed back at the
// same quiet moments (app/memory_setup.h), on the manual clock.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include <vector>

#include "app/app.h"
#include "app/memory_setup.h"
#include "app/options.h"
#include "engine/sdl/scaled_copies.h"
#include "engine/sdl/shapes.h"
#include "engine/log.h"
#include "host/remote_keys.h"
#include "protocol/jl_communication.h"
#include "memory_reading.h"

namespace {

using C = protocol::JLCommunication;
using json = nlohmann::ordered_json;

// One thing the monkey does.
struct Event {
  enum class Kind { key, hold, tap, drag, host, wait, homeCheck } kind;
  int code = 0;            // key, hold: the Android key code
  int ms = 0;              // the time after it (hold: how long the key is held)
  double x = 0, y = 0;     // tap, drag: where it begins
  double x2 = 0, y2 = 0;   // drag: where it ends
  protocol::HostMessage message;  // host
};

constexpr int kHomeBacks = 12;       // back presses a home check allows
constexpr int kHomeSettle = 500;     // and the time after each
constexpr int kCheckSlice = 50;      // a wait is checked at least this often (ms)

const char* keyName(int code) {
  switch (code) {
    case 19: return "up";
    case 20: return "down";
    case 21: return "left";
    case 22: return "right";
    case 66: return "enter";
    case 4: return "back";
    case 96: return "button_a";
    case 97: return "button_b";
    case 99: return "button_x";
    case 100: return "button_y";
    default: return nullptr;
  }
}

// The events as automation bridge lines.
std::vector<std::string> bridgeLines(const Event& e) {
  auto hostLine = [](const protocol::HostMessage& m) {
    return json{{"action", m.action}, {"key", m.key}, {"data", m.data}}.dump();
  };
  auto advance = [](int ms) { return json{{"cmd", "advance"}, {"ms", ms}}.dump(); };
  auto touch = [](const char* phase, double x, double y) {
    return json{{"cmd", "touch"}, {"phase", phase}, {"x", x}, {"y", y}}.dump();
  };
  std::vector<std::string> out;
  switch (e.kind) {
    case Event::Kind::key:
      if (const char* name = keyName(e.code)) {
        out.push_back(json{{"cmd", "key"}, {"key", name}}.dump());
      } else {
        out.push_back(hostLine(host::keyEventMessage(true, e.code)));
        out.push_back(hostLine(host::keyEventMessage(false, e.code)));
      }
      break;
    case Event::Kind::hold:
      out.push_back(hostLine(host::keyEventMessage(true, e.code)));
      out.push_back(advance(e.ms));
      out.push_back(hostLine(host::keyEventMessage(false, e.code)));
      return out;
    case Event::Kind::tap:
      out.push_back(touch("began", e.x, e.y));
      out.push_back(touch("ended", e.x, e.y));
      break;
    case Event::Kind::drag:
      out.push_back(touch("began", e.x, e.y));
      for (int i = 1; i <= 4; ++i) out.push_back(touch("moved", e.x + (e.x2 - e.x) * i / 4, e.y + (e.y2 - e.y) * i / 4));
      out.push_back(touch("ended", e.x2, e.y2));
      break;
    case Event::Kind::host: out.push_back(hostLine(e.message)); break;
    case Event::Kind::wait: break;
    case Event::Kind::homeCheck:
      out.push_back("# home check: back up to " + std::to_string(kHomeBacks) + " times, " + std::to_string(kHomeSettle) +
                    " ms apart, must reach the main screen");
      return out;
  }
  if (e.ms > 0) out.push_back(advance(e.ms));
  return out;
}

// The stream of random events of sequence number `sequence`.
class Generator {
 public:
  Generator(std::uint64_t sequence, int homeEvery) : random_(sequence), homeEvery_(homeEvery) {}

  Event next() {
    ++count_;
    if (homeEvery_ > 0 && count_ % homeEvery_ == 0) return {.kind = Event::Kind::homeCheck};
    const int roll = between(0, 99);
    if (roll < 45) return {.kind = Event::Kind::key, .code = randomKey(), .ms = settle()};
    if (roll < 52) return {.kind = Event::Kind::hold, .code = direction(), .ms = between(100, 2500)};
    if (roll < 67) {
      const auto [x, y] = point();
      return {.kind = Event::Kind::tap, .ms = settle(), .x = x, .y = y};
    }
    if (roll < 72) {
      const auto [x, y] = point();
      const auto [x2, y2] = point();
      return {.kind = Event::Kind::drag, .ms = settle(), .x = x, .y = y, .x2 = x2, .y2 = y2};
    }
    if (roll < 87) return {.kind = Event::Kind::host, .ms = settle(), .message = hostMessage()};
    return {.kind = Event::Kind::wait, .ms = between(0, 3000)};
  }

 private:
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  template <class T, size_t N>
  const T& pick(const T (&items)[N]) {
    return items[static_cast<size_t>(between(0, static_cast<int>(N) - 1))];
  }
  // Mostly quick, sometimes inside a transition, sometimes long after.
  int settle() {
    const int roll = between(0, 9);
    if (roll < 4) return between(0, 320);
    if (roll < 8) return between(300, 900);
    return between(900, 2500);
  }
  int direction() { return pick({19, 20, 21, 22}); }
  int randomKey() {
    static constexpr int kKeys[] = {19, 20, 21, 22, 19, 20, 21, 22, 66, 66, 23, 96, 4, 4, 97, 99, 100, 7};
    return pick(kKeys);
  }
  std::pair<double, double> point() { return {between(0, 1919) + 0.5, between(0, 1079) + 0.5}; }
  std::string gameId() {
    static constexpr const char* kIds[] = {"38782", "61246", "10506", "10530", "11896", "12109", "999999", ""};
    return pick(kIds);
  }
  protocol::HostMessage hostMessage() {
    const int roll = between(0, 9);
    if (roll < 5) {
      // A download status of a demo game: any state, now and then an error (a full disk).
      json status{{"app_id", gameId()},
                  {"state_code", between(-1, 9)},
                  {"download_speed", pick({"", "1.2MB/s", "x"})},
                  {"progress", between(-5, 120)},
                  {"error_state", pick({0, 0, 0, 10, 1, -3})},
                  {"need_Space", pick({"", "167 KB", "a lot"})}};
      return {std::string(C::GAME_DOWNLOAD_STATUS_ACTION), "game_status", status.dump()};
    }
    // A real (action, key) with a payload that may make no sense.
    static const std::pair<std::string_view, std::string_view> kRoutes[] = {
        {C::J_ACTION_APP_STATUS, C::J_STATUS_DEVICE_COUNT},       {C::J_ACTION_APP_STATUS, C::J_STATUS_LOGIN_PROGRESS},
        {C::J_ACTION_APP_STATUS, C::J_STATUS_PRODUCT_LANGUAGE},   {C::J_STATUS_USER_CENTER, C::J_STATUS_USER_INFO},
        {C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA},         {C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_GUESS},
        {C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT},              {C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA},
        {C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_MYGAMES},   {C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_GAME_MANAGEMENT},
        {C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DOWNLOAD_STORAGE}, {C::J_ACTION_APP_STATUS, C::J_ACTION_GAMEPAD_SCANNED},
        {C::J_ACTION_APP_STATUS, C::J_ACTION_CANCEL_SEARCH},      {"no_such_action", "no_such_key"},
    };
    const auto& [action, key] = pick(kRoutes);
    const std::string id = gameId();
    const std::string payloads[] = {
        "",
        "{",
        "null",
        "[]",
        "{}",
        R"({"progress":110})",
        R"("EN")",
        R"({"state":"ok","game_info":{"app_id":")" + id + R"(","app_name":"Odd"}})",
        R"({"guess_games":[{"app_id":"1","struct_name":"G"}],"page_count":1,"app_id":")" + id + R"("})",
        R"([{"name":"Pad","id":1},{"name":"","id":-1}])",
        std::string(5000, 'x'),
        R"({"a":[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]})",
        R"({"app_id":1e308,"state_code":"seven"})",
    };
    return {std::string(action), std::string(key), pick(payloads)};
  }

  std::mt19937_64 random_;
  int homeEvery_;
  long count_ = 0;
};

using tools::residentMiB;

struct Failure {
  size_t index;  // the event after which it was found
  std::string what;
};

// One run of the program over a list of events; the first failure, if any.
class Run {
 public:
  explicit Run(const std::string& language, bool draw = false) : draw_(draw), state_(scratch("state")), documents_(scratch("documents")) {
    app_ = std::make_unique<app::App>(app::manualRunOptions(language, state_.string(), documents_.string()));
  }
  ~Run() {
    app_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(state_, ignored);
    std::filesystem::remove_all(documents_, ignored);
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // How many checks found each component taking the keys (for --stats).
  std::map<std::string, long> served;

  // The resident memory and what the caches say they hold, as one line.
  std::string memoryLine(bool trim) {
    char text[400];
    const double before = residentMiB();
    double after = before, trimMs = 0;
    if (trim) {
      const auto start = std::chrono::steady_clock::now();
      ::malloc_trim(0);
      trimMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      after = residentMiB();
    }
    const tools::CacheReading caches = tools::readCaches(*app_);
    std::snprintf(text, sizeof text,
                  "rss %.1f MiB%s, own %.1f MiB (images %.1f MiB in %zu, scaled copies %.1f MiB in %zu, shapes %.1f MiB in %zu, "
                  "texts %.1f MiB in %zu, layouts %.1f MiB; %ld hand-backs)",
                  before,
                  trim ? (", after malloc_trim " + std::to_string(static_cast<int>(after + 0.5)) + " MiB in " +
                          std::to_string(static_cast<int>(trimMs + 0.5)) + " ms")
                             .c_str()
                       : "",
                  tools::statusMiB("RssAnon:"), caches.images, caches.imageCount, caches.scaled, caches.scaledCount,
                  caches.shapes, caches.shapeCount, caches.texts, caches.textCount, caches.layouts, handBacks_);
    return text;
  }

  std::optional<Failure> play(const std::vector<Event>& events) {
    for (size_t i = 0; i < events.size(); ++i) {
      if (auto what = step(events[i])) return Failure{i, *what};
      if (draw_) app_->drawFrame();
    }
    return std::nullopt;
  }

 private:
  static std::filesystem::path scratch(const char* what) {
    static int serial = 0;
    auto path = std::filesystem::temp_directory_path() /
                ("monkey-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" + what);
    std::filesystem::create_directories(path);
    return path;
  }

  // What is wrong with the focus now, if anything.
  std::optional<std::string> focusWrong() {
    const json focus = json::parse(app_->focusJson());
    for (const auto& [name, on] : focus.items()) {
      if (on.is_boolean() && on.get<bool>() && name != "focusOk") {
        ++served[name];
        break;
      }
    }
    if (!focus.contains("focusOk")) return "the dump's focus has no focusOk: " + focus.dump();
    if (focus["focusOk"].get<bool>()) return std::nullopt;
    return "focus invariant broken: " + focus.value("focusProblem", std::string("?")) + " (focus " + focus.dump() + ")";
  }
  // Home: the main screen's strips or pages take the keys; true too before the main screen stands.
  bool atHome() {
    const json focus = json::parse(app_->focusJson());
    if (focus.value("systemAlert", false)) return false;
    for (const auto& [name, on] : focus.items()) {
      if (name == "systemAlert" || name == "focusOk" || name == "focusProblem" || !on.is_boolean() || !on.get<bool>()) continue;
      return name == "pageSelector" || name == "pageFlipper" || name == "topSelector";
    }
    return focus.size() <= 3;  // no component yet: the splash
  }
  std::optional<std::string> wait(int ms) {
    while (ms > 0) {
      const int slice = std::min(ms, kCheckSlice);
      app_->advance(slice);
      ms -= slice;
      if (auto what = focusWrong()) return what;
    }
    return std::nullopt;
  }
  double now() { return static_cast<double>(app_->stage().scheduler().now()); }
  std::optional<std::string> step(const Event& e) {
    if (e.kind == Event::Kind::key || e.kind == Event::Kind::hold || e.kind == Event::Kind::tap || e.kind == Event::Kind::drag) {
      memoryReturn_.input(now());
    }
    auto what = act(e);
    if (memoryReturn_.pass(now())) ++handBacks_;
    return what;
  }
  std::optional<std::string> act(const Event& e) {
    switch (e.kind) {
      case Event::Kind::key: app_->key(e.code); break;
      case Event::Kind::hold: {
        app_->deliver(host::keyEventMessage(true, e.code));
        if (auto what = focusWrong()) return what;
        if (auto what = wait(e.ms)) return what;
        app_->deliver(host::keyEventMessage(false, e.code));
        break;
      }
      case Event::Kind::tap:
        app_->touch(engine::TouchPhase::began, e.x, e.y);
        if (auto what = focusWrong()) return what;
        app_->touch(engine::TouchPhase::ended, e.x, e.y);
        break;
      case Event::Kind::drag:
        app_->touch(engine::TouchPhase::began, e.x, e.y);
        for (int i = 1; i <= 4; ++i) {
          app_->advance(16);
          app_->touch(engine::TouchPhase::moved, e.x + (e.x2 - e.x) * i / 4, e.y + (e.y2 - e.y) * i / 4);
          if (auto what = focusWrong()) return what;
        }
        app_->touch(engine::TouchPhase::ended, e.x2, e.y2);
        break;
      case Event::Kind::host: app_->deliver(e.message); break;
      case Event::Kind::wait: break;
      case Event::Kind::homeCheck: {
        for (int i = 0; i < kHomeBacks && !atHome(); ++i) {
          app_->key(host::android::back);
          if (auto what = wait(kHomeSettle)) return what;
        }
        if (!atHome()) return "back pressed " + std::to_string(kHomeBacks) + " times did not lead home (focus " + app_->focusJson() + ")";
        return std::nullopt;
      }
    }
    if (auto what = focusWrong()) return what;
    return wait(e.ms);
  }

  bool draw_;
  app::MemoryReturn memoryReturn_;
  long handBacks_ = 0;
  std::filesystem::path state_, documents_;
  std::unique_ptr<app::App> app_;
};

std::optional<Failure> replay(const std::string& language, const std::vector<Event>& events) {
  Run run(language);
  return run.play(events);
}

// Drops events while the rest still fails (any failure counts), in halving chunks, within a
// budget of replays.
std::vector<Event> shrink(const std::string& language, std::vector<Event> events, Failure failure, int budget, bool quiet) {
  events.resize(failure.index + 1);
  for (size_t chunk = std::max<size_t>(events.size() / 2, 1); chunk >= 1 && budget > 0; chunk /= 2) {
    for (size_t at = 0; at < events.size() && budget > 0;) {
      std::vector<Event> fewer(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(at));
      fewer.insert(fewer.end(), events.begin() + static_cast<std::ptrdiff_t>(std::min(at + chunk, events.size())), events.end());
      --budget;
      if (auto still = replay(language, fewer)) {
        fewer.resize(still->index + 1);
        events = std::move(fewer);
        if (!quiet) std::cerr << "monkey: shrunk to " << events.size() << " events\n";
      } else {
        at += chunk;
      }
    }
    if (chunk == 1) break;
  }
  return events;
}

int usage() {
  std::cerr << "usage: monkey [--sequence S] [--events N] [--lang EN|CHN] [--home-every K] [--shrink-budget R] [--stats] [--quiet]\n"
               "              [--rss N] [--rss-limit MIB] [--trim] [--draw]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  app::setUpAllocator();  // as the desktop program: before any thread starts
  std::uint64_t sequence = 1;
  long events = 2000;
  int homeEvery = 250, shrinkBudget = 300;
  long rssEvery = 0;      // events between memory readings (0: none)
  double rssLimit = 0;    // MiB; 0: no limit
  bool trim = false, draw = false;
  std::string language = "EN";
  bool quiet = false, stats = false;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      auto value = [&]() -> std::string {
        if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
        return argv[++i];
      };
      if (arg == "--sequence") {
        sequence = std::stoull(value());
      } else if (arg == "--events") {
        events = std::stol(value());
      } else if (arg == "--lang") {
        language = value();
      } else if (arg == "--home-every") {
        homeEvery = std::stoi(value());
      } else if (arg == "--shrink-budget") {
        shrinkBudget = std::stoi(value());
      } else if (arg == "--rss") {
        rssEvery = std::stol(value());
      } else if (arg == "--rss-limit") {
        rssLimit = std::stod(value());
      } else if (arg == "--trim") {
        trim = true;
      } else if (arg == "--draw") {
        draw = true;
      } else if (arg == "--stats") {
        stats = true;
      } else if (arg == "--quiet") {
        quiet = true;
      } else {
        return usage();
      }
    }
  } catch (const std::exception& error) {
    std::cerr << "monkey: " << error.what() << "\n";
    return usage();
  }

  const auto started = std::chrono::steady_clock::now();
  Generator generator(sequence, homeEvery);
  // The events are not kept while they play (200,000 of them would hold some 30 MiB, read as the
  // program's growth): the sequence makes them again for the shrinking after a failure.
  long played = 0;
  std::optional<Failure> failure;
  std::optional<std::string> overLimit;  // what the memory reading said when it passed the limit
  {
    Run run(language, draw);
    auto readMemory = [&](long count, bool print) {
      if (print) std::printf("monkey: after %ld events: %s\n", count, run.memoryLine(trim).c_str());
      std::fflush(stdout);
      const double rss = residentMiB();
      if (rssLimit > 0 && rss > rssLimit) {
        char text[200];
        std::snprintf(text, sizeof text, "resident memory %.1f MiB passed the limit of %.0f MiB after event %ld", rss, rssLimit,
                      count);
        overLimit = text;
      }
    };
    readMemory(0, rssEvery > 0);
    // Generated and played in turn, so a long run stops at its first failure.
    for (long i = 0; i < events && !failure && !overLimit; ++i) {
      if (auto found = run.play({generator.next()})) failure = Failure{static_cast<size_t>(i), found->what};
      played = i + 1;
      // The limit is checked every 100 events as well as at each reading.
      const bool print = rssEvery > 0 && (played % rssEvery == 0 || played == events);
      if (print || (rssLimit > 0 && (played % 100 == 0 || played == events))) readMemory(played, print);
    }
    if (stats) {
      for (const auto& [name, checks] : run.served) std::printf("monkey: %s took the keys at %ld checks\n", name.c_str(), checks);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (overLimit && !failure) {
    // Memory is not shrunk to a short list: it grows over the whole run. Its sequence number replays it.
    std::printf("monkey: sequence %llu, %s: %s (rerun: monkey --sequence %llu --events %zu --lang %s --rss-limit %.0f)\n",
                static_cast<unsigned long long>(sequence), language.c_str(), overLimit->c_str(), static_cast<unsigned long long>(sequence),
                static_cast<size_t>(played), language.c_str(), rssLimit);
    return 1;
  }
  if (!failure) {
    std::printf("monkey: sequence %llu, %ld events, %s, no failure (%.1f s)\n", static_cast<unsigned long long>(sequence), events,
                language.c_str(), seconds);
    return 0;
  }
  std::printf("monkey: sequence %llu, %s: failure after event %zu of %ld: %s\n", static_cast<unsigned long long>(sequence),
              language.c_str(), failure->index + 1, events, failure->what.c_str());
  std::fflush(stdout);
  Generator again(sequence, homeEvery);
  std::vector<Event> list;
  for (size_t i = 0; i <= failure->index; ++i) list.push_back(again.next());
  const std::vector<Event> shortest = shrink(language, list, *failure, shrinkBudget, quiet);
  const auto confirmed = replay(language, shortest);
  std::printf("monkey: %zu events still show it%s%s; as bridge lines (gamecentre --control stdio --clock manual --headless --lang %s):\n",
              shortest.size(), confirmed ? ": " : " (the shortened list no longer fails on its own)",
              confirmed ? confirmed->what.c_str() : "", language.c_str());
  for (const Event& e : shortest) {
    for (const std::string& line : bridgeLines(e)) std::printf("  %s\n", line.c_str());
  }
  return 1;
}
