#include "host/demo/transfer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

#include "engine/log.h"
#include "engine/safe_file.h"
#include "engine/thread_name.h"
#include "host/demo/http_client.h"
#include "host/demo/package.h"

namespace host::demo {

namespace fs = std::filesystem;

namespace {

// Connections opened again after a break, in a row without progress, before the transfer fails.
constexpr int kMaxRetries = 3;
constexpr auto kRetryPause = std::chrono::milliseconds(200);

// Opens the partial package and makes it hold exactly `from` bytes of the package: cut back, or
// filled up with its bytes. Never through a link, never a FIFO: only a regular file of its own.
bool prepareFile(const TransferRequest& request, engine::safe_file::AppendFile& out) {
  std::error_code error;
  fs::create_directories(request.file.parent_path(), error);
  if (const auto opened = engine::safe_file::openForAppend(request.file, out); !opened) {
    engine::log::warn("demo download: ", request.appId, ": ", opened.error);
    return false;
  }
  const std::optional<std::uint64_t> length = out.size();
  if (!length) return false;
  if (*length > request.from) return out.truncate(request.from).ok();
  std::array<char, 16 * 1024> buffer;
  for (std::uint64_t at = *length; at < request.from;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), request.from - at));
    package::fill(request.appId, at, std::span(buffer.data(), n));
    if (const auto written = out.append(std::span<const char>(buffer.data(), n)); !written) {
      engine::log::warn("demo download: ", request.appId, ": ", written.error);
      return false;
    }
    at += n;
  }
  return true;
}

class HttpTransfer final : public Transfer {
 public:
  HttpTransfer(int port, TransferRequest request) : port_(port), request_(std::move(request)), bytes_(request_.from) {
    thread_ = std::thread([this] {
      engine::nameThisThread("demo-download");
      run();
    });
  }
  ~HttpTransfer() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  void allow(std::uint64_t bytes) override {
    {
      std::lock_guard lock(mutex_);
      allowance_ += bytes;
    }
    changed_.notify_all();
  }
  std::uint64_t bytes() const override { return bytes_.load(); }
  TransferOutcome outcome() const override { return outcome_.load(); }
  void settle(std::chrono::milliseconds limit) override {
    std::unique_lock lock(mutex_);
    // With every byte there, the outcome is what is waited for, so that it is known at this tick.
    changed_.wait_for(lock, limit, [this] {
      return outcome_.load() != TransferOutcome::running || (allowance_ == 0 && bytes_.load() < request_.size);
    });
  }

 private:
  void finish(TransferOutcome outcome) {
    {
      std::lock_guard lock(mutex_);
      outcome_ = outcome;
    }
    changed_.notify_all();
  }

  // Writes what arrived, as far as the allowance goes, waiting for more allowance as needed.
  // False stops the connection: asked to stop, a wrong byte, or more bytes than the package has.
  bool receive(engine::safe_file::AppendFile& out, const char* data, std::size_t size) {
    while (size > 0) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stop_ || allowance_ > 0; });
      if (stop_) return false;
      const std::uint64_t at = bytes_.load();
      const auto take = static_cast<std::size_t>(std::min<std::uint64_t>({size, allowance_, request_.size - at}));
      if (take == 0) {
        engine::log::debug("demo download: ", request_.appId, ": more bytes than the package has");
        corrupt_ = true;
        return false;
      }
      if (!package::matches(request_.appId, at, std::span(data, take))) {
        engine::log::debug("demo download: ", request_.appId, ": wrong bytes at ", at);
        corrupt_ = true;
        return false;
      }
      if (const auto written = out.append(std::span<const char>(data, take)); !written) {
        engine::log::warn("demo download: ", request_.appId, ": ", written.error);
        corrupt_ = true;
        return false;
      }
      allowance_ -= take;
      bytes_ = at + take;
      data += take;
      size -= take;
      lock.unlock();
      changed_.notify_all();
    }
    return true;
  }

  void run() {
    engine::safe_file::AppendFile out;
    if (!prepareFile(request_, out)) {
      engine::log::debug("demo download: ", request_.appId, ": the partial package could not be prepared");
      finish(TransferOutcome::failed);
      return;
    }
    int failures = 0;
    while (bytes_.load() < request_.size) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stop_ || allowance_ > 0; });
        if (stop_) return;
      }
      const std::uint64_t before = bytes_.load();
      const StreamEnd end = fetchFrom(port_, "/" + request_.path, before,
                                      [&](const char* data, std::size_t size) { return receive(out, data, size); });
      if (corrupt_) break;
      {
        std::lock_guard lock(mutex_);
        if (stop_) return;
      }
      if (end == StreamEnd::complete && bytes_.load() >= request_.size) break;
      // The connection broke (or ended early): again from the byte reached, a few times.
      failures = bytes_.load() > before ? 1 : failures + 1;
      if (failures > kMaxRetries) break;
      std::unique_lock lock(mutex_);
      if (changed_.wait_for(lock, kRetryPause, [this] { return stop_; })) return;
    }
    finish(bytes_.load() >= request_.size && !corrupt_ ? TransferOutcome::complete : TransferOutcome::failed);
  }

  const int port_;
  const TransferRequest request_;
  std::atomic<std::uint64_t> bytes_;
  std::atomic<TransferOutcome> outcome_ = TransferOutcome::running;
  bool corrupt_ = false;  // touched by the transfer's thread only
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t allowance_ = 0;  // under mutex_
  bool stop_ = false;            // under mutex_
  std::thread thread_;           // last: started once everything it uses is made
};

}  // namespace

std::unique_ptr<Transfer> HttpTransport::start(const TransferRequest& request) {
  return std::make_unique<HttpTransfer>(port_, request);
}

}  // namespace host::demo
