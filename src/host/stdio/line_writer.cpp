#include "host/stdio/line_writer.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/log.h"
#include "engine/thread_name.h"

namespace host::stdio {

namespace {
// Lines queued meanwhile go out together, up to this many bytes a batch.
constexpr std::size_t kBatchBytes = 64 * 1024;
}  // namespace

LineWriter::LineWriter(int fd, Limits limits) : fd_(fd), limits_(limits) {
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;  // then the end waits out a stall
  thread_ = std::thread([this] {
    engine::nameThisThread("bridge-write");
    run();
  });
}

LineWriter::~LineWriter() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  ready_.notify_all();
  if (wake_[1] >= 0) {
    const char byte = 1;
    while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
    }
  }
  thread_.join();
  for (int& fd : wake_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

bool LineWriter::write(std::string bytes) {
  std::lock_guard lock(mutex_);
  if (failed_) return false;
  if (queuedBytes_ + bytes.size() > limits_.maxQueuedBytes) {
    failed_ = true;
    engine::log::error("the host has not read ", queuedBytes_, " bytes of the bridge's output: the output stops here, ",
                       "rather than go on with lines missing");
    return false;
  }
  queuedBytes_ += bytes.size();
  queue_.push_back(std::move(bytes));
  ready_.notify_one();
  return true;
}

bool LineWriter::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

std::size_t LineWriter::queuedBytes() const {
  std::lock_guard lock(mutex_);
  return queuedBytes_;
}

void LineWriter::fail(const std::string& why) {
  std::lock_guard lock(mutex_);
  if (!failed_) engine::log::error("the bridge's output failed: ", why);
  failed_ = true;
}

void LineWriter::run() {
  // A reader that closed its end makes write() fail with EPIPE on this thread instead of ending
  // the process with SIGPIPE.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  for (;;) {
    std::string batch;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return !queue_.empty() || closing_; });
      if (queue_.empty()) return;
      while (!queue_.empty() && (batch.empty() || batch.size() + queue_.front().size() <= kBatchBytes)) {
        batch += queue_.front();
        queue_.pop_front();
      }
    }
    if (!writeOut(batch)) {
      std::lock_guard lock(mutex_);
      queue_.clear();
      queuedBytes_ = 0;
      return;
    }
  }
}

bool LineWriter::writeOut(const std::string& bytes) {
  bool stalled = false;
  for (std::size_t done = 0; done < bytes.size();) {
    bool closing = false;
    {
      std::lock_guard lock(mutex_);
      closing = closing_;
    }
    // While the program runs the wait is cut short by its end (the wake pipe), to be taken up
    // again with the grace of the end.
    pollfd fds[2] = {{fd_, POLLOUT, 0}, {wake_[0], POLLIN, 0}};
    const int ready = ::poll(fds, closing || wake_[0] < 0 ? 1 : 2, closing ? limits_.closeGraceMs : limits_.stallMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      fail(std::string("cannot wait for the host: ") + std::strerror(errno));
      return false;
    }
    if (ready == 0) {
      if (closing) {
        std::lock_guard lock(mutex_);
        engine::log::warn("the host did not read the bridge's last ", queuedBytes_, " bytes of output; they are dropped");
        return false;
      }
      if (!stalled) {
        engine::log::warn("the host has not read the bridge's output for ", limits_.stallMs, " ms; ", queuedBytes(),
                          " bytes wait for it");
      }
      stalled = true;
      continue;
    }
    if ((fds[0].revents & POLLNVAL) != 0) {
      fail("its file descriptor is not open");
      return false;
    }
    if ((fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) == 0) continue;
    // POLLOUT on a pipe promises room for PIPE_BUF bytes: a write of no more never waits.
    const ssize_t n = ::write(fd_, bytes.data() + done, std::min<std::size_t>(bytes.size() - done, PIPE_BUF));
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      fail(errno == EPIPE ? std::string("the host closed its end") : std::string(std::strerror(errno)));
      return false;
    }
    done += static_cast<std::size_t>(n);
    {
      std::lock_guard lock(mutex_);
      queuedBytes_ -= static_cast<std::size_t>(n);
    }
    if (stalled) engine::log::info("the host reads the bridge's output again");
    stalled = false;
  }
  return true;
}

}  // namespace host::stdio
