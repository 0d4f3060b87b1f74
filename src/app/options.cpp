#include "app/options.h"

#include <charconv>
#include <stdexcept>

namespace app {

namespace {
// Comparing end with the end of the text makes the whole argument count: "500ms" stops at the m
// and is refused. A number too large for the type comes back as an error from from_chars. Zero is
// accepted, unlike in the two helpers below.
std::optional<engine::Millis> parseMillis(const std::string& text) {
  engine::Millis value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}
// A whole number of KiB per second, from 1 to a million.
std::optional<std::uint64_t> parseRate(const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // For an unsigned type from_chars takes no minus sign, so "-1" fails here instead of wrapping
  // round to a huge value.
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 1'000'000) return std::nullopt;
  return value;
}
// A whole number of MiB, from 1 to a mebibyte of them (a tebibyte).
std::optional<std::uint64_t> parseMebibytes(const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // 1u << 20 is 1048576, the limit that the message in parseOptions spells out, so the two have to
  // change together. At the limit the size is 2^20 MiB of 2^20 bytes, or 2^40 bytes, which still
  // fits 64 bits.
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > (1u << 20)) return std::nullopt;
  return value;
}
}  // namespace

std::variant<Options, std::string> parseOptions(const std::vector<std::string>& args) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Options that take a value accept it as the next argument or after '='.
    std::string name = arg, value;
    bool hasValue = false;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    auto takeValue = [&]() -> std::optional<std::string> {
      if (hasValue) return value;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (name == "--headless") {
      options.headless = true;
    } else if (name == "--fullscreen") {
      options.fullscreen = true;
    } else if (name == "--help" || name == "-h") {
      options.help = true;
    } else if (name == "--dev-keys") {
      options.devKeys = true;
    } else if (name == "--constants") {
      options.constants = true;
    } else if (name == "--test-card") {
      options.testCard = true;
    } else if (name == "--no-dirty-regions") {
      options.dirtyRegions = false;
    } else if (name == "--show-redraws") {
      options.showRedraws = true;
    } else if (name == "--offline-search") {
      options.offlineSearch = true;
    } else if (name == "--rooted") {
      options.rooted = true;
    } else if (name == "--screenshot" || name == "--exit-after" || name == "--documents" || name == "--log-level" ||
               name == "--font" || name == "--lang" || name == "--host" || name == "--control" || name == "--clock" ||
               name == "--state" || name == "--download-rate" || name == "--storage-capacity" || name == "--renderer") {
      const auto v = takeValue();
      if (!v || v->empty()) return name + " needs a value";
      if (name == "--screenshot") {
        options.screenshotPath = *v;
      } else if (name == "--exit-after") {
        options.exitAfter = parseMillis(*v);
        if (!options.exitAfter) return "--exit-after needs a whole number of milliseconds, not '" + *v + "'";
      } else if (name == "--documents") {
        options.documentsFolder = *v;
      } else if (name == "--font") {
        options.fontPath = *v;
      } else if (name == "--lang") {
        options.language = *v;
      } else if (name == "--state") {
        options.stateFolder = *v;
      } else if (name == "--download-rate") {
        options.downloadRate = parseRate(*v);
        if (!options.downloadRate) return "--download-rate needs a whole number of KiB per second from 1 to 1000000, not '" + *v + "'";
      } else if (name == "--storage-capacity") {
        options.storageCapacity = parseMebibytes(*v);
        if (!options.storageCapacity) return "--storage-capacity needs a whole number of MiB from 1 to 1048576, not '" + *v + "'";
      } else if (name == "--host") {
        if (*v != "demo" && *v != "stdio") return "--host is demo or stdio; not '" + *v + "'";
        options.host = *v == "stdio" ? Options::Host::stdio : Options::Host::demo;
      } else if (name == "--control") {
        if (*v != "stdio") return "--control is stdio; not '" + *v + "'";
        options.controlStdio = true;
      } else if (name == "--renderer") {
        if (*v != "auto" && *v != "software" && *v != "gpu") return "--renderer is auto, software or gpu; not '" + *v + "'";
        options.renderer = *v == "software" ? Options::Renderer::software : *v == "gpu" ? Options::Renderer::gpu : Options::Renderer::automatic;
      } else if (name == "--clock") {
        if (*v != "real" && *v != "manual") return "--clock is real or manual; not '" + *v + "'";
        options.manualClock = *v == "manual";
      } else if (!engine::log::parseLevel(*v, options.logLevel)) {
        return "--log-level is one of debug, info, warn, error, off; not '" + *v + "'";
      }
    } else {
      return "unknown option '" + arg + "'";
    }
  }
  if (options.manualClock && !options.bridge()) return "--clock manual needs the automation bridge (--host stdio or --control stdio)";
  return options;
}

