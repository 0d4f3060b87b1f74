#include "host/stdio/stdio_bridge.h"

#include <nlohmann/json.hpp>
#include <cmath>
#include <ostream>

#include "engine/json_lines.h"
#include "engine/log.h"
#include "host/remote_keys.h"
#include "protocol/decoders.h"

namespace host::stdio {

using nlohmann::json;
// Replies keep their members in the order documented.
using ordered = nlohmann::ordered_json;

namespace {

// Bytes that are not valid UTF-8 are replaced; by default dump would throw on them.
std::string written(const ordered& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

std::optional<engine::TouchPhase> phaseNamed(const std::string& name) {
  if (name == "began") return engine::TouchPhase::began;
  if (name == "moved") return engine::TouchPhase::moved;
  if (name == "ended") return engine::TouchPhase::ended;
  if (name == "cancelled") return engine::TouchPhase::cancelled;
  return std::nullopt;
}

// A text member, "" when absent; nullopt when present but not a text.
std::optional<std::string> textMember(const json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) return std::string();
  if (!it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The milliseconds of an advance: a whole number from 0 to kMaxAdvanceMs.
std::optional<engine::Millis> advanceMs(const json& doc) {
  const auto ms = doc.find("ms");
  if (ms == doc.end() || !ms->is_number_integer()) return std::nullopt;
  // The parser stores a whole number without a minus sign as unsigned. It is compared as unsigned
  // before the cast, so 18446744073709551615 is refused instead of turning into -1. A number such
  // as 5.0 is a float and was refused above.
  if (ms->is_number_unsigned()) {
    const auto value = ms->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(kMaxAdvanceMs)) return std::nullopt;
    return static_cast<engine::Millis>(value);
  }
  const auto value = ms->get<std::int64_t>();
  if (value < 0 || value > kMaxAdvanceMs) return std::nullopt;
  return value;
}

}  // namespace

StdioBridge::StdioBridge(std::ostream& out) : out_(&out) {}

StdioBridge::StdioBridge(int outFd, LineWriter::Limits limits) : writer_(std::make_unique<LineWriter>(outFd, limits)) {}

StdioBridge::~StdioBridge() = default;

void StdioBridge::writeLine(const std::string& line) {
  // Host texts may hold characters that split lines for some readers; they go out escaped.
  std::string safe = engine::lineSafeJson(line);
  safe += '\n';
  if (writer_) {
    writer_->write(std::move(safe));  // a line refused fails the output, which ends the program
    return;
  }
  std::lock_guard lock(outMutex_);
  *out_ << safe;
  out_->flush();
}

bool StdioBridge::outputFailed() const { return writer_ && writer_->failed(); }

void StdioBridge::send(const std::string& text) { writeLine(written({{"message", text}})); }

void StdioBridge::error(const std::string& what) {
  engine::log::debug("bridge: ", what);
  writeLine(written({{"error", what}}));
}

StdioBridge::Outcome StdioBridge::handle(const InputLine& line, AutomationTarget& target) {
  if (line.tooLong) {
    error("line too long: over " + std::to_string(kMaxLineBytes) + " bytes");
    return Outcome::handled;
  }
  return handleLine(line.text, target);
}

StdioBridge::Outcome StdioBridge::handleLine(std::string_view line, AutomationTarget& target) {
  if (line.find_first_not_of(" \t\r") == std::string::npos) return Outcome::handled;  // blank lines are harmless
  if (line.size() > kMaxLineBytes) {
    error("line too long: over " + std::to_string(kMaxLineBytes) + " bytes");
    return Outcome::handled;
  }
  // A NUL cuts texts short in C interfaces (a file path, a log line) that a JSON parser would
  // pass on whole; no line of the protocol needs one.
  if (line.find('\0') != std::string_view::npos) {
    error("a line may not hold a NUL byte");
    return Outcome::handled;
  }
  if (!protocol::withinJsonDepth(line)) {
    error("nested deeper than " + std::to_string(protocol::kMaxJsonDepth) + " levels");
    return Outcome::handled;
  }
  const json doc = json::parse(line, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error("not a JSON object");
    return Outcome::handled;
  }
  if (!doc.contains("cmd")) {
    const auto action = textMember(doc, "action");
    const auto key = textMember(doc, "key");
    const auto data = textMember(doc, "data");
    if (!doc.contains("action") || !action || !key || !data) {
      error("a host message needs the texts action, key and data");
      return Outcome::handled;
    }
    target.deliver({*action, *key, *data});
    return Outcome::handled;
  }
  if (!doc["cmd"].is_string()) {
    error("cmd must be a text");
    return Outcome::handled;
  }
  const std::string cmd = doc["cmd"];
  if (cmd == "advance") {
    const auto ms = advanceMs(doc);
    if (!ms) {
      error("advance needs a whole number ms from 0 to " + std::to_string(kMaxAdvanceMs));
      return Outcome::handled;
    }
    const auto frames = doc.find("frames");
    if (frames != doc.end() && !frames->is_boolean()) {
      error("frames must be true or false");
      return Outcome::handled;
    }
    if (frames == doc.end() || !frames->get<bool>()) {
      const int64_t now = target.advance(*ms);
      writeLine(written({{"reply", "advance"}, {"now", now}}));
      return Outcome::handled;
    }
    if (*ms > kMaxDrawnAdvanceMs) {
      error("an advance that draws its frames takes at most " + std::to_string(kMaxDrawnAdvanceMs) + " ms");
      return Outcome::handled;
    }
    std::vector<FrameTime> drawn;
    const int64_t now = target.advanceDrawing(*ms, drawn);
    ordered list = ordered::array();
    for (const FrameTime& f : drawn) {
      // Microseconds are all a frame time means.
      list.push_back({{"at", f.at}, {"ms", std::round(f.ms * 1000) / 1000}, {"drawn", f.drawn}});
    }
    writeLine(written({{"reply", "advance"}, {"now", now}, {"frames", std::move(list)}}));
  } else if (cmd == "touch") {
    const auto phase = doc.contains("phase") && doc["phase"].is_string() ? phaseNamed(doc["phase"]) : std::nullopt;
    if (!phase || !doc.contains("x") || !doc["x"].is_number() || !doc.contains("y") || !doc["y"].is_number()) {
      error("touch needs a phase (began, moved, ended, cancelled) and numbers x and y");
      return Outcome::handled;
    }
    target.touch(*phase, doc["x"].get<double>(), doc["y"].get<double>());
  } else if (cmd == "key") {
    const auto code = doc.contains("key") && doc["key"].is_string() ? remoteKeyNamed(doc["key"].get<std::string>()) : std::nullopt;
    if (!code) {
      error("key needs a key: one of " + remoteKeyNames());
      return Outcome::handled;
    }
    target.key(*code);
  } else if (cmd == "dump") {
    // The program's own JSON texts go in as they are: parsing and writing a tree of thousands
    // of objects again would cost more than making it.
    writeLine("{\"reply\":\"dump\",\"tree\":" + target.sceneJson() + ",\"focus\":" + target.focusJson() + "}");
  } else if (cmd == "screenshot") {
    const auto path = doc.contains("path") && doc["path"].is_string() ? doc["path"].get<std::string>() : std::string();
    if (path.empty() || path.find('\0') != std::string::npos) {
      error("screenshot needs a path, without NUL characters");
      return Outcome::handled;
    }
    std::string why;
    if (!target.screenshot(path, why)) {
      error("screenshot failed: " + path + (why.empty() ? std::string() : ": " + why));
      return Outcome::handled;
    }
    writeLine(written({{"reply", "screenshot"}, {"path", path}}));
  } else if (cmd == "quit") {
    return Outcome::quit;
  } else {
    error("unknown cmd: " + cmd);
  }
  return Outcome::handled;
}

void StdioBridge::startReading(int fd) { reader_.start(fd); }

std::optional<InputLine> StdioBridge::nextLine(bool wait) { return reader_.next(wait); }

bool StdioBridge::inputEnded() const { return reader_.ended(); }

StdioBridge::Pumped StdioBridge::pump(AutomationTarget& target, PassBudget budget, std::function<double()> nowMs) {
  BudgetMeter meter(budget, std::move(nowMs));
  while (reader_.waiting() > 0) {
    if (!meter.take()) return {Outcome::handled, true};
    const auto line = reader_.next(false);
    if (!line) break;
    if (handle(*line, target) == Outcome::quit) return {Outcome::quit, false};
  }
  return {};
}

}  // namespace host::stdio
