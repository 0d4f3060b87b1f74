#pragma once
// The host under test as a child process: its standard input and output are pipes held here, its
// standard error stays the checker's. Lines are written whole and read with a deadline, so a
// host that hangs or floods never stalls the checker.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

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
  // the output has ended (then ended() is true). Lines longer than maxLineBytes are cut there.
  std::optional<std::string> readLine(Clock::time_point deadline);
  bool ended() const { return ended_; }

  static constexpr std::size_t kMaxLineBytes = 8u << 20;

 private:
  int pid_ = -1;
  int toHost_ = -1;
  int fromHost_ = -1;
  std::string buffer_;
  bool ended_ = false;
};

}  // namespace hostcheck
