// Frame costs of the real screens: the shell booted against the demo host with its catalogue and
// its posters, drawn by the software renderer into the 1920 x 1080 canvas, headless, on the
// virtual clock in frames of 33 ms. A frame is the UI thread's whole work for one tick: the clock
// step (timers, tweens, host messages), the textures of decoded posters and the drawing.
//
//   screens_bench [--lang EN|CHN] [--dirty on|off|both] [--seconds S] [--repeat N] [--csv] [--until SCENARIO] [--caches]
//                 [--default-allocator]
//
// Each scenario reports the wall time of the frames it drew (p50, p95, max) and its CPU per
// second of animation: the thread CPU time of all its frames over the virtual seconds they
// cover (0.08 is 8 % of one core), and the mean share of the canvas its drawn frames drew. The
// scenarios run in this order on one booted shell:
//
//   main full      full redraws of the main screen (posters, background, mirror images)
//   main idle      nothing happens: frames drawn and CPU
//   focus move     along the main screen's top row of tiles and back; each move and its zoom
//   focus pair     between the row's first two tiles (the large one with its mirror image and the
//                  next), a key every 200 ms as bench/window_cpu.sh's focus scenario gives them:
//                  each zoom is cut short by the next
//   marquee        a focused tile whose caption scrolls, alone on the screen
//   detail open    enter on a tile: the game detail opens (frames 33 ms of real time apart)
//   detail shown   the game detail with its description and its video preview playing
//   page slide     the tab strip changes page: the flipper slides between two pages
//   posters 24     the top list opens and its 24 posters arrive together: the longest UI step
//   top list full  full redraws of the top list
//   top list move  the focus walks down the top list row by row (the grid scrolls) and back
//
// With --dirty both, every scenario runs twice on freshly booted shells, with the renderer's
// dirty regions on and off, and the table shows them side by side. --repeat N runs each mode N
// times, taking turns, and pools their frames: the percentiles are over all of them, the burst's
// figures the worst run's. --caches prints what each cache holds after each scenario (the
// screens' working sets) and the scaled copies' counts. The allocator is set up as the desktop
// program sets it up (app/memory_setup.h); --default-allocator leaves the C library's defaults.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/build_paths.h"
#include "app/memory_setup.h"
#include "engine/display.h"
#include "engine/scheduler.h"
#include "engine/sdl/images.h"
#include "engine/sdl/mpv_player.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/scaled_copies.h"
#include "engine/sdl/shapes.h"
#include "engine/sdl/sdl_image_transcoder.h"
#include "engine/sdl/text.h"
#include "engine/sheets.h"
#include "engine/stage.h"
#include "games/game_info_layout.h"
#include "grids/paged_grid_panel.h"
#include "host/demo/demo_host.h"
#include "pages/cell_layout.h"
#include "protocol/jl_communication.h"
#include "shell/shell.h"
#include "widgets/page_flipper.h"
#include "widgets/page_selector.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr engine::Millis kFrameMs = 33;
constexpr int kTopListPage = 6;
// The frames a measured animation runs for: a page slide of one page (768 ms), the top list's
// scroll of one row (500 ms). Counted, not waited for: something may animate unseen for ever.
constexpr int kSlideFrames = 25, kScrollFrames = 16;

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// One frame's cost.
struct Frame {
  double wallMs = 0, cpuMs = 0;
  bool drawn = false;
  double area = 0;  // the share of the canvas the frame drew, where the renderer counts it
};

// The frames of one scenario.
struct Sample {
  std::vector<Frame> frames;
  engine::Millis virtualMs = 0;  // the clock time the frames cover

