#pragma once
// The demo host's own web server, as a box's host has an image and download server behind it:
// the catalogue's posters and preview videos and the game packages, over HTTP on 127.0.0.1 at a
// free port, on threads of its own. Every answer supports byte ranges (Range: bytes=N-), so a
// video streams and a download resumes where it stopped.
//
// Only these paths are served, each checked whole before anything is opened:
//   /posters/<name>.jpg|.png   a file of the catalogue's posters folder
//   /videos/<name>.mp4         a file of the catalogue's videos folder
//   /packages/<app id>.pkg     a game's package, made on the fly (package.h)
// with <name> of a-z, 0-9 and _ and the app id of digits; anything else is answered 404.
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

// The address of a package on the server, relative to its base: "packages/<appId>.pkg".
std::string packagePath(std::string_view appId);

class HttpServer {
 public:
  // Binds 127.0.0.1 at a free port and starts serving; when that fails (logged), running() is
  // false and nothing is served.
  explicit HttpServer(ServedContent content);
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
