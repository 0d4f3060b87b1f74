#include "host/stdio/stdio_bridge.h"

#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/log.h"

namespace host::stdio {

using nlohmann::json;
// Replies keep their members in the order documented.
using ordered = nlohmann::ordered_json;

namespace {
constexpr size_t kMaxLine = 4 * 1024 * 1024;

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
}  // namespace

StdioBridge::StdioBridge(std::ostream& out) : out_(out) {}

StdioBridge::~StdioBridge() {
  // The reader blocks in getline; at exit the process ends it with the input.
  if (reader_.joinable()) reader_.detach();
}

void StdioBridge::writeLine(const std::string& line) {
  std::lock_guard lock(outMutex_);
  out_ << line << '\n';
  out_.flush();
}

void StdioBridge::send(const std::string& text) {
  writeLine(ordered{{"message", text}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void StdioBridge::error(const std::string& what) {
  writeLine(ordered{{"error", what}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

StdioBridge::Outcome StdioBridge::handleLine(const std::string& line, AutomationTarget& target) {
  if (line.find_first_not_of(" \t\r") == std::string::npos) return Outcome::handled;  // blank lines are harmless
  if (line.size() > kMaxLine) {
    error("line too long");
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
    const auto ms = doc.find("ms");
    if (ms == doc.end() || !ms->is_number_integer() || ms->get<int64_t>() < 0) {
      error("advance needs a whole number ms >= 0");
      return Outcome::handled;
    }
    const int64_t now = target.advance(ms->get<int64_t>());
    writeLine(ordered{{"reply", "advance"}, {"now", now}}.dump());
  } else if (cmd == "touch") {
    const auto phase = doc.contains("phase") && doc["phase"].is_string() ? phaseNamed(doc["phase"]) : std::nullopt;
    if (!phase || !doc.contains("x") || !doc["x"].is_number() || !doc.contains("y") || !doc["y"].is_number()) {
      error("touch needs a phase (began, moved, ended, cancelled) and numbers x and y");
      return Outcome::handled;
    }
    target.touch(*phase, doc["x"].get<double>(), doc["y"].get<double>());
  } else if (cmd == "dump") {
    // The program's own JSON texts go in as they are: parsing and writing a tree of thousands
    // of objects again would cost more than making it.
    writeLine("{\"reply\":\"dump\",\"tree\":" + target.sceneJson() + ",\"focus\":" + target.focusJson() + "}");
  } else if (cmd == "screenshot") {
    if (!doc.contains("path") || !doc["path"].is_string() || doc["path"].get<std::string>().empty()) {
      error("screenshot needs a path");
      return Outcome::handled;
    }
    const std::string path = doc["path"];
    if (!target.screenshot(path)) {
      error("screenshot failed: " + path);
      return Outcome::handled;
    }
    writeLine(ordered{{"reply", "screenshot"}, {"path", path}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  } else if (cmd == "quit") {
    return Outcome::quit;
  } else {
    error("unknown cmd: " + cmd);
  }
  return Outcome::handled;
}

void StdioBridge::startReading(std::istream& in) {
  reader_ = std::thread([this, &in] {
    std::string line;
    while (std::getline(in, line)) {
      std::lock_guard lock(inMutex_);
      lines_.push_back(std::move(line));
      inReady_.notify_one();
    }
    std::lock_guard lock(inMutex_);
    ended_ = true;
    inReady_.notify_one();
  });
}

std::optional<std::string> StdioBridge::nextLine(bool wait) {
  std::unique_lock lock(inMutex_);
  if (wait) inReady_.wait(lock, [this] { return !lines_.empty() || ended_; });
  if (lines_.empty()) return std::nullopt;
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

bool StdioBridge::inputEnded() const {
  std::lock_guard lock(inMutex_);
  return ended_ && lines_.empty();
}

}  // namespace host::stdio
