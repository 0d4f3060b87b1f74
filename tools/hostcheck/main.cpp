// gamecentre-hostcheck: checks a host program against the protocol by playing the UI's side on
// the host's stdin and stdout (see docs/protocol.md).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "checker.h"

namespace {

void usage(std::ostream& out) {
  out << "usage: gamecentre-hostcheck [--timeout-scale X] [--only STEP] [--documents DIR] [--verbose] HOST-COMMAND [ARGS...]\n"
         "  Starts HOST-COMMAND, which reads the UI's {\"message\":TEXT} lines on its stdin and writes host messages\n"
         "  {\"action\",\"key\",\"data\"} on its stdout, plays the UI's side and reports what the UI would not take.\n"
         "  --timeout-scale X  multiply every time limit by X (default 1)\n"
         "  --only STEP        run only STEP after startup and layouts; steps:";
  for (const std::string& name : hostcheck::stepNames()) out << " " << name;
  out << "\n  --documents DIR    the folder the host stores images in (default: the current folder)\n"
         "  --verbose          print every line both ways\n"
         "Exit status: 0 no error, 1 errors found, 2 bad usage or the host did not start.\n";
}

}  // namespace

int main(int argc, char** argv) {
  hostcheck::CheckOptions options;
  int at = 1;
  for (; at < argc; ++at) {
    const std::string_view arg = argv[at];
    const bool hasValue = at + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      usage(std::cout);
      return 0;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--timeout-scale" && hasValue) {
      const std::string_view value = argv[++at];
      double scale = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), scale);
      if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(scale) || scale <= 0 || scale > 1000) {
        std::cerr << "hostcheck: --timeout-scale takes a number above 0 and up to 1000\n";
        return 2;
      }
      options.timeoutScale = scale;
    } else if (arg == "--only" && hasValue) {
      options.only = argv[++at];
      const auto& names = hostcheck::stepNames();
      if (std::find(names.begin(), names.end(), *options.only) == names.end()) {
        std::cerr << "hostcheck: no step " << *options.only << "\n";
        usage(std::cerr);
        return 2;
      }
    } else if (arg == "--documents" && hasValue) {
      options.documents = argv[++at];
    } else if (arg == "--") {
      ++at;
      break;
    } else if (arg.starts_with("--")) {
      std::cerr << "hostcheck: unknown option " << arg << "\n";
      usage(std::cerr);
      return 2;
    } else {
      break;
    }
  }
  if (at >= argc) {
    usage(std::cerr);
    return 2;
  }
  const std::vector<std::string> command(argv + at, argv + argc);
  return hostcheck::runCheck(command, options, std::cout);
}
