#pragma once
// One package download of the demo host's download engine, behind an interface so that the
// engine's tests drive it without sockets or threads.
//
// The engine owns the rate limit: on every tick of its clock it allows the transfer the bytes
// that the rate gives for the time passed, and the transfer fetches no more than it was allowed.
// So the download's progress follows the engine's clock (the UI's scheduler): on the manual
// clock of the tests and the automation bridge it is exact, and the transfer's own thread only
// ever waits for the network or for more allowance.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace host::demo {

struct TransferRequest {
  std::string appId;
  std::string path;            // the package on the server, from its base: "packages/<appId>.pkg"
  std::filesystem::path file;  // the partial package, appended to
  std::uint64_t from = 0;      // bytes the file holds already: the download goes on from there
  std::uint64_t size = 0;      // the whole package
};

enum class TransferOutcome { running, complete, failed };

class Transfer {
 public:
  // Stops the transfer (joining any thread of its own); the file keeps every byte written.
  virtual ~Transfer() = default;
  // Lets the transfer fetch `bytes` more.
  virtual void allow(std::uint64_t bytes) = 0;
  // The bytes the file holds now: `from` and what was written since. Thread-safe.
  virtual std::uint64_t bytes() const = 0;
  virtual TransferOutcome outcome() const = 0;
  // Waits, at most `limit` of real time, until every byte allowed has been written or the
  // transfer has ended; used on the manual clock, so that progress is exact at each tick.
  virtual void settle(std::chrono::milliseconds limit) = 0;
};

class Transport {
 public:
  virtual ~Transport() = default;
  virtual std::unique_ptr<Transfer> start(const TransferRequest& request) = 0;
};

// Downloads over HTTP from the host's own server at 127.0.0.1:port, on one thread per transfer,
// with Range requests from the byte the file holds. Every byte is checked against the package as
// it arrives (a wrong byte fails the transfer), and a connection that breaks is opened again
// from where it stopped, a few times, before the transfer fails.
//
// A file shorter than `from` (a partial package that a restart lost, or the catalogue's paused
// game, whose first part was fetched "before the demo began") is filled up to `from` with the
// package's bytes first; a longer one is cut back to `from`.
class HttpTransport final : public Transport {
 public:
  explicit HttpTransport(int port) : port_(port) {}
  std::unique_ptr<Transfer> start(const TransferRequest& request) override;

 private:
  int port_;
};

}  // namespace host::demo
