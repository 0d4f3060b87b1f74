// The soak: the desktop program on the manual clock against the demo host, headless, its frames
// drawn at 30 a second of the clock as the program draws them, driven for hours of the clock by a
// scripted but varied viewer: it browses the main screen's pages and rows and the top list, opens
// game details (whenever a preview is due: a hundred previews in four hours by default, each
// playing a while; details of games without one come on top), starts, pauses and
// cancels downloads and lets some finish and install, uninstalls games in the game manager,
// searches with the on-screen keyboard, opens my games, the categories, the topics and the device
// manager, and goes home. Every sample interval it reads the resident memory (VmRSS) and what the
// caches say they hold; at the end it prints the curve's summary and judges it against the limits:
//   soak [--hours H] [--sample MIN] [--csv FILE] [--rss-limit MIB] [--growth-limit MIB]
//        [--warm-up MIN] [--speed X] [--preview-seconds S] [--previews-per-hour N]
//        [--lang EN|CHN] [--sequence N] [--screenshots DIR] [--trim] [--quiet]
// Defaults: 4 hours, a sample every 5 minutes of the clock, limits of 200 MiB and 1 MiB an hour
// after 60 minutes. --csv writes the samples (minutes of the clock, VmRSS, its own part RssAnon,
// the heap in use, each
// cache's MiB and entries, the details and previews so far, real seconds); --screenshots saves
// the screen each activity ends on, to see that the viewer goes where it means to; --trim hands
// the C library's free memory back (malloc_trim) before each reading and reads again, to tell
// memory held from memory the allocator keeps (the limits judge the reading before it).
// The exit status is 0 when the largest reading stays within --rss-limit and the growth per hour
// after the warm-up (the least-squares slope of the readings from then on) within
// --growth-limit, 1 when either is passed, when the keys lost their way (the dump's focusOk,
// checked after every key and every 250 ms of the clock) or when back and up no longer lead
// home, 2 for a wrong command line.
//
// The allocator is set up as the desktop program sets it up, and free memory is handed back at
// the program's quiet moments (app/memory_setup.h), timed on the manual clock: a key starts the
// wait for one, and the check follows every step of the clock as it follows every frame.
//
// Real time. The clock is manual, so the run costs only the work of its frames, but the program
// has threads of its own that run in real time: the video player decodes on its own thread, the
// image worker decodes posters, and the demo host's web server serves posters, previews and
// packages. So that they keep up as they would, the clock is never let run more than --speed
// times faster than real time (16 by default: four hours of the clock in fifteen minutes, or a
// little more on a busy machine). A preview needs real time to play: once the detail has put its
// video view up (2 s of the clock after its record), the clock follows real time, frame by frame,
// until the preview shows its first picture (at most 8 s) and then for --preview-seconds (3 s by
// default) while it plays; the viewer then stays on the detail a while longer on the fast clock,
// where the picture stands still. So every preview costs 3 to 4 s of real time, and a hundred
// of them about six minutes of the run.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/memory_setup.h"
#include "app/options.h"
#include "engine/display.h"
#include "engine/sdl/scaled_copies.h"
#include "engine/sdl/shapes.h"
#include "engine/video_view.h"
#include "host/remote_keys.h"
#include "memory_reading.h"

