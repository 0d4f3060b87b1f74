#pragma once
// The host under test as a child process: its standard input and output are pipes held here, its
// standard error stays the checker's. Lines are written whole and read with a deadline, so a
// host that hangs or floods never stalls the checker.
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/stdio/line_reader.h"

namespace hostcheck {

using Clock = std::chrono::steady_clock;

class HostProcess {
 public:
  // Starts argv[0] (looked up on PATH) with argv. Throws std::runtime_error when it cannot start.
  explicit HostProcess(const std::vector<std::string>& argv);
  // Closes the host's input, gives it a moment to end, then ends it.
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  // Writes one line (a newline is added). False once the host stopped reading.
  bool writeLine(const std::string& line);

  // The next line the host wrote, waiting until `deadline`. nullopt when none came in time or
  // the output has ended (then ended() is true). The lines are cut as the bridge cuts the
  // host's lines, under its length limit: a longer one comes out refused (tooLong).
  std::optional<host::stdio::InputLine> readLine(Clock::time_point deadline);
  bool ended() const { return ended_ && lines_.empty(); }

 private:
  int pid_ = -1;
  int toHost_ = -1;
  int fromHost_ = -1;
  host::stdio::LineSplitter splitter_;
  std::deque<host::stdio::InputLine> lines_;
  bool ended_ = false;
};

}  // namespace hostcheck