std::string usage(const std::string& program) {
  return "Usage: " + program +
         " [options]\n"
         "  --headless           draw offscreen with the software renderer (no window)\n"
         "  --fullscreen         fill the screen (quit with the desktop's close key or Ctrl+C)\n"
         "  --screenshot PATH    save the canvas as a PNG file when the program ends\n"
         "  --exit-after MS      end after MS milliseconds of running time\n"
         "  --documents DIR      the documents folder (default: ~/.local/share/gamecentre/documents)\n"
         "  --font PATH          the font for Latin text (default: the system's sans)\n"
         "  --lang CODE          the demo host's language: CHN for Chinese (default: from the locale)\n"
         "  --state DIR          what the demo host remembers: downloads, installed games, settings\n"
         "                       (default: $XDG_STATE_HOME/gamecentre or ~/.local/state/gamecentre)\n"
         "  --download-rate KIB  the demo host's download rate in KiB of package a second, the\n"
         "                       speed the detail shows (default 18: a typical game takes about 25 s)\n"
         "  --offline-search     the demo host answers every search with a network failure\n"
         "  --storage-capacity MIB  the room the demo box's games may take, in MiB of the sizes\n"
         "                       shown (default 4096; the installed demo games take about 1315,\n"
         "                       so 1400 fills up after a game or two)\n"
         "  --rooted             the demo box reports root access: mouse and touch emulation can be on\n"
         "  --host demo|stdio    the built-in demo host (default) or a program on stdin/stdout\n"
         "  --control stdio      read the automation bridge's commands on stdin, beside the demo host\n"
         "  --clock real|manual  with the bridge: time moves only on advance commands\n"
         "  --dev-keys           also read the arrows, Return and Delete as the development key source\n"
         "  --constants          print every protocol constant as one JSON object and exit\n"
         "  --test-card          show the engine's test card\n"
         "  --no-dirty-regions   draw the whole canvas every frame, not only what changed\n"
         "  --show-redraws       tint what each frame draws, in a colour that changes per frame\n"
         "  --renderer auto|software|gpu  what draws in a window: auto (default) takes the GPU\n"
         "                       renderer unless it rasterises on the CPU, then the software one\n"
         "  --log-level LEVEL    debug, info, warn, error or off (default: warn)\n"
         "  --help               show this text\n"
         "Close the window or press Ctrl+C to quit.\n";
}

Options manualRunOptions(const std::string& language, const std::string& stateFolder, const std::string& documentsFolder,
                         const std::vector<std::string>& extra) {
  std::vector<std::string> args{"--headless", "--lang", language, "--state", stateFolder, "--documents", documentsFolder};
  args.insert(args.end(), extra.begin(), extra.end());
  auto parsed = parseOptions(args);
  if (auto* error = std::get_if<std::string>(&parsed)) throw std::invalid_argument(*error);
  Options options = std::get<Options>(parsed);
  // Time moves only as the tool says (the command line asks for the automation bridge for that).
  options.manualClock = true;
  options.logLevel = engine::log::Level::off;
  return options;
}

}  // namespace app
