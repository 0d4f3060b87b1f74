#pragma once
// The automation bridge: puts any program in the host's place over JSON lines, or drives the
// program beside the demo host.
// In: {"action","key","data"} host messages and {"cmd":...} control commands (advance the
// manual clock, with "frames":true drawing and timing the frames it passes; touch, key, dump,
// screenshot, quit). Out: {"message":TEXT} for every message the UI sends, and replies to
// commands. Lines are handled strictly in order; every message a line
// causes is written before the reply to the next command.
//
// handleLine is the whole of a line's handling and needs neither threads nor stdin: tests and
// fuzzers call it with any AutomationTarget (with a LineSplitter in front for raw bytes).
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "engine/scheduler.h"
#include "host/stdio/line_reader.h"
#include "host/stdio/line_writer.h"
#include "host/stdio/pass_budget.h"
#include "protocol/host_link.h"

namespace host::stdio {

// The longest advance one command may ask for: a day. A longer wait is several commands.
inline constexpr engine::Millis kMaxAdvanceMs = 24 * 60 * 60 * 1000;
// The longest advance that draws its frames: a minute (1800 frames, each in the reply).
inline constexpr engine::Millis kMaxDrawnAdvanceMs = 60 * 1000;

// One frame drawn during an advance: the clock time it was drawn at, the real time its work
// took (the clock's step to it with its timers and host messages, the images that arrived, the
// drawing) and whether it drew anything.
struct FrameTime {
  int64_t at = 0;
  double ms = 0;
  bool drawn = false;
};

// What the bridge drives: the running program.
class AutomationTarget {
 public:
  virtual ~AutomationTarget() = default;
  // Hands one host message to the UI at once.
  virtual void deliver(const protocol::HostMessage& message) = 0;
  // Advances the clock by ms, running everything due; returns the new time.
  virtual int64_t advance(int64_t ms) = 0;
  // Advances as advance() does, drawing a frame at every frame time it passes (the program's
  // frame rate on the clock), and adds each to frames.
  virtual int64_t advanceDrawing(int64_t ms, std::vector<FrameTime>& frames) = 0;
  virtual void touch(engine::TouchPhase phase, double x, double y) = 0;
  // Presses and releases a remote or gamepad key (an Android key code), as the host forwards it.
  virtual void key(int androidCode) = 0;
  // The scene tree as JSON text, and the focus flags as a JSON object text.
  virtual std::string sceneJson() = 0;
  virtual std::string focusJson() = 0;
  // Saves a screenshot; false, with the reason in `why`, when it cannot.
  virtual bool screenshot(const std::string& path, std::string& why) = 0;
};

class StdioBridge : public protocol::HostLink {
 public:
  enum class Outcome { handled, quit };

  // Writes each line to out at once (tests, tools that hold a stream).
  explicit StdioBridge(std::ostream& out);
  // Writes to fd through a LineWriter: the UI thread never waits for the host to read.
  explicit StdioBridge(int outFd, LineWriter::Limits limits = {});
  ~StdioBridge() override;

  // Writes {"message":TEXT}.
  void send(const std::string& text) override;

  // Handles one input line against the target. Refused with {"error":TEXT}, changing nothing:
  // a line over kMaxLineBytes, holding a NUL byte, nested deeper than host payloads may be, not
  // a JSON object, or not a host message or command as documented.
  Outcome handleLine(std::string_view line, AutomationTarget& target);
  // Handles a line as the reader gives it (one refused as too long only gets its error).
  Outcome handle(const InputLine& line, AutomationTarget& target);

  // Reads lines from fd on a thread of its own (the descriptor stays the caller's); the UI
  // thread takes them with nextLine. The thread ends with the bridge.
  void startReading(int fd);
  // The next line read, if one is waiting (or, with wait, once one arrives). nullopt once the
  // input has ended and every line was taken.
  std::optional<InputLine> nextLine(bool wait);
  bool inputEnded() const;

  // What one pass of the real-clock loop did with the lines waiting.
  struct Pumped {
    Outcome outcome = Outcome::handled;
    bool more = false;  // lines are left for the next pass
  };
  // Handles the lines read so far, in order, as long as the budget allows (nowMs the real clock):
  // a flood of input is spread over the passes, each of which still steps the clock and draws.
  Pumped pump(AutomationTarget& target, PassBudget budget, std::function<double()> nowMs);

  // True once the output could not take a line (the host stopped reading long enough to fill
  // the writer's queue, or closed its end): the program should end, with an error.
  bool outputFailed() const;

 private:
  void writeLine(const std::string& json);
  void error(const std::string& what);

  std::ostream* out_ = nullptr;  // or else writer_
  std::mutex outMutex_;
  std::unique_ptr<LineWriter> writer_;
  LineReader reader_;  // last: its thread stops before anything else goes
};

}  // namespace host::stdio
