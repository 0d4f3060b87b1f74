#pragma once
// The desktop program's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/log.h"
#include "engine/scheduler.h"

namespace app {

struct Options {
  // True when the automation bridge reads stdin: with --host stdio or --control stdio.
  bool bridge() const { return host == Host::stdio || controlStdio; }

  bool headless = false;
  bool fullscreen = false;
  bool help = false;
  std::optional<std::string> screenshotPath;   // saved when the program ends
  std::optional<engine::Millis> exitAfter;     // ms of running time before quitting
  std::optional<std::string> documentsFolder;  // the default is per user
  std::optional<std::string> fontPath;         // replaces the system's Latin font
  engine::log::Level logLevel = engine::log::Level::warn;
  enum class Host { demo, stdio } host = Host::demo;  // who plays the host
  bool controlStdio = false;                  // the automation bridge's commands on stdin beside the demo host
  bool manualClock = false;                   // time moves only on the automation bridge's "advance"
  std::optional<std::string> language;        // the demo host's language (default from the locale)
  std::optional<std::string> stateFolder;     // what the demo host remembers (default per user)
  std::optional<std::uint64_t> downloadRate;  // the demo host's download rate, KiB of package a second
  bool offlineSearch = false;                 // the demo host fails every search as if offline
  std::optional<std::uint64_t> storageCapacity;  // the demo box's storage, MiB of declared game sizes
  bool rooted = false;                        // the demo box reports root access (mouse and touch emulation)
  bool devKeys = false;                       // the development keyboard source, besides the host's keys
  bool constants = false;                     // print the protocol constants and exit
  bool testCard = false;                      // show the engine's test card instead of the game centre
  bool dirtyRegions = true;                   // frames draw only what changed (off: the whole canvas)
  bool showRedraws = false;                   // tint what each frame draws
  // What draws in a window: automatic takes the GPU renderer unless it rasterises on the CPU.
  enum class Renderer { automatic, software, gpu } renderer = Renderer::automatic;
};

// The options, or the message explaining what is wrong with them.
std::variant<Options, std::string> parseOptions(const std::vector<std::string>& args);

// The options of a run that a test tool drives by hand through App's automation calls: headless,
// on the manual clock, silent, in the language, with its own state and documents folders and the
// extra command-line words; throws std::invalid_argument when the words do not read.
Options manualRunOptions(const std::string& language, const std::string& stateFolder, const std::string& documentsFolder,
                         const std::vector<std::string>& extra = {});

// The text of --help.
std::string usage(const std::string& program);

}  // namespace app
