#pragma once
// The automation bridge's input: a byte stream cut into lines under a length limit, read on a
// thread of its own that can always be stopped.
//
// LineSplitter is the whole of the line handling (no threads, no file descriptors), so tests and
// fuzzers can feed it chunks directly; LineReader runs one on a file descriptor.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace host::stdio {

// The longest line the bridge takes, in bytes (a host message carries payloads of up to 1 MiB,
// which JSON escaping can make a few times longer).
inline constexpr std::size_t kMaxLineBytes = 4 * 1024 * 1024;

struct InputLine {
  std::string text;      // without its newline; empty when refused
  bool tooLong = false;  // refused: it passed the length limit
  friend bool operator==(const InputLine&, const InputLine&) = default;
};

// Cuts bytes fed in chunks into lines. A line that passes the limit is refused as soon as it
// does: it comes out at once as tooLong, and the rest of it is dropped as it arrives, so no line
// costs more memory than the limit whatever its length.
class LineSplitter {
 public:
  explicit LineSplitter(std::size_t maxBytes = kMaxLineBytes) : maxBytes_(maxBytes) {}

  // Takes the next bytes of the input; returns the lines they complete (or refuse), in order.
  std::vector<InputLine> feed(std::string_view bytes);
  // The input ended: the last line, if it had bytes but no newline.
  std::optional<InputLine> finish();
  // Bytes held of the line in progress: never more than the limit.
  std::size_t buffered() const { return partial_.size(); }

 private:
  std::size_t maxBytes_;
  std::string partial_;
  bool skipping_ = false;  // inside a refused line, up to its newline
};

// Reads lines from a file descriptor on a thread of its own, for the UI thread to take in order.
// Stopping (or destroying) the reader ends and joins its thread, also while it waits for input
// or for room: nothing it does outlives it. At most about maxQueuedBytes wait to be taken; a
// host that writes faster waits.
class LineReader {
 public:
  explicit LineReader(std::size_t maxLineBytes = kMaxLineBytes, std::size_t maxQueuedBytes = 4 * kMaxLineBytes);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Starts reading fd (which stays the caller's to close). Only the first call counts.
  void start(int fd);
  // Ends the thread and joins it; the lines read so far can still be taken.
  void stop();
  // The next line, if one is waiting (or, with wait, once one arrives). nullopt once the input
  // has ended (or the reader stopped) and every line was taken.
  std::optional<InputLine> next(bool wait);
  // True once the input has ended and every line was taken.
  bool ended() const;
  // Lines read and not yet taken.
  std::size_t waiting() const;

 private:
  void run(int fd);
  // Queues lines once there is room; false when the reader is stopping.
  bool queue(std::vector<InputLine> lines);

  LineSplitter splitter_;
  std::size_t maxQueuedBytes_;
  int wake_[2] = {-1, -1};  // a pipe: stop() writes a byte so that the reader's poll returns
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable ready_, room_;
  std::deque<InputLine> lines_;
  std::size_t queuedBytes_ = 0;
  bool ended_ = false;
  bool stopping_ = false;
};

}  // namespace host::stdio
