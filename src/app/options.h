#pragma once
// The desktop program's command line.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/log.h"
#include "engine/scheduler.h"

namespace app {

struct Options {
  bool headless = false;
  bool fullscreen = false;
  bool help = false;
  std::optional<std::string> screenshotPath;   // saved when the program ends
  std::optional<engine::Millis> exitAfter;     // ms of running time before quitting
  std::optional<std::string> documentsFolder;  // the default is per user
  std::optional<std::string> fontPath;         // replaces the system's Latin font
  engine::log::Level logLevel = engine::log::Level::info;
};

// The options, or the message explaining what is wrong with them.
std::variant<Options, std::string> parseOptions(const std::vector<std::string>& args);

// The text of --help.
std::string usage(const std::string& program);

}  // namespace app
