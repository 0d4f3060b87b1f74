// Fuzz target for the shell's whole inbound handler, from message to screen: a shell on a
// headless stage boots to its main screen, then each line of the input is one host message,
// "action<TAB>key<TAB>data" (the data runs to the end of the line). A line without two tabs
// advances the clock by its number of milliseconds (at most 2000; 16 when it holds no number).
// The clock then runs on for a second and the bounds of the whole scene are measured, which
// visits every object on the screen.
//
// Nothing may crash, leak or touch freed memory, and every message the UI sends meanwhile must
// still read as one message with a text action (the host's reader, host/demo/loose_reader.h).
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/display.h"
#include "engine/scheduler.h"
#include "engine/stage.h"
#include "engine/text_metrics.h"
#include "fuzz_support.h"
#include "host/demo/loose_reader.h"
#include "protocol/jl_communication.h"
#include "shell/shell.h"

namespace {

using C = protocol::JLCommunication;

constexpr engine::Millis kMaxStep = 2000;
constexpr engine::Millis kDefaultStep = 16;
constexpr engine::Millis kSettle = 1000;

// Checks every message text the UI sends as it is sent.
class CheckingHost : public protocol::HostLink {
 public:
  void send(const std::string& text) override {
    const auto message = host::demo::readLoose(text);
    fuzzing::require(message && message->is_object(), "an outbound message reads as one object");
    const auto action = message->find("action");
    fuzzing::require(action != message->end() && action->is_string(), "an outbound message has a text action");
  }
};

// A shell booted as a box boots it: language, then the login progress to its end.
struct BootedShell {
  engine::Scheduler scheduler;
  engine::ApproximateTextMetrics metrics;
  engine::Stage stage{scheduler, metrics};
  CheckingHost host;
  shell::Shell app{stage, host};

  BootedShell() {
    app.javaEventHandler({std::string(C::J_ACTION_APP_STATUS), std::string(C::J_STATUS_PRODUCT_LANGUAGE), "EN"});
    app.javaEventHandler({std::string(C::J_ACTION_APP_STATUS), std::string(C::J_STATUS_LOGIN_PROGRESS), R"({"progress":110})"});
    fuzzing::require(app.isInitReady(), "the shell boots to its main screen");
  }
};

engine::Millis stepOf(std::string_view line) {
  engine::Millis ms = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), ms);
  if (error != std::errc() || ms < 0) return kDefaultStep;
  return ms > kMaxStep ? kMaxStep : ms;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Logged texts come from the input too; fuzz/run.sh discards the output.
  engine::log::setLevel(engine::log::Level::debug);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  BootedShell booted;
  for (const std::string_view line : fuzzing::lines(input)) {
    const auto keyStart = line.find('\t');
    const auto dataStart = keyStart == std::string_view::npos ? keyStart : line.find('\t', keyStart + 1);
    if (dataStart == std::string_view::npos) {
      booted.scheduler.advance(stepOf(line));
      continue;
    }
    booted.app.javaEventHandler({std::string(line.substr(0, keyStart)),
                                 std::string(line.substr(keyStart + 1, dataStart - keyStart - 1)),
                                 std::string(line.substr(dataStart + 1))});
  }
  booted.scheduler.advance(kSettle);
  (void)booted.stage.root().localBounds();
  return 0;
}