namespace {

namespace fs = std::filesystem;
namespace key = host::android;
using json = nlohmann::json;
using RealClock = std::chrono::steady_clock;

constexpr int kCheckSlice = 250;       // the focus is checked at least this often on the clock (ms)
constexpr int kFrameMs = 33;           // a frame on the real clock while a preview plays
constexpr int kPreviewStartReal = 8000;  // real ms a preview may take to show its first picture

// The main screen's tabs, left to right.
enum Tab { search = 0, myGames = 1, recommended = 2, remote = 3, gamepad = 4, topList = 5 };

struct Options {
  double hours = 4;
  double sampleMinutes = 5;
  double warmUpMinutes = 60;
  double rssLimit = 200;     // MiB
  double growthLimit = 1;    // MiB an hour after the warm-up
  double speed = 16;         // the clock at most this many times faster than real time
  double previewSeconds = 3;  // real seconds each preview plays once it shows a picture
  double previewsPerHour = 25;  // details opened whose preview played: a hundred in four hours
  std::string language = "EN";
  std::uint64_t sequence = 1;  // which viewer: the numbered stream of random choices
  std::string csv;
  std::string screenshots;
  bool trim = false;  // malloc_trim before each reading, and the memory after it too
  bool quiet = false;
};

// One reading of the memory.
struct Sample {
  double minutes = 0;     // of the clock
  double rss = 0;         // VmRSS, MiB
  double trimmed = -1;    // VmRSS after malloc_trim (with --trim), MiB
  double own = 0;         // RssAnon, MiB
  double heap = 0;        // the C library's heap in use (allocations alive), MiB
  tools::CacheReading caches;  // the caches' own counts
  long openings = 0, previews = 0;
  double realSeconds = 0;
};

using tools::kMiB;
using tools::residentMiB;
using tools::statusMiB;

// The least-squares slope of the resident memory over the samples from `fromMinutes` on, in MiB
// an hour; nullopt with fewer than two such samples.
std::optional<double> slopePerHour(const std::vector<Sample>& samples, double fromMinutes) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const Sample& s : samples) {
    if (s.minutes < fromMinutes) continue;
    const double x = s.minutes / 60, y = s.rss;
    n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  if (n < 2 || n * sxx - sx * sx <= 0) return std::nullopt;
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// The named object anywhere below `object`, shown or not.
const engine::DisplayObject* findNamed(const engine::DisplayObject& object, std::string_view name) {
  if (object.name() == name) return &object;
  if (object.kind() != engine::ObjectKind::group && object.kind() != engine::ObjectKind::container) return nullptr;
  for (const auto& child : static_cast<const engine::Group&>(object).children()) {
    if (const auto* found = findNamed(*child, name)) return found;
  }
  return nullptr;
}

// Whether a video view stands on the canvas (a leaving one is moved far above it), and with
// `picture` whether it shows a picture too.
bool videoOnCanvas(const engine::DisplayObject& object, bool picture) {
  if (object.kind() == engine::ObjectKind::video) {
    return object.isVisibleInTree() && object.y() > -500 &&
           (!picture || static_cast<const engine::VideoView&>(object).frame() != nullptr);
  }
  if (object.kind() != engine::ObjectKind::group && object.kind() != engine::ObjectKind::container) return false;
  for (const auto& child : static_cast<const engine::Group&>(object).children()) {
    if (videoOnCanvas(*child, picture)) return true;
  }
  return false;
}

// The box's download states of the games whose state differs from the catalogue's, as the demo
// host keeps them in its state folder (docs/demo-host.md): what the viewer's actions really did.
std::map<std::string, int> boxStates(const fs::path& stateFolder) {
  std::map<std::string, int> states;
  std::ifstream file(stateFolder / "downloads.json");
  if (!file) return states;
  const json document = json::parse(file, nullptr, false);
  if (!document.is_object() || !document.contains("games") || !document["games"].is_object()) return states;
  for (const auto& [id, game] : document["games"].items()) {
    if (game.is_object() && game.contains("state") && game["state"].is_number_integer()) states[id] = game["state"].get<int>();
  }
  return states;
}

// A run stops at the first time the keys have nowhere to go.
struct LostFocus : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Soak {
 public:
  explicit Soak(const Options& options)
      : options_(options),
        random_(options.sequence),
        folder_(fs::temp_directory_path() / ("soak-" + std::to_string(::getpid()))),
        started_(RealClock::now()) {
    fs::create_directories(folder_ / "state");
    fs::create_directories(folder_ / "documents");
    if (!options_.screenshots.empty()) fs::create_directories(options_.screenshots);
    app_ = std::make_unique<app::App>(
        app::manualRunOptions(options_.language, (folder_ / "state").string(), (folder_ / "documents").string()));
    states_ = boxStates(folder_ / "state");
  }
  ~Soak() {
    app_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  Soak(const Soak&) = delete;
  Soak& operator=(const Soak&) = delete;

  // The whole run; false when the keys lost their way (the samples so far are kept).
  bool run() {
    const double endMs = options_.hours * 3600e3;
    try {
      wait(4000);  // the splash, the login progress and the main screen's first answers
      sample();    // the start: the main screen standing
      while (now() < endMs) {
        // The previews come evenly over the run; the viewer does other things between them.
        const double due = static_cast<double>(previews_) * 3600e3 / options_.previewsPerHour;
        if (now() >= due) {
          openDetail();
        } else {
          const int roll = between(0, 99);
          if (roll < 22) browseRows();
          else if (roll < 32) browseTopList();
          else if (roll < 44) searchGames();
          else if (roll < 54) myGamesPage();
          else if (roll < 68) gameManager();
          else if (roll < 76) catalogue();
          else if (roll < 82) deviceManager();
          else idle(between(20, 120) * 1000);
        }
        shot();  // the activity's last screen
        home();
      }
      if (samples_.back().minutes * 60e3 < endMs - 1) sample();  // the end, when the interval does not divide the run
      return true;
    } catch (const LostFocus& lost) {
      std::printf("soak: at %.1f min of the clock, %s: %s\n", now() / 60e3, activity_.c_str(), lost.what());
      return false;
    }
  }

  const std::vector<Sample>& samples() const { return samples_; }
  // What the viewer did, and what the box did (its download states) as a result.
  const std::map<std::string, long>& counts() const { return counts_; }
  const std::map<std::string, long>& boxCounts() const { return boxCounts_; }
  long handBacks() const { return handBacks_; }

 private:
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(int percent) { return between(0, 99) < percent; }
  double now() const { return static_cast<double>(app_->stage().scheduler().now()); }
  double realSeconds() const { return std::chrono::duration<double>(RealClock::now() - started_).count(); }

  // ---- the clock, the checks and the samples -----------------------------------------------------

  void checkFocus() {
    const json focus = json::parse(app_->focusJson());
    if (focus.value("focusOk", false)) return;
    throw LostFocus(focus.value("focusProblem", std::string("no focusOk in the focus")) + " (focus " + focus.dump() + ")");
  }
  // Lets the clock run, drawing its frames, checking the focus on the way, taking the samples that
  // fall due and holding the clock to at most --speed times real time.
  void wait(int ms) {
    std::vector<host::stdio::FrameTime> frames;
    while (ms > 0) {
      const int slice = std::min(ms, kCheckSlice);
      frames.clear();
      app_->advanceDrawing(slice, frames);
      ms -= slice;
      if (memoryReturn_.pass(now())) ++handBacks_;
      checkFocus();
      if (now() >= nextSampleMs_) sample();
      const double ahead = now() / 1000 / options_.speed - realSeconds();
      if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
    }
  }
  // Frames paced at real time, the clock following, until `done` or the real time is up.
  template <class Done>
  bool realTime(int realMs, Done done) {
    std::vector<host::stdio::FrameTime> frames;
    const auto end = RealClock::now() + std::chrono::milliseconds(realMs);
    auto next = RealClock::now();
    while (!done()) {
      if (RealClock::now() >= end) return false;
      frames.clear();
      app_->advanceDrawing(kFrameMs, frames);
      if (memoryReturn_.pass(now())) ++handBacks_;
      checkFocus();
      if (now() >= nextSampleMs_) sample();
      next += std::chrono::milliseconds(kFrameMs);
      std::this_thread::sleep_until(next);
    }
    return true;
  }
  void press(int code, int settle) {
    app_->key(code);
    memoryReturn_.input(now());
    checkFocus();
    wait(settle);
    noteBox();
  }
  // A quick viewer, or one who looks a while.
  int settle() { return chance(70) ? between(300, 800) : between(800, 2500); }
  void pressTimes(int code, int times) {
    for (int i = 0; i < times; ++i) press(code, settle());
  }
  // A direction held down for `ms`: the key repeats on the UI's schedule.
  void hold(int code, int ms) {
    app_->deliver(host::keyEventMessage(true, code));
    memoryReturn_.input(now());
    wait(ms);
    app_->deliver(host::keyEventMessage(false, code));
    wait(600);
  }
  bool focused(std::string_view component) {
    const json focus = json::parse(app_->focusJson());
    return focus.value(std::string(component), false);
  }

  void sample() {
    Sample s;
    s.minutes = now() / 60e3;
    s.rss = residentMiB();
    s.own = statusMiB("RssAnon:");
    if (options_.trim) {
      ::malloc_trim(0);
      s.trimmed = residentMiB();
    }
    const struct mallinfo2 heap = ::mallinfo2();
    s.heap = static_cast<double>(heap.uordblks + heap.hblkhd) / kMiB;
    // The caches' own counts, as the monkey's --rss prints them.
    s.caches = tools::readCaches(*app_);
    s.openings = openings_;
    s.previews = previews_;
    s.realSeconds = realSeconds();
    samples_.push_back(s);
    nextSampleMs_ = (std::floor(s.minutes / options_.sampleMinutes + 1e-9) + 1) * options_.sampleMinutes * 60e3;
    if (!options_.quiet) {
      char trimmed[48] = "";
      if (options_.trim) std::snprintf(trimmed, sizeof trimmed, " (%.1f after malloc_trim)", s.trimmed);
      std::printf("soak: %6.1f min: rss %6.1f MiB%s, own %6.1f MiB, heap %6.1f MiB (images %.1f MiB in %zu, scaled copies %.1f MiB in %zu, "
                  "shapes %.1f MiB in %zu, texts %.1f MiB in %zu, layouts %.1f MiB); %ld details, %ld previews; %.0f s real\n",
                  s.minutes, s.rss, trimmed, s.own, s.heap, s.caches.images, s.caches.imageCount, s.caches.scaled, s.caches.scaledCount, s.caches.shapes, s.caches.shapeCount, s.caches.texts, s.caches.textCount,
                  s.caches.layouts, s.openings, s.previews, s.realSeconds);
      std::fflush(stdout);
    }
  }

  // What the box did since the last look, by its download states.
  void noteBox() {
    const auto states = boxStates(folder_ / "state");
    auto stateOf = [](const std::map<std::string, int>& map, const std::string& id) {
      const auto it = map.find(id);
      return it == map.end() ? -1 : it->second;  // -1: the catalogue's state
    };
    auto inRange = [](int state, int low, int high) { return state >= low && state <= high; };
    std::vector<std::string> ids;
    for (const auto& [id, state] : states) ids.push_back(id);
    for (const auto& [id, state] : states_) {
      if (!states.contains(id)) ids.push_back(id);
    }
    for (const std::string& id : ids) {
      const int before = stateOf(states_, id), after = stateOf(states, id);
      if (before == after) continue;
      if (inRange(after, 1, 3) && !inRange(before, 1, 4)) ++boxCounts_["downloads started"];
      if (after == 4) ++boxCounts_["downloads paused"];
      if (before == 4 && inRange(after, 1, 3)) ++boxCounts_["downloads resumed"];
      if (inRange(before, 1, 4) && (after == -1 || after == 0 || after == 8)) ++boxCounts_["downloads cancelled"];
      if (inRange(after, 5, 6) && !inRange(before, 5, 6)) ++boxCounts_["downloads finished"];
      if (after == 7 && before != 7) ++boxCounts_["games installed"];
      if (inRange(before, 6, 8) && (after == -1 || after == 0)) ++boxCounts_["games uninstalled"];
    }
    states_ = states;
  }

  // What the box did, and with --screenshots the screen as the activity leaves it.
  void shot() {
    noteBox();
    if (options_.screenshots.empty()) return;
    char name[64];
    std::snprintf(name, sizeof name, "%04ld-", shots_++);
    std::string file = name + activity_ + ".png";
    std::replace(file.begin(), file.end(), ' ', '-');
    std::string why;
    if (!app_->screenshot((fs::path(options_.screenshots) / file).string(), why)) std::fprintf(stderr, "soak: screenshot not saved: %s\n", why.c_str());
  }

  // ---- where the viewer goes -------------------------------------------------------------------

  void begin(const char* what) {
    activity_ = what;
    ++counts_[what];
  }
  // Back until the main screen's tab strip alone has the focus; a system alert (a game started)
  // is dismissed on the way.
  void home() {
    for (int i = 0; i < 12; ++i) {
      if (focused("pageSelector") && !focused("deviceManager") && !focused("systemAlert")) return;
      // The strip above the tabs (the user button and the device manager's) gives the focus down.
      if (focused("topSelector") && !focused("systemAlert")) {
        press(key::dpadDown, 500);
        continue;
      }
      // A page's grid gives the focus up above its top row; the search page's keyboard on back.
      const bool onPage = focused("pageFlipper");
      press(onPage ? key::dpadUp : key::back, 500);
      if (onPage && focused("pageFlipper")) press(key::back, 500);
      // Far down a long list: up held until the focus leaves it.
      if (onPage && focused("pageFlipper")) {
        app_->deliver(host::keyEventMessage(true, key::dpadUp));
        memoryReturn_.input(now());
        for (int held = 0; held < 60000 && focused("pageFlipper"); held += kCheckSlice) wait(kCheckSlice);
        app_->deliver(host::keyEventMessage(false, key::dpadUp));
        wait(500);
      }
    }
    throw LostFocus("the way home was not found in 12 steps of back and up (focus " + app_->focusJson() + ")");
  }
  // The main screen's page shown: its pages stand side by side in a strip that slides by a
  // canvas width a page.
  int currentTab() {
    const auto* flipper = findNamed(app_->stage().root(), "pageFlipper");
    const auto* strip = flipper ? findNamed(*flipper, "scrollView") : nullptr;
    return strip ? static_cast<int>(std::lround(-strip->x() / 1920)) : -1;
  }
  void toTab(int tab) {
    for (int i = 0; i < 8; ++i) {
      const int at = currentTab();
      if (at == tab || at < 0) return;
      press(tab > at ? key::dpadRight : key::dpadLeft, 1200);
    }
  }
  // Onto a tile of the page: down into it, then a few steps along its rows.
  void ontoTile(int maxRight, int maxDown) {
    press(key::dpadDown, settle());
    pressTimes(key::dpadRight, between(0, maxRight));
    pressTimes(key::dpadDown, between(0, maxDown));
  }

  void browseRows() {
    begin("browse rows");
    toTab(between(recommended, gamepad));
    press(key::dpadDown, settle());
    for (int i = between(3, 12); i > 0; --i) {
      static constexpr int kMoves[] = {key::dpadRight, key::dpadRight, key::dpadLeft, key::dpadDown, key::dpadUp};
      press(kMoves[between(0, 4)], settle());
    }
    if (chance(30)) hold(key::dpadRight, between(1000, 3000));
  }

  void browseTopList() {
    begin("top list");
    toTab(topList);
    press(key::dpadDown, settle());
    pressTimes(key::dpadDown, between(1, 4));
    if (chance(50)) hold(key::dpadDown, between(2000, 8000));  // many rows: the list asks for its next pages
    pressTimes(key::dpadRight, between(0, 3));
    if (chance(50)) hold(key::dpadUp, between(1000, 6000));
  }

  void searchGames() {
    begin("search");
    toTab(search);
    press(key::dpadDown, settle());
    press(key::enter, 300);  // the on-screen keyboard
    // Mostly a letter or two: longer words of random letters find nothing.
    for (int letters = chance(60) ? 1 : between(2, 3); letters > 0; --letters) {
      for (int i = between(0, 3); i > 0; --i) press(chance(60) ? key::dpadRight : key::dpadDown, between(150, 400));
      press(key::enter, between(200, 600));
    }
    wait(1500);  // the results
    if (chance(50)) {
      press(key::dpadRight, settle());
      pressTimes(key::dpadDown, between(0, 2));
    }
  }

  void myGamesPage() {
    begin("my games");
    toTab(myGames);
    press(key::dpadDown, settle());
    pressTimes(key::dpadRight, between(0, 3));
    wait(settle());
  }

  // The game manager: one of its games' options, cancelling a download there, or uninstalling.
  void gameManager() {
    begin("game manager");
    toTab(myGames);
    press(key::dpadDown, 700);
    // The manager's tile ends the first row, after three games (a step further is the next page).
    for (int i = 0; i < 3; ++i) press(key::dpadRight, 700);
    press(key::enter, 1500);
    if (!focused("gameManager")) {
      ++counts_["game manager missed"];
      return;
    }
    // The game most recently downloaded comes first.
    if (chance(40)) {
      pressTimes(key::dpadRight, between(0, 3));
      pressTimes(key::dpadDown, between(0, 2));
    }
    press(key::enter, 900);
    if (!focused("gameOptions")) return;
    const auto buttons = optionButtons();
    auto position = [&](std::string_view name) {
      const auto it = std::find(buttons.begin(), buttons.end(), name);
      return it == buttons.end() ? -1 : static_cast<int>(it - buttons.begin());
    };
    int chosen = -1;
    if (position("cancel") >= 0 && chance(80)) chosen = position("cancel");
    else if (position("cancelUnzip") >= 0 && chance(50)) chosen = position("cancelUnzip");
    else if (position("uninstall") >= 0 && chance(50)) chosen = position("uninstall");
    if (chosen < 0) {
      press(key::back, settle());
      return;
    }
    ++counts_["game manager: " + buttons[static_cast<size_t>(chosen)]];
    pressTimes(key::dpadRight, chosen);
    press(key::enter, 1500);
  }
  // The buttons the game options show, left to right, by their names.
  std::vector<std::string> optionButtons() {
    std::vector<std::pair<double, std::string>> shown;
    const auto* options = findNamed(app_->stage().root(), "gameOptions");
    if (options == nullptr || !options->isVisibleInTree()) return {};
    std::vector<const engine::DisplayObject*> pending{options};
    while (!pending.empty()) {
      const auto* at = pending.back();
      pending.pop_back();
      if (at->kind() != engine::ObjectKind::group && at->kind() != engine::ObjectKind::container) continue;
      for (const auto& child : static_cast<const engine::Group&>(*at).children()) {
        static constexpr std::string_view kNames[] = {"start", "install", "resume", "pause", "update",
                                                      "detail", "uninstall", "cancel", "cancelUnzip"};
        if (std::find(std::begin(kNames), std::end(kNames), child->name()) != std::end(kNames)) {
          if (child->isVisibleInTree()) shown.emplace_back(child->x(), child->name());
        } else {
          pending.push_back(child.get());
        }
      }
    }
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> names;
    for (auto& [x, name] : shown) names.push_back(std::move(name));
    return names;
  }

  // The categories of a summary tile or a topic of the lower row.
  void catalogue() {
    begin("catalogue");
    toTab(between(remote, gamepad));
    press(key::dpadDown, settle());
    if (chance(50)) {
      pressTimes(key::dpadRight, 5);  // the summary tile
    } else {
      press(key::dpadRight, settle());
      press(key::dpadDown, settle());
      press(key::dpadRight, settle());
    }
    press(key::enter, 1500);
    pressTimes(key::dpadDown, between(0, 3));
    pressTimes(key::dpadRight, between(0, 3));
    if (chance(30)) press(key::enter, 1500);
  }

  void deviceManager() {
    begin("device manager");
    press(key::buttonY, 900);
    pressTimes(key::dpadRight, between(0, 3));
    pressTimes(key::dpadDown, between(0, 1));
    if (chance(40)) {
      press(key::enter, 900);
      wait(settle());
    }
  }

  void idle(int ms) {
    begin("idle");
    if (chance(50)) {
      toTab(between(recommended, topList));
      press(key::dpadDown, settle());  // a focused tile: its caption may scroll
    }
    wait(ms);
  }

  // A game's detail from a tile of a page, its preview playing, what the viewer does there, and
  // now and then a related game's detail from it.
  void openDetail() {
    begin("detail");
    toTab(between(recommended, topList));
    ontoTile(currentTab() == topList ? 3 : 5, 1);
    press(key::enter, 1500);
    if (!focused("gameInfoLayout")) return;  // a summary or a topic tile: another time
    detailShown();
    for (int related = 0; related < 2 && chance(25); ++related) {
      press(key::dpadRight, settle());
      press(key::dpadRight, settle());
      pressTimes(key::dpadDown, between(0, 2));
      press(key::enter, 1500);
      if (!focused("gameInfoLayout")) return;
      detailShown();
    }
  }
  void detailShown() {
    ++openings_;
    ++counts_["details opened"];
    const double at = now();
    // The detail prepares its preview a while after its record came; some games have none.
    for (int i = 0; i < 30 && !videoOnCanvas(app_->stage().root(), false); ++i) wait(100);
    // On the real clock until the preview shows a picture and while it plays.
    if (videoOnCanvas(app_->stage().root(), false) &&
        realTime(kPreviewStartReal, [&] { return videoOnCanvas(app_->stage().root(), true); })) {
      ++previews_;
      realTime(static_cast<int>(options_.previewSeconds * 1000), [] { return false; });
    }
    // The download tile has the focus: download, pause, resume, install or start, by the game's state.
    if (chance(60)) {
      press(key::enter, between(1000, 4000));
      if (focused("systemAlert")) press(key::enter, 700);  // "Game started"
      if (chance(30)) press(key::enter, between(1000, 3000));  // and again: pause or resume
    }
    if (chance(30)) {
      press(key::dpadRight, settle());
      press(key::enter, between(1000, 3000));  // the preview paused, or played again
    }
    // Reads the description, sometimes long enough for a small game to download.
    const double stay = between(10, 60) * 1000.0 - (now() - at);
    if (stay > 0) wait(static_cast<int>(stay));
  }

  Options options_;
  std::mt19937_64 random_;
  fs::path folder_;
  RealClock::time_point started_;
  std::unique_ptr<app::App> app_;
  std::vector<Sample> samples_;
  std::map<std::string, long> counts_, boxCounts_;
  std::map<std::string, int> states_;
  std::string activity_ = "start-up";
  double nextSampleMs_ = std::numeric_limits<double>::infinity();  // the first once the main screen stands
  long openings_ = 0, previews_ = 0, shots_ = 0;
  app::MemoryReturn memoryReturn_;
  long handBacks_ = 0;  // times the free memory was handed back
};

int usage() {
  std::cerr << "usage: soak [--hours H] [--sample MIN] [--csv FILE] [--rss-limit MIB] [--growth-limit MIB]\n"
               "            [--warm-up MIN] [--speed X] [--preview-seconds S] [--previews-per-hour N]\n"
               "            [--lang EN|CHN] [--sequence N] [--screenshots DIR] [--trim] [--quiet]\n";
  return 2;
}

// The sample at or after the minute, else the last.
const Sample& sampleAt(const std::vector<Sample>& samples, double minutes) {
  for (const Sample& s : samples) {
    if (s.minutes >= minutes - 1e-6) return s;
  }
  return samples.back();
}

bool writeCsv(const std::string& path, const std::vector<Sample>& samples) {
  std::ofstream out(path);
  out << "minutes,rss_mib,rss_trimmed_mib,own_mib,heap_mib,images_mib,images,scaled_mib,scaled,shapes_mib,shapes,texts_mib,texts,layouts_mib,details,"
         "previews,real_s\n";
  char line[400];
  for (const Sample& s : samples) {
    char trimmed[32] = "";  // empty without --trim
    if (s.trimmed >= 0) std::snprintf(trimmed, sizeof trimmed, "%.1f", s.trimmed);
    std::snprintf(line, sizeof line, "%.2f,%.1f,%s,%.1f,%.1f,%.1f,%zu,%.1f,%zu,%.2f,%zu,%.1f,%zu,%.2f,%ld,%ld,%.0f\n", s.minutes, s.rss, trimmed, s.own, s.heap,
                  s.caches.images, s.caches.imageCount, s.caches.scaled, s.caches.scaledCount, s.caches.shapes, s.caches.shapeCount, s.caches.texts, s.caches.textCount, s.caches.layouts, s.openings,
                  s.previews, s.realSeconds);
    out << line;
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  app::setUpAllocator();  // as the desktop program: before any thread starts
  Options options;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      auto value = [&]() -> std::string {
        if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
        return argv[++i];
      };
      auto positive = [&] {
        const double v = std::stod(value());
        if (!(v > 0)) throw std::invalid_argument(arg + " must be above 0");
        return v;
      };
      if (arg == "--hours") options.hours = positive();
      else if (arg == "--sample") options.sampleMinutes = positive();
      else if (arg == "--warm-up") options.warmUpMinutes = std::stod(value());
      else if (arg == "--rss-limit") options.rssLimit = positive();
      else if (arg == "--growth-limit") options.growthLimit = std::stod(value());
      else if (arg == "--speed") options.speed = positive();
      else if (arg == "--preview-seconds") options.previewSeconds = std::stod(value());
      else if (arg == "--previews-per-hour") options.previewsPerHour = positive();
      else if (arg == "--lang") options.language = value();
      else if (arg == "--sequence") options.sequence = std::stoull(value());
      else if (arg == "--csv") options.csv = value();
      else if (arg == "--screenshots") options.screenshots = value();
      else if (arg == "--trim") options.trim = true;
      else if (arg == "--quiet") options.quiet = true;
      else return usage();
    }
  } catch (const std::exception& error) {
    std::cerr << "soak: " << error.what() << "\n";
    return usage();
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  std::vector<Sample> samples;
  std::map<std::string, long> counts, boxCounts;
  bool focusKept = false;
  long handBacks = 0;
  {
    Soak soak(options);
    focusKept = soak.run();
    samples = soak.samples();
    counts = soak.counts();
    boxCounts = soak.boxCounts();
    handBacks = soak.handBacks();
  }
  if (samples.empty()) {
    std::printf("soak: no sample taken\n");
    return 1;
  }
  if (!options.csv.empty() && !writeCsv(options.csv, samples)) std::fprintf(stderr, "soak: could not write %s\n", options.csv.c_str());

  const Sample& first = samples.front();
  const Sample& last = samples.back();
  const Sample& warm = sampleAt(samples, options.warmUpMinutes);
  const auto highest = std::max_element(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.rss < b.rss; });
  const auto slope = slopePerHour(samples, options.warmUpMinutes);
  const double hoursAfter = (last.minutes - warm.minutes) / 60;

  std::printf("\nsoak: %.2f h of the clock in %.0f s of real time, language %s, sequence %llu\n", last.minutes / 60, last.realSeconds,
              options.language.c_str(), static_cast<unsigned long long>(options.sequence));
  std::printf("what the viewer did:");
  for (const auto& [what, count] : counts) std::printf(" %s %ld;", what.c_str(), count);
  std::printf(" previews played %ld; free memory handed back at quiet moments %ld times\nwhat the box did:", last.previews, handBacks);
  for (const auto& [what, count] : boxCounts) std::printf(" %s %ld;", what.c_str(), count);
  std::printf("\n");
  std::printf("resident memory (VmRSS):\n");
  std::printf("  at the start          %7.1f MiB\n", first.rss);
  std::printf("  largest               %7.1f MiB at %.0f min\n", highest->rss, highest->minutes);
  std::printf("  at %3.0f min            %7.1f MiB\n", warm.minutes, warm.rss);
  std::printf("  at the end (%3.0f min)  %7.1f MiB\n", last.minutes, last.rss);
  if (slope) {
    std::printf("  growth after %.0f min   %+7.2f MiB an hour by the trend of the samples (%+.2f MiB an hour end to end)\n",
                options.warmUpMinutes, *slope, hoursAfter > 0 ? (last.rss - warm.rss) / hoursAfter : 0.0);
  } else {
    std::printf("  growth after %.0f min   not judged: fewer than two samples from then on\n", options.warmUpMinutes);
  }
  const bool rssMet = highest->rss <= options.rssLimit;
  const bool growthMet = !slope || *slope <= options.growthLimit;
  std::printf("goals: at most %.0f MiB: %s; growth at most %.2f MiB an hour after %.0f min: %s; focus kept: %s\n", options.rssLimit,
              rssMet ? "met" : "MISSED", options.growthLimit, options.warmUpMinutes,
              slope ? (growthMet ? "met" : "MISSED") : "not judged", focusKept ? "yes" : "NO");
  return rssMet && growthMet && focusKept ? 0 : 1;
}