  void add(const Frame& f) {
    frames.push_back(f);
    virtualMs += kFrameMs;
  }
  void append(const Sample& other) {
    frames.insert(frames.end(), other.frames.begin(), other.frames.end());
    virtualMs += other.virtualMs;
  }
  int drawn() const {
    return static_cast<int>(std::count_if(frames.begin(), frames.end(), [](const Frame& f) { return f.drawn; }));
  }
  // Wall times of the drawn frames, sorted.
  std::vector<double> drawnTimes() const {
    std::vector<double> out;
    for (const Frame& f : frames) {
      if (f.drawn) out.push_back(f.wallMs);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  double percentile(double p) const {
    const auto t = drawnTimes();
    if (t.empty()) return 0;
    const auto i = static_cast<size_t>(std::min<double>(static_cast<double>(t.size()) - 1, p * static_cast<double>(t.size() - 1) + 0.5));
    return t[i];
  }
  double mean() const {
    const auto t = drawnTimes();
    if (t.empty()) return 0;
    double sum = 0;
    for (double v : t) sum += v;
    return sum / static_cast<double>(t.size());
  }
  // The mean share of the canvas the drawn frames drew.
  double meanArea() const {
    double sum = 0;
    const int n = drawn();
    for (const Frame& f : frames) sum += f.area;
    return n > 0 ? sum / n : 0;
  }
  double maxWall() const {
    double m = 0;
    for (const Frame& f : frames) m = std::max(m, f.wallMs);
    return m;
  }
  // CPU time of every frame (drawn or not) per second of virtual time: the share of one core.
  double cpuShare() const {
    double sum = 0;
    for (const Frame& f : frames) sum += f.cpuMs;
    return virtualMs > 0 ? sum / static_cast<double>(virtualMs) : 0;
  }
};

struct Options {
  std::string lang = "EN";
  std::vector<bool> dirtyModes{true, false};
  double seconds = 5;  // length of the steady scenarios (full, idle, marquee)
  int repeat = 1;       // runs of each mode, alternating; their frames are pooled
  bool csv = false;
  std::string until;  // the last scenario to run (all when empty), to profile one quickly
  bool caches = false;
  bool defaultAllocator = false;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    const std::string value = i + 1 < argc ? argv[i + 1] : "";
    if (name == "--lang") o.lang = value, ++i;
    if (name == "--seconds") o.seconds = std::max(1.0, std::atof(value.c_str())), ++i;
    if (name == "--repeat") o.repeat = std::max(1, std::atoi(value.c_str())), ++i;
    if (name == "--csv") o.csv = true;
    if (name == "--caches") o.caches = true;
    if (name == "--default-allocator") o.defaultAllocator = true;
    if (name == "--until") o.until = value, ++i;
    if (name == "--dirty") {
      o.dirtyModes = value == "on" ? std::vector<bool>{true} : value == "off" ? std::vector<bool>{false} : std::vector<bool>{true, false};
      ++i;
    }
  }
  return o;
}

// Whether this build's renderer can draw only the changed areas, and its switch: the bench
// compares both where it can, and otherwise measures the whole-canvas redraws alone.
template <class Renderer>
concept DirtyRegionSwitch = requires(Renderer& r) { r.setDirtyRegions(true); };
constexpr bool kHasDirtyRegions = DirtyRegionSwitch<engine::sdl::CanvasRenderer>;
template <class Renderer>
void setDirtyRegions(Renderer& renderer, bool on) {
  if constexpr (DirtyRegionSwitch<Renderer>) renderer.setDirtyRegions(on);
}

// The share of the canvas the last frame drew: all of it unless the renderer counts its pixels.
template <class Stats>
double areaDrawn(const Stats& stats) {
  if constexpr (requires { stats.pixelsDrawn; }) {
    return static_cast<double>(stats.pixelsDrawn) / (engine::Stage::kWidth * engine::Stage::kHeight);
  }
  return 1;
}

// The program's parts, as the desktop program wires them, with the demo catalogue.
class Rig {
 public:
  Rig(const fs::path& scratch, const std::string& lang, bool dirty)
      : documents_(scratch / "documents"),
        platform_(prepare(scratch)),
        metrics_(engine::sdl::findSystemFonts(std::nullopt)),
        stage_(scheduler_, metrics_),
        sheets_(engine::SheetTable::fromFile(std::string(GC_ASSETS_DIR) + "/sheets.json")),
        images_(platform_.renderer(), {GC_ASSETS_DIR, engine::sdl::DocumentsFolder::open(documents_)}, &sheets_),
        renderer_(platform_.renderer(), images_, metrics_),
        host_(scheduler_, hostOptions(scratch, lang), transcoder_),
        ui_(stage_, host_) {
    renderer_.setPresenting(false);
    setDirtyRegions(renderer_, dirty);
    stage_.setImageLoader(&images_);  // tiles keep their placeholders until a poster has decoded
    stage_.setVideoPlayer(&videoPlayer_);
    images_.startBackgroundDecoding();
    host_.start();
  }
  ~Rig() { images_.stopBackgroundDecoding(); }

