// Fuzz target for the automation bridge's line handling (host/stdio/line_reader.h and
// stdio_bridge.h): the input is fed to the line splitter in chunks whose sizes the input's first
// byte chooses, under a small length limit it chooses too, and each line that comes out is handled against a
// stand-in program that echoes every delivered message's data back as a message text of the UI.
// The splitter never holds more than its limit; every line written must be one JSON object; a
// delivered message holds exactly the texts of its line; an echoed text that is valid UTF-8
// comes out exactly; and the stand-in's clock only moves by what advance commands ask.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "fuzz_support.h"
#include "host/stdio/line_reader.h"
#include "host/stdio/stdio_bridge.h"
#include "protocol/utf8.h"

namespace {

using Json = nlohmann::json;
using host::stdio::StdioBridge;

struct StandIn : host::stdio::AutomationTarget {
  StdioBridge* bridge = nullptr;
  std::vector<protocol::HostMessage> delivered;
  std::int64_t clock = 0;

  void deliver(const protocol::HostMessage& message) override {
    delivered.push_back(message);
    bridge->send(message.data);
  }
  std::int64_t advance(std::int64_t ms) override {
    fuzzing::require(ms >= 0, "the clock never moves back");
    clock = ms > std::numeric_limits<std::int64_t>::max() - clock ? std::numeric_limits<std::int64_t>::max() : clock + ms;
    return clock;
  }
  std::int64_t advanceDrawing(std::int64_t ms, std::vector<host::stdio::FrameTime>& frames) override {
    fuzzing::require(ms <= host::stdio::kMaxDrawnAdvanceMs, "a drawn advance is at most a minute");
    const std::int64_t now = advance(ms);
    frames.push_back({now, 1.0, true});
    return now;
  }
  void touch(engine::TouchPhase, double, double) override {}
  void key(int) override {}
  std::string sceneJson() override { return R"({"kind":"group","children":[]})"; }
  std::string focusJson() override { return R"({"pageSelector":true})"; }
  bool screenshot(const std::string&, std::string& why) override {
    why = "not in the fuzzer";
    return false;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setLevel(engine::log::Level::debug);
  return 0;
}

namespace {

// Handles one line that came out of the splitter and checks what the bridge did with it.
// Returns false once the line asked the bridge to quit.
bool handleAndCheck(const host::stdio::InputLine& line, StdioBridge& bridge, StandIn& program, std::ostringstream& out) {
  out.str("");
  const std::size_t deliveredBefore = program.delivered.size();
  if (bridge.handle(line, program) == StdioBridge::Outcome::quit) return false;

  const std::string written = out.str();
  for (const std::string_view writtenLine : fuzzing::lines(written)) {
    const Json reply = Json::parse(writtenLine, nullptr, /*allow_exceptions=*/false);
    fuzzing::require(reply.is_object(), "every line written is one JSON object");
  }
  if (program.delivered.size() == deliveredBefore) return true;
  fuzzing::require(!line.tooLong, "a refused line delivers nothing");
  fuzzing::require(program.delivered.size() == deliveredBefore + 1, "a line delivers at most one message");
  const Json doc = Json::parse(line.text);
  const protocol::HostMessage& message = program.delivered.back();
  fuzzing::require(doc.value("action", "") == message.action && doc.value("key", "") == message.key &&
                       doc.value("data", "") == message.data,
                   "a delivered message holds exactly its line's texts");
  if (protocol::isValidUtf8(message.data)) {
    const Json echoed = Json::parse(fuzzing::lines(written).front());
    fuzzing::require(echoed.value("message", "") == message.data, "a message text is written exactly");
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the chunk size (1 to 64 bytes), so lines are split across chunks
  // anywhere, and the length limit (32 to 800 bytes), so refused lines are common too.
  const std::size_t chunk = 1 + bytes[0] % 64;
  const std::size_t limit = 32 + static_cast<std::size_t>(bytes[0] / 64) * 256;
  const std::string_view input(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  host::stdio::LineSplitter splitter(limit);
  std::ostringstream out;
  StdioBridge bridge(out);
  StandIn program;
  program.bridge = &bridge;
  for (std::size_t at = 0; at < input.size(); at += chunk) {
    for (const auto& line : splitter.feed(input.substr(at, chunk))) {
      fuzzing::require(line.text.size() <= limit, "no line passes the limit");
      if (!handleAndCheck(line, bridge, program, out)) return 0;
    }
    fuzzing::require(splitter.buffered() <= limit, "the splitter holds no more than the limit");
  }
  if (const auto last = splitter.finish()) handleAndCheck(*last, bridge, program, out);
  return 0;
}
