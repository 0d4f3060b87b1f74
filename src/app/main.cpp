// The desktop program: parses the command line and runs the app.
#include <cstdio>
#include <exception>
#include <string>
#include <variant>
#include <vector>

#include "app/app.h"
#include "app/memory_setup.h"
#include "app/options.h"
#include "engine/log.h"
#include "protocol/jl_communication.h"

int main(int argc, char** argv) {
  app::setUpAllocator();  // before any thread starts
  const std::string program = argc > 0 ? argv[0] : "gamecentre";
  const auto parsed = app::parseOptions(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "%s\n%s", error->c_str(), app::usage(program).c_str());
    return 2;
  }
  const auto& options = std::get<app::Options>(parsed);
  if (options.help) {
    std::fputs(app::usage(program).c_str(), stdout);
    return 0;
  }
  if (options.constants) {
    std::printf("%s\n", protocol::JLCommunication::constantsJson().c_str());
    return 0;
  }
  engine::log::setLevel(options.logLevel);
  try {
    app::App application(options);
    return application.run();
  } catch (const std::exception& e) {
    engine::log::error(e.what());
    return 1;
  }
}
