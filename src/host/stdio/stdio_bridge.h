#pragma once
// The automation bridge: puts any program in the host's place over JSON lines.
// In: {"action","key","data"} host messages and {"cmd":...} control commands (advance the
// manual clock, touch, dump, screenshot, quit). Out: {"message":TEXT} for every message the UI
// sends, and replies to commands. Lines are handled strictly in order; every message a line
// causes is written before the reply to the next command.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/display.h"
#include "shell/protocol/host_link.h"

namespace host::stdio {

// What the bridge drives: the running program.
class AutomationTarget {
 public:
  virtual ~AutomationTarget() = default;
  // Hands one host message to the UI at once.
  virtual void deliver(const shell::HostMessage& message) = 0;
  // Advances the clock by ms, running everything due; returns the new time.
  virtual int64_t advance(int64_t ms) = 0;
  virtual void touch(engine::TouchPhase phase, double x, double y) = 0;
  // The scene tree as JSON text, and the focus flags as a JSON object text.
  virtual std::string sceneJson() = 0;
  virtual std::string focusJson() = 0;
  virtual bool screenshot(const std::string& path) = 0;
};

class StdioBridge : public shell::HostLink {
 public:
  enum class Outcome { handled, quit };

  explicit StdioBridge(std::ostream& out);
  ~StdioBridge() override;

  // Writes {"message":TEXT}.
  void send(const std::string& text) override;

  // Handles one input line against the target.
  Outcome handleLine(const std::string& line, AutomationTarget& target);

  // Reads lines from `in` on a thread of its own; the UI thread takes them with nextLine.
  void startReading(std::istream& in);
  // The next line read, if one is waiting (or, with wait, once one arrives). nullopt once the
  // input has ended and every line was taken.
  std::optional<std::string> nextLine(bool wait);
  bool inputEnded() const;

 private:
  void writeLine(const std::string& json);
  void error(const std::string& what);

  std::ostream& out_;
  std::mutex outMutex_;
  mutable std::mutex inMutex_;
  std::condition_variable inReady_;
  std::deque<std::string> lines_;
  bool ended_ = false;
  std::thread reader_;
};

}  // namespace host::stdio
