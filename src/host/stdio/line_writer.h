#pragma once
// The automation bridge's output: lines queued by the UI thread and written to a file descriptor
// by a thread of its own, so that a host that reads slowly, or not at all, never holds up the UI.
//
// What waits to be written is bounded. A line that does not fit is not queued: the output has
// failed, and so has every line after it; the program is then expected to end with an error
// rather than go on with a host that misses part of what it was told. A host that takes
// nothing for a while is reported once in the log, and once more when it reads again.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace host::stdio {

class LineWriter {
 public:
  struct Limits {
    std::size_t maxQueuedBytes = 64 * 1024 * 1024;  // about 75 dumps of the main screen
    int stallMs = 1000;       // output waiting this long with nothing taken is reported
    int closeGraceMs = 2000;  // at the end, what is left is written while the reader takes some this often
  };

  // Writes to fd (which stays the caller's to close) from a thread started here.
  explicit LineWriter(int fd) : LineWriter(fd, Limits{}) {}
  LineWriter(int fd, Limits limits);
  // Writes what is left while the reader keeps taking it (see closeGraceMs), then ends the thread.
  ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // Queues bytes to be written after those queued before; never waits for the reader. False,
  // queueing nothing, once the output has failed: the queue had no room for them, or the reader
  // closed its end.
  bool write(std::string bytes);
  bool failed() const;
  // Bytes queued and not yet written.
  std::size_t queuedBytes() const;

 private:
  void run();
  // Writes the whole of bytes; false when the output failed or the writer is to end first.
  bool writeOut(const std::string& bytes);
  void fail(const std::string& why);

  int fd_;
  Limits limits_;
  int wake_[2] = {-1, -1};  // a pipe: a byte in it ends the writer's wait for the reader
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::string> queue_;
  std::size_t queuedBytes_ = 0;  // including the piece being written
  bool closing_ = false;
  bool failed_ = false;
  std::thread thread_;  // last: started once everything it uses is made
};

}  // namespace host::stdio
