#pragma once
// The demo host's own web server, as a box's host has an image and download server behind it:
// the catalogue's posters and preview videos and the game packages, over HTTP on 127.0.0.1 at a
// free port, on threads of its own. Every answer supports byte ranges (Range: bytes=N-), so a
// video streams and a download resumes where it stopped; a range is checked against the file's
// size before anything is sent (answerRange below).
//
// Only these paths are served, each checked whole before anything is opened:
//   /posters/<name>.jpg|.png   a file of the catalogue's posters folder
//   /videos/<name>.mp4         a file of the catalogue's videos folder
//   /packages/<app id>.pkg     a game's package, made on the fly (package.h)
// with <name> of a-z, 0-9 and _ and the app id of digits; anything else is answered 404.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace host::demo {

struct ServedContent {
  std::filesystem::path posters;  // folder of the poster files
  std::filesystem::path videos;   // folder of the preview videos
  // The package size of a game; nullopt for a game the server does not know. Called on the
  // server's threads, so it may read only what does not change while the server runs.
  std::function<std::optional<std::uint64_t>(std::string_view appId)> packageSize;
};

// How much the server gives a connection. A connection holds one of the threads from its first
// byte to its last (keep-alive included), so the threads are many and every wait is bounded: a
// client that stops sending, stops reading or leaves a kept-alive connection idle is dropped
// after its time-out, and its thread serves the next one.
struct ServerLimits {
  std::size_t threads = 96;                        // connections served at once
  std::chrono::milliseconds read{3000};            // longest wait for a request's next bytes
  std::chrono::milliseconds write{15000};          // longest wait for a client to take bytes
  std::chrono::seconds keepAlive{3};               // longest idle time between two requests
};

// The answer to a request's Range header for content of `size` bytes.
struct RangeAnswer {
  enum class Kind {
    whole,          // 200 with all the content: no Range header, or one of several ranges
    part,           // 206 with `length` bytes from `first` (within the content, length > 0)
    unsatisfiable,  // 416 with "Content-Range: bytes */<size>"
  };
  Kind kind = Kind::whole;
  std::uint64_t first = 0;
  std::uint64_t length = 0;
};

// Reads a Range header ("bytes=first-last", "bytes=first-" or "bytes=-suffix"; `header` without
// the field's name) against content of `size` bytes. A range whose end lies past the content is
// cut at its end; one that starts at or past the end, a suffix of 0 bytes, a last byte before the
// first and anything not of that grammar cannot be met. A list of several ranges is answered with
// the whole content, as if no range had been asked. An empty header is the whole content.
RangeAnswer answerRange(std::string_view header, std::uint64_t size);

// The address of a package on the server, relative to its base: "packages/<appId>.pkg".
std::string packagePath(std::string_view appId);

class HttpServer {
 public:
  // Binds 127.0.0.1 at a free port and starts serving; when that fails (logged), running() is
  // false and nothing is served.
  explicit HttpServer(ServedContent content, ServerLimits limits = {});
  // Stops serving and joins the server's threads.
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  bool running() const;
  // The port served; 0 when not running.
  int port() const;
  // "http://127.0.0.1:<port>/": every address the server answers starts with it.
  std::string base() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host::demo