  // What the caches hold now, as one line.
  std::string cachesLine() {
    constexpr double kMiB = 1024.0 * 1024.0;
    char text[400];
    const auto* scaled = renderer_.scaledCopies();
    const engine::sdl::ScaledCopies::Counts counts = scaled ? scaled->counts() : engine::sdl::ScaledCopies::Counts{};
    std::snprintf(text, sizeof text,
                  "images %.1f MiB in %zu, scaled copies %.1f MiB (%.1f kept) in %zu (made %llu, reused %llu, evicted %llu), "
                  "texts %.1f MiB in %zu, layouts %.2f MiB, shapes %.2f MiB",
                  images_.bytesUsed() / kMiB, images_.texturesHeld(), scaled ? scaled->bytesUsed() / kMiB : 0.0,
                  scaled ? scaled->keptBytes() / kMiB : 0.0, scaled ? scaled->size() : 0, static_cast<unsigned long long>(counts.made),
                  static_cast<unsigned long long>(counts.reused), static_cast<unsigned long long>(counts.evicted),
                  renderer_.texts().bytesUsed() / kMiB, renderer_.texts().size(), metrics_.layoutBytes() / kMiB,
                  renderer_.shapes().bytesUsed() / kMiB);
    return text;
  }

  // One tick of 33 ms, timed.
  Frame frame() {
    const auto start = Clock::now();
    const double cpu = threadCpuMs();
    scheduler_.advance(kFrameMs);
    if (releaseHeld_) {
      for (const auto& m : held_) ui_.javaEventHandler(m);
      held_.clear();
      releaseHeld_ = false;
    }
    for (auto& m : host_.takeInbox()) {
      if (!holdScene_.empty() && m.key == protocol::JLCommunication::J_DATA_IMAGE_DATA && m.data.find(holdScene_) != std::string::npos) {
        held_.push_back(std::move(m));
      } else {
        ui_.javaEventHandler(m);
      }
    }
    videoPlayer_.pump();  // the video views' events and pictures, decoded meanwhile off this thread
    // Decoded posters appear between frames: where they were missing when the renderer tracks
    // changed areas, else by a whole redraw.
    if (images_.pump() && !kHasDirtyRegions) stage_.markChanged();
    Frame f;
    f.drawn = renderer_.render(stage_);
    f.cpuMs = threadCpuMs() - cpu;
    f.wallMs = msSince(start);
    if (f.drawn) f.area = areaDrawn(renderer_.stats());
    return f;
  }
  Sample frames(int count) {
    Sample s;
    for (int i = 0; i < count; ++i) s.add(frame());
    return s;
  }
  // Full redraws: the whole screen marked changed before each frame.
  Sample fullFrames(int count) {
    Sample s;
    for (int i = 0; i < count; ++i) {
      stage_.markChanged();
      s.add(frame());
    }
    return s;
  }
  // Frames 33 ms of real time apart, as the program draws them, so that what other threads do
  // (the image worker, the video decoder) keeps pace with the clock.
  Sample pacedFrames(int count) {
    Sample s;
    auto next = Clock::now();
    for (int i = 0; i < count; ++i) {
      std::this_thread::sleep_until(next);
      next = Clock::now() + std::chrono::milliseconds(kFrameMs);
      s.add(frame());
    }
    return s;
  }
  // Frames until nothing animates any more, at most `limit` (for settling between scenarios).
  Sample framesUntilStill(int limit) {
    Sample s;
    for (int i = 0; i < limit; ++i) {
      s.add(frame());
      if (!stage_.needsRedraw()) break;
    }
    return s;
  }

