#include "host/stdio/line_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "engine/log.h"
#include "engine/thread_name.h"

namespace host::stdio {

namespace {
// What a queued line costs: its text and its place in the queue, so that a flood of empty lines
// is bounded as well as a few long ones.
std::size_t costOf(const InputLine& line) { return line.text.size() + sizeof(InputLine); }
}  // namespace

std::vector<InputLine> LineSplitter::feed(std::string_view bytes) {
  std::vector<InputLine> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (!skipping_) {
      // A line of exactly the limit passes: with a limit of 4, "abcd" is kept and "abcde" refused,
      // in one chunk or several.
      if (partial_.size() + piece.size() > maxBytes_) {
        lines.push_back({{}, true});
        partial_.clear();
        partial_.shrink_to_fit();
        skipping_ = true;
      } else {
        partial_.append(piece);
      }
    }
    if (end == std::string_view::npos) break;
    if (!skipping_) lines.push_back({std::move(partial_), false});
    partial_.clear();
    skipping_ = false;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<InputLine> LineSplitter::finish() {
  // feed has already reported a refused line, so it is not reported again here.
  const bool pending = !partial_.empty() && !skipping_;
  std::optional<InputLine> last;
  if (pending) last = InputLine{std::move(partial_), false};
  partial_.clear();
  skipping_ = false;
  return last;
}

LineReader::LineReader(std::size_t maxLineBytes, std::size_t maxQueuedBytes)
    : splitter_(maxLineBytes), maxQueuedBytes_(maxQueuedBytes) {}

LineReader::~LineReader() { stop(); }

void LineReader::start(int fd) {
  if (thread_.joinable() || wake_[0] >= 0) return;
  if (::pipe2(wake_, O_CLOEXEC) != 0) {
    engine::log::error("the bridge cannot read its input: no pipe");
    std::lock_guard lock(mutex_);
    ended_ = true;
    return;
  }
  thread_ = std::thread([this, fd] {
    engine::nameThisThread("bridge-read");
    run(fd);
  });
}

void LineReader::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  room_.notify_all();
  if (wake_[1] >= 0) {
    const char byte = 1;
    while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
    }
  }
  // Joined before the pipe is closed, as run polls its read end until it returns.
  if (thread_.joinable()) thread_.join();
  for (int& fd : wake_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  std::lock_guard lock(mutex_);
  // run leaves without setting this when queue refuses its lines, and a next that waits would then
  // hang.
  ended_ = true;
  ready_.notify_all();
}

void LineReader::run(int fd) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents != 0 || (fds[0].revents & POLLNVAL) != 0) break;
    if (fds[0].revents == 0) continue;
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;  // the end of the input, or an error that ends it
    if (!queue(splitter_.feed({buffer.data(), static_cast<std::size_t>(n)}))) return;
  }
  if (auto last = splitter_.finish()) queue({std::move(*last)});
  std::lock_guard lock(mutex_);
  ended_ = true;
  ready_.notify_all();
}

bool LineReader::queue(std::vector<InputLine> lines) {
  if (lines.empty()) return true;
  std::unique_lock lock(mutex_);
  // Waits for the count to fall below the limit, not for the batch to fit: a batch goes in whole
  // and may pass the limit, so even one larger than the limit gets through.
  room_.wait(lock, [this] { return stopping_ || queuedBytes_ < maxQueuedBytes_; });
  if (stopping_) return false;
  for (auto& line : lines) {
    queuedBytes_ += costOf(line);
    lines_.push_back(std::move(line));
  }
  ready_.notify_all();
  return true;
}

std::optional<InputLine> LineReader::next(bool wait) {
  std::unique_lock lock(mutex_);
  if (wait) ready_.wait(lock, [this] { return !lines_.empty() || ended_; });
  if (lines_.empty()) return std::nullopt;
  InputLine line = std::move(lines_.front());
  lines_.pop_front();
  // Must take off what queue added; the text keeps its length in the move, so the cost is the
  // same.
  queuedBytes_ -= costOf(line);
  room_.notify_all();
  return line;
}

bool LineReader::ended() const {
  std::lock_guard lock(mutex_);
  return ended_ && lines_.empty();
}

std::size_t LineReader::waiting() const {
  std::lock_guard lock(mutex_);
  return lines_.size();
}

}  // namespace host::stdio
