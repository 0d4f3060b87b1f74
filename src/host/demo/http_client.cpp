/*
 * Fetches from an HTTP server on the loopback address, either a small body whole into memory or a
 * stream from a given byte on. Each call makes its own client, blocks until the response ends or
 * breaks off, and checks the status before it accepts any of the body.
 */
#include "host/demo/http_client.h"

#include <httplib.h>

#include "engine/log.h"

namespace host::demo {

namespace {

constexpr time_t kConnectSeconds = 2;
// Limits one wait for data, not the whole response, so a long download may take longer.
constexpr time_t kReadSeconds = 5;

httplib::Client clientFor(int port) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(kConnectSeconds);
  client.set_read_timeout(kReadSeconds);
  client.set_keep_alive(false);
  // A redirect therefore arrives as its own status, which both fetches reject.
  client.set_follow_location(false);
  return client;
}

}  // namespace

std::optional<std::string> fetchWhole(int port, const std::string& path, std::size_t maxBytes) {
  httplib::Client client = clientFor(port);
  std::string body;
  bool tooLarge = false;
  int status = 0;
  const auto result = client.Get(
      path,
      [&](const httplib::Response& response) {
        status = response.status;
        return status == 200;
      },
      [&](const char* data, std::size_t size) {
        // Checked before appending, so the body never exceeds the limit; exactly maxBytes still
        // passes.
        if (body.size() + size > maxBytes) {
          tooLarge = true;
          return false;
        }
        body.append(data, size);
        return true;
      });
  if (!result || status != 200 || tooLarge) {
    engine::log::debug("demo host: ", path.substr(0, 120), " not fetched (",
                       tooLarge ? "too large" : !result ? httplib::to_string(result.error()) : "status " + std::to_string(status),
                       ")");
    return std::nullopt;
  }
  return body;
}

StreamEnd fetchFrom(int port, const std::string& path, std::uint64_t from,
                    const std::function<bool(const char* data, std::size_t size)>& receive) {
  httplib::Client client = clientFor(port);
  httplib::Headers headers;
  if (from > 0) headers.emplace("Range", "bytes=" + std::to_string(from) + "-");
  // A server that ignores the range answers 200 and starts at byte 0; appending that to a partial
  // file would corrupt it, so a resumed fetch insists on 206.
  const int expected = from > 0 ? 206 : 200;
  bool unexpected = false;
  bool stopped = false;
  const auto result = client.Get(
      path, headers,
      [&](const httplib::Response& response) {
        unexpected = response.status != expected;
        return !unexpected;
      },
      [&](const char* data, std::size_t size) {
        stopped = !receive(data, size);
        return !stopped;
      });
  // Tested first, because a receiver that returns false also makes the request end with an error.
  if (stopped) return StreamEnd::stopped;
  if (!result || unexpected) {
    engine::log::debug("demo host: ", path.substr(0, 120), " from byte ", from, " broke off (",
                       unexpected ? "unexpected status" : httplib::to_string(result.error()), ")");
    return StreamEnd::failed;
  }
  return StreamEnd::complete;
}

}  // namespace host::demo
