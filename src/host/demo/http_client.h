#pragma once
// Fetching from the demo host's own server (http_server.h), as a box's host fetches from its
// image and download servers. Only 127.0.0.1 is ever spoken to: callers give the port of their
// own server and a path they have checked. Blocking: called on worker threads only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace host::demo {

// The body of GET `path`, when the server answered 200 with at most maxBytes; nullopt (logged at
// debug level) otherwise.
std::optional<std::string> fetchWhole(int port, const std::string& path, std::size_t maxBytes);

enum class StreamEnd {
  complete,  // the body ended
  stopped,   // `receive` returned false
  failed,    // no answer, an unexpected status, or the connection broke
};

// GET `path` from byte `from` on (a Range request unless from is 0), handing each piece of the
// body to `receive` as it arrives; a server that ignores the range is refused. Connecting and
// reading give up after a few seconds of silence.
StreamEnd fetchFrom(int port, const std::string& path, std::uint64_t from,
                    const std::function<bool(const char* data, std::size_t size)>& receive);

}  // namespace host::demo