  // A press and release of an Android key code, as the host forwards them.
  void key(int code) {
    using C = protocol::JLCommunication;
    for (int action : {0, 1}) {
      ui_.javaEventHandler({std::string(C::J_ACTION_EVENT_GAMEPAD), std::string(C::GAMEPAD_KEY_EVENT_KEY),
                            "{\"key_action\":" + std::to_string(action) + ",\"key_code\":" + std::to_string(code) + "}"});
    }
  }

  // Runs frames, letting real time pass for the host's and the decoder's threads, until the
  // current page shows every poster it asked for, or `seconds` of real time passed.
  bool waitForPosters(double seconds) {
    const auto start = Clock::now();
    while (msSince(start) < seconds * 1e3) {
      frame();
      if (postersShown()) {
        frames(3);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fprintf(stderr, "warning: not every poster of page %d arrived in %.0f s\n", currentPageId(), seconds);
    return false;
  }
  // Whether every tile of the current page shows its poster, made into a texture.
  bool postersShown() const {
    const auto* page = currentPage();
    if (page == nullptr || page->buttons.empty() || images_.hasPendingUploads()) return false;
    for (const auto& tile : page->buttons) {
      if (tile->view == nullptr || !tile->view->isVisible()) continue;
      if (tile->posterImage == nullptr || !isTexture(tile->posterImage->source())) return false;
    }
    return true;
  }
  bool isTexture(const engine::ImageSource& source) const {
    return images_.status(source.folder, source.file) == engine::sdl::ImageStatus::ok;
  }

  // Image replies for tiles of the scene (their receipts' tag) are held back from now on, and
  // delivered all together by the first frame after releaseHeld().
  void holdImageReplies(std::string scene) { holdScene_ = std::move(scene); }
  size_t heldReplies() const { return held_.size(); }
  void releaseHeld() {
    holdScene_.clear();
    releaseHeld_ = true;
  }
  // Runs frames, letting real time pass for the host's worker, until `count` replies are held
  // and no more came for a while, or `seconds` passed.
  void collectHeld(size_t count, double seconds) {
    const auto start = Clock::now();
    size_t last = 0;
    auto quietSince = Clock::now();
    while (msSince(start) < seconds * 1e3 && (held_.size() < count || msSince(quietSince) < 300)) {
      frame();
      if (held_.size() != last) last = held_.size(), quietSince = Clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  pages::cellLayout* currentPage() const {
    return ui_.flipper() == nullptr ? nullptr : dynamic_cast<pages::cellLayout*>(ui_.flipper()->currentPage());
  }
  int currentPageId() const { return ui_.flipper() == nullptr ? -1 : ui_.flipper()->focusedPageId; }

  shell::Shell& ui() { return ui_; }
  engine::Stage& stage() { return stage_; }
  engine::sdl::CanvasRenderer& renderer() { return renderer_; }
  bool booted() const { return ui_.isInitReady(); }

 private:
  engine::sdl::PlatformOptions prepare(const fs::path& scratch) {
    fs::create_directories(documents_);
    fs::create_directories(scratch / "state");
    return {.headless = true};
  }
  host::demo::DemoHostOptions hostOptions(const fs::path& scratch, const std::string& lang) const {
    host::demo::DemoHostOptions o;
    o.language = lang;
    o.dataFolder = fs::path(GC_DATA_DIR) / "demo";
    o.documentsFolder = documents_;
    o.stateFolder = scratch / "state";
    return o;
  }

  fs::path documents_;
  engine::sdl::Platform platform_;
  engine::sdl::SdlTextMetrics metrics_;
  engine::Scheduler scheduler_;
  engine::sdl::MpvPlayer videoPlayer_{{.audio = false}};  // the game detail's previews; outlives the views
  engine::Stage stage_;
  engine::SheetTable sheets_;
  engine::sdl::ImageCache images_;
  engine::sdl::CanvasRenderer renderer_;
  engine::sdl::SdlImageTranscoder transcoder_;
  host::demo::DemoHost host_;
  shell::Shell ui_;
  std::string holdScene_;
  std::vector<protocol::HostMessage> held_;
  bool releaseHeld_ = false;
};

// Android key codes.
constexpr int kBack = 4, kUp = 19, kDown = 20, kLeft = 21, kRight = 22, kEnter = 66;

// The scenarios' results, by name, and the extra figures some of them give.
struct Results {
  std::vector<std::pair<std::string, Sample>> samples;
  std::map<std::string, double> figures;
  void add(std::string name, Sample s) { samples.emplace_back(std::move(name), std::move(s)); }
  // Pools another run's frames into these, keeping the worst of the burst figures.
  void pool(const Results& other) {
    if (samples.empty()) {
      *this = other;
      return;
    }
    for (auto& [name, s] : samples) {
      if (const Sample* more = other.find(name)) s.append(*more);
    }
    for (const auto& [name, value] : other.figures) {
      double& mine = figures[name];
      mine = name == "posters shown" ? std::min(mine, value) : std::max(mine, value);
    }
  }
  const Sample* find(const std::string& name) const {
    for (const auto& [n, s] : samples) {
      if (n == name) return &s;
    }
    return nullptr;
  }
};

// A tile of the page that sits at the focus and has (or has not) a scrolling caption, with a
// neighbour to its right reached by one key that has none.
pages::LayoutTile* tileWithMarquee(pages::cellLayout& page, bool marquee) {
  for (const auto& tile : page.buttons) {
    if (tile->view != nullptr && tile->view->isVisible() && tile->isNeedLoop == marquee) return tile.get();
  }
  return nullptr;
}

// The visible tile covering cell (x, y) of the page.
pages::LayoutTile* tileAt(pages::cellLayout& page, int x, int y) {
  for (const auto& tile : page.buttons) {
    if (tile->view != nullptr && tile->view->isVisible() && tile->covers(x, y)) return tile.get();
  }
  return nullptr;
}

// Puts the focus on `tile`, the page holding the focus, and lets the zoom settle.
void focusTile(Rig& rig, pages::cellLayout& page, pages::LayoutTile* tile) {
  if (page.focusedButton != nullptr) page.removeButtonFocus(page.focusedButton);
  page.setButtonFocus(tile);
  rig.framesUntilStill(60);
}

Results runScenarios(const fs::path& scratch, const Options& options, bool dirty) {
  Results r;
  Rig rig(scratch, options.lang, dirty);
  const int steadyFrames = static_cast<int>(options.seconds * 1000 / kFrameMs);
  const auto finished = [&] {
    if (options.caches && !r.samples.empty()) std::printf("caches after %-14s %s\n", r.samples.back().first.c_str(), rig.cachesLine().c_str());
    return !options.until.empty() && r.find(options.until) != nullptr;
  };

  rig.holdImageReplies("topGameList");  // the top list's posters, for the burst below
  for (int i = 0; i < 200 && !rig.booted(); ++i) rig.frame();
  if (!rig.booted()) {
    std::fprintf(stderr, "the shell did not start\n");
    std::exit(1);
  }
  rig.waitForPosters(30);
  rig.framesUntilStill(120);
  rig.fullFrames(10);  // text and shape caches warm

  // The main screen, the focus on the tab strip as after start-up.
  r.add("main full", rig.fullFrames(steadyFrames));
  rig.frames(2);
  r.add("main idle", rig.frames(steadyFrames));
  if (finished()) return r;

  // Into the grid: the page takes the focus.
  rig.key(kDown);
  rig.framesUntilStill(60);
  auto* page = rig.currentPage();
  if (page == nullptr || !page->isOnFocus) {
    std::fprintf(stderr, "the main page did not take the focus\n");
    std::exit(1);
  }

  // Focus moves along the top row of tiles, from its first tile to its last and back, twice:
  // every tile of the row, large and small, zooms in and out. Each move is followed by the 10
  // frames of its zoom (300 ms); a tile whose caption scrolls keeps scrolling it meanwhile.
  if (auto* first = tileAt(*page, 1, 1)) {
    focusTile(rig, *page, first);
    const int steps = static_cast<int>(std::count_if(page->buttons.begin(), page->buttons.end(), [&](const auto& tile) {
                        return tile->view != nullptr && tile->view->isVisible() && tile->top == page->cellsTop;
                      })) - 1;
    Sample moves;
    for (int round = 0; round < 4; ++round) {
      for (int i = 0; i < steps; ++i) {
        rig.key(round % 2 == 0 ? kRight : kLeft);
        moves.append(rig.frames(10));
      }
    }
    r.add("focus move", moves);
    r.figures["focus moves"] = 4.0 * steps;
    // Back and forth between the first two tiles, 6 frames (200 ms) a key.
    focusTile(rig, *page, first);
    Sample pair;
    for (int i = 0; i < 40; ++i) {
      rig.key(i % 2 == 0 ? kRight : kLeft);
      pair.append(rig.frames(6));
    }
    rig.framesUntilStill(60);
    r.add("focus pair", pair);
  }
  if (finished()) return r;

  // The marquee of one focused tile, nothing else moving.
  if (auto* scrolling = tileWithMarquee(*page, true)) {
    focusTile(rig, *page, scrolling);
    rig.frames(10);
    r.add("marquee", rig.frames(steadyFrames));
  } else {
    std::fprintf(stderr, "note: no tile of the main page has a caption too wide for it\n");
  }
  if (finished()) return r;

  // The game detail of the first tile: enter opens it (the host answers with the record, its
  // posters and related games), and it stays open with its description while its video preview
  // starts after 2 s and plays; back closes it. Paced in real time for the video.
  if (auto* game = tileAt(*page, 1, 1)) {
    focusTile(rig, *page, game);
    rig.key(kEnter);
    Sample open = rig.pacedFrames(15);  // the opening transition and the record's arrival
    r.add("detail open", open);
    const auto* detail = rig.ui().gameDetail();
    if (detail == nullptr || !detail->isOnFocus) {
      std::fprintf(stderr, "note: the game detail did not open\n");
    } else {
      rig.pacedFrames(75);  // the video is prepared 2 s after the record arrived, then starts
      r.add("detail shown", rig.pacedFrames(steadyFrames));
    }
    rig.key(kBack);
    rig.pacedFrames(30);
    rig.framesUntilStill(60);
  }
  if (finished()) return r;

  // Page slides: back on the tab strip, right to the second page and left again. The first
  // visit loads the second page's posters; the measured slides find them ready.
  page->removeButtonFocus(page->focusedButton);
  focusTile(rig, *page, tileWithMarquee(*page, false));
  rig.key(kUp);
  rig.framesUntilStill(60);
  rig.key(kRight);
  rig.framesUntilStill(90);
  rig.waitForPosters(30);
  rig.key(kLeft);
  rig.framesUntilStill(90);
  {
    Sample slides;
    for (int i = 0; i < 6; ++i) {
      rig.key(i % 2 == 0 ? kRight : kLeft);
      slides.append(rig.frames(kSlideFrames));
    }
    r.add("page slide", slides);
  }
  if (finished()) return r;

  // The top list: left from the main page to page 6, through pages 2 and 1. Its 24 tiles asked
  // for their posters at start-up; the replies were held back (above), so it opens with its
  // placeholders, and once the slide has ended all 24 posters arrive in one frame. The frames
  // that follow, paced at 33 ms of real time so that the image worker runs as in the program,
  // prepare and upload them; the longest of those UI steps is the stall.
  for (int i = 0; i < 3; ++i) {
    rig.key(kLeft);
    rig.framesUntilStill(90);
  }
  if (rig.currentPageId() != kTopListPage) {
    std::fprintf(stderr, "the top list is not the current page (%d)\n", rig.currentPageId());
    std::exit(1);
  }
  auto* top = rig.currentPage();
  size_t tiles = 0;
  for (const auto& tile : top->buttons) tiles += tile->view != nullptr && tile->view->isVisible() ? 1 : 0;
  rig.collectHeld(tiles, 30);
  {
    Sample burst;
    const size_t held = rig.heldReplies();
    rig.releaseHeld();
    auto next = Clock::now();
    for (int i = 0; i < 90; ++i) {
      std::this_thread::sleep_until(next);
      next = Clock::now() + std::chrono::milliseconds(kFrameMs);
      burst.add(rig.frame());
      if (rig.postersShown()) break;
    }
    r.figures["posters"] = static_cast<double>(tiles);
    r.figures["posters replies"] = static_cast<double>(held);
    r.figures["posters frames"] = static_cast<double>(burst.frames.size());
    r.figures["posters shown"] = rig.postersShown() ? 1 : 0;
    r.add("posters 24", burst);
  }
  rig.waitForPosters(30);
  rig.framesUntilStill(90);

  r.add("top list full", rig.fullFrames(steadyFrames));
  if (finished()) return r;
  rig.key(kDown);
  rig.framesUntilStill(60);
  {
    Sample walk;
    for (int i = 0; i < 12; ++i) {
      rig.key(i < 6 ? kDown : kUp);
      walk.append(rig.frames(kScrollFrames));
    }
    r.add("top list move", walk);
  }
  finished();
  return r;
}

void printTable(const std::vector<std::pair<bool, Results>>& runs, bool csv) {
  std::vector<std::string> names;
  for (const auto& [name, s] : runs.front().second.samples) names.push_back(name);
  if (csv) {
    std::printf("scenario,dirty,frames,drawn,p50_ms,p95_ms,max_ms,mean_ms,cpu_per_s,area\n");
  } else {
    std::printf("%-14s %-5s %7s %6s %8s %8s %8s %8s %10s %6s\n", "scenario", "dirty", "frames", "drawn", "p50 ms", "p95 ms", "max ms",
                "mean ms", "CPU/s", "area");
  }
  for (const auto& name : names) {
    for (const auto& [dirty, results] : runs) {
      const Sample* s = results.find(name);
      if (s == nullptr) continue;
      const char* mode = kHasDirtyRegions ? (dirty ? "on" : "off") : "-";
      if (csv) {
        std::printf("%s,%s,%zu,%d,%.3f,%.3f,%.3f,%.3f,%.4f,%.3f\n", name.c_str(), mode, s->frames.size(), s->drawn(), s->percentile(0.5),
                    s->percentile(0.95), s->maxWall(), s->mean(), s->cpuShare(), s->meanArea());
      } else {
        std::printf("%-14s %-5s %7zu %6d %8.2f %8.2f %8.2f %8.2f %9.1f%% %5.0f%%\n", name.c_str(), mode, s->frames.size(), s->drawn(),
                    s->percentile(0.5), s->percentile(0.95), s->maxWall(), s->mean(), 100 * s->cpuShare(), 100 * s->meanArea());
      }
    }
  }
}

void printGoals(const std::vector<std::pair<bool, Results>>& runs) {
  std::printf("\n%-48s", "measure");
  for (const auto& [dirty, results] : runs) std::printf(" %14s", kHasDirtyRegions ? (dirty ? "dirty on" : "dirty off") : "now");
  std::printf("\n");
  auto row = [&](const char* label, const std::function<std::string(const Results&)>& value) {
    std::printf("%-48s", label);
    for (const auto& [dirty, results] : runs) std::printf(" %14s", value(results).c_str());
    std::printf("\n");
  };
  auto fmt = [](double v, int digits, const char* unit) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f%s", digits, v, unit);
    return std::string(buf);
  };
  auto stat = [](const Results& r, const char* name, const std::function<double(const Sample&)>& f) -> std::optional<double> {
    const Sample* s = r.find(name);
    if (s == nullptr) return std::nullopt;
    return f(*s);
  };
  row("full frame, real main screen, p95", [&](const Results& r) {
    auto v = stat(r, "main full", [](const Sample& s) { return s.percentile(0.95); });
    return v ? fmt(*v, 1, " ms") : "-";
  });
  row("caption marquee on one tile, CPU of one core", [&](const Results& r) {
    auto v = stat(r, "marquee", [](const Sample& s) { return s.cpuShare(); });
    return v ? fmt(100 * *v, 1, " %") : "-";
  });
  row("focus move, frame cost / full frame", [&](const Results& r) {
    auto move = stat(r, "focus move", [](const Sample& s) { return s.mean(); });
    auto full = stat(r, "main full", [](const Sample& s) { return s.mean(); });
    return move && full && *full > 0 ? fmt(*move / *full, 2, "") : "-";
  });
  row("focus pair, frame cost / full frame", [&](const Results& r) {
    auto pair = stat(r, "focus pair", [](const Sample& s) { return s.mean(); });
    auto full = stat(r, "main full", [](const Sample& s) { return s.mean(); });
    return pair && full && *full > 0 ? fmt(*pair / *full, 2, "") : "-";
  });
  row("page slide, frame p95", [&](const Results& r) {
    auto v = stat(r, "page slide", [](const Sample& s) { return s.percentile(0.95); });
    return v ? fmt(*v, 1, " ms") : "-";
  });
  row("longest UI step while 24 posters arrive", [&](const Results& r) {
    auto v = stat(r, "posters 24", [](const Sample& s) { return s.maxWall(); });
    return v ? fmt(*v, 1, " ms") : "-";
  });
  row("top list, full frame p95", [&](const Results& r) {
    auto v = stat(r, "top list full", [](const Sample& s) { return s.percentile(0.95); });
    return v ? fmt(*v, 1, " ms") : "-";
  });
  row("idle: frames drawn", [&](const Results& r) {
    auto v = stat(r, "main idle", [](const Sample& s) { return static_cast<double>(s.drawn()); });
    return v ? fmt(*v, 0, "") : "-";
  });
  row("idle: UI thread CPU", [&](const Results& r) {
    auto v = stat(r, "main idle", [](const Sample& s) { return s.cpuShare(); });
    return v ? fmt(100 * *v, 3, " %") : "-";
  });
  for (const auto& [dirty, results] : runs) {
    const auto& f = results.figures;
    if (!f.contains("posters")) continue;  // stopped before the burst
    std::printf("posters (%s): %.0f posters (%.0f replies) delivered in one frame, %.0f frames until every one is a texture%s:",
                kHasDirtyRegions ? (dirty ? "dirty on" : "dirty off") : "now", f.at("posters"), f.at("posters replies"),
                f.at("posters frames"), f.at("posters shown") > 0 ? "" : " (not all shown!)");
    if (const Sample* burst = results.find("posters 24")) {
      for (const Frame& frame : burst->frames) std::printf(" %.1f", frame.wallMs);
    }
    std::printf(" ms\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parse(argc, argv);
  if (!options.defaultAllocator) app::setUpAllocator();
  if (!kHasDirtyRegions) options.dirtyModes = {false};
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::vector<std::pair<bool, Results>> runs;
  for (bool dirty : options.dirtyModes) runs.emplace_back(dirty, Results{});
  // The modes take turns, so that a machine busy for a while weighs on both alike.
  for (int round = 0; round < options.repeat; ++round) {
    for (auto& [dirty, pooled] : runs) {
      // A fresh documents folder for every run: every poster is fetched, scaled and decoded anew.
      const fs::path scratch = fs::temp_directory_path() / ("gc_screens_" + std::to_string(getpid()) + (dirty ? "_on" : "_off"));
      pooled.pool(runScenarios(scratch, options, dirty));
      std::error_code ec;
      fs::remove_all(scratch, ec);
    }
  }
  std::printf("software renderer, 1920 x 1080 canvas, headless; frames of %lld ms on the virtual clock; language %s\n\n",
              static_cast<long long>(kFrameMs), options.lang.c_str());
  printTable(runs, options.csv);
  printGoals(runs);
  return 0;
}
