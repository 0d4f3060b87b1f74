#include "host/demo/http_server.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <system_error>
#include <thread>

#include "engine/log.h"
#include "host/demo/package.h"

namespace host::demo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLoopback = "127.0.0.1";
// Connections served at once: the video player, the image worker and a download, with room.
constexpr std::size_t kThreads = 6;
// Bytes handed to a connection at a time.
constexpr std::size_t kChunkBytes = 16 * 1024;
// How long the constructor waits for the listening thread to be up.
constexpr auto kStartLimit = std::chrono::seconds(5);

// The routes: each pattern is matched against the whole (decoded) path, so no other character,
// no dot and no slash can get through to a file name.
const char* const kPosterRoute = R"(/posters/([a-z0-9_]{1,128}\.(jpg|png)))";
const char* const kVideoRoute = R"(/videos/([a-z0-9_]{1,128}\.mp4))";
const char* const kPackageRoute = R"(/packages/([0-9]{1,12})\.pkg)";

// Serves a file through a provider that reads it piece by piece, so that a range costs only its
// own bytes and a large file is never held whole.
void serveFile(const fs::path& file, const std::string& type, httplib::Response& res) {
  std::error_code error;
  const bool regular = fs::is_regular_file(file, error);
  const auto size = regular ? fs::file_size(file, error) : 0;
  auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
  if (!regular || error || !*in) {
    res.status = 404;
    return;
  }
  if (size == 0) {
    res.set_content("", type);
    return;
  }
  res.set_content_provider(static_cast<std::size_t>(size), type,
                           [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             std::array<char, kChunkBytes> buffer;
                             const std::size_t n = std::min(length, buffer.size());
                             in->clear();
                             in->seekg(static_cast<std::streamoff>(offset));
                             in->read(buffer.data(), static_cast<std::streamsize>(n));
                             if (static_cast<std::size_t>(in->gcount()) != n) return false;
                             return sink.write(buffer.data(), n);
                           });
}

std::string typeOf(const std::string& file) {
  if (file.ends_with(".png")) return "image/png";
  if (file.ends_with(".mp4")) return "video/mp4";
  return "image/jpeg";
}

}  // namespace

std::string packagePath(std::string_view appId) { return "packages/" + std::string(appId) + ".pkg"; }

struct HttpServer::Impl {
  ServedContent content;
  httplib::Server server;
  int port = 0;
  std::atomic<bool> ended = false;  // the listening loop has returned
  std::thread thread;
};

HttpServer::HttpServer(ServedContent content) : impl_(std::make_unique<Impl>()) {
  impl_->content = std::move(content);
  httplib::Server& server = impl_->server;
  server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  const ServedContent& served = impl_->content;

  server.Get(kPosterRoute, [&served](const httplib::Request& req, httplib::Response& res) {
    const std::string file = req.matches[1];
    serveFile(served.posters / file, typeOf(file), res);
  });
  server.Get(kVideoRoute, [&served](const httplib::Request& req, httplib::Response& res) {
    const std::string file = req.matches[1];
    serveFile(served.videos / file, typeOf(file), res);
  });
  server.Get(kPackageRoute, [&served](const httplib::Request& req, httplib::Response& res) {
    const std::string appId = req.matches[1];
    const auto size = served.packageSize ? served.packageSize(appId) : std::nullopt;
    if (!size || *size == 0) {
      res.status = 404;
      return;
    }
    res.set_content_provider(static_cast<std::size_t>(*size), "application/octet-stream",
                             [appId](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               std::array<char, kChunkBytes> buffer;
                               const std::size_t n = std::min(length, buffer.size());
                               package::fill(appId, offset, std::span(buffer.data(), n));
                               return sink.write(buffer.data(), n);
                             });
  });
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    if (res.status >= 400) engine::log::debug("demo server: ", req.method, " ", req.path.substr(0, 120), " answered ", res.status);
  });

  impl_->port = server.bind_to_any_port(kLoopback);
  if (impl_->port <= 0) {
    engine::log::warn("demo server: no port on ", kLoopback, ": posters, videos and downloads are not served");
    impl_->port = 0;
    return;
  }
  impl_->thread = std::thread([impl = impl_.get()] {
    impl->server.listen_after_bind();
    impl->ended = true;
  });
  // stop() before the listening loop is up would be lost, so the server is only handed out running.
  const auto until = std::chrono::steady_clock::now() + kStartLimit;
  while (!server.is_running() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  engine::log::info("demo server: ", base());
}

HttpServer::~HttpServer() {
  if (!impl_->thread.joinable()) return;
  // stop() acts only on a running loop, and the loop may still be starting (the constructor's
  // wait ran out): stop until it has ended.
  while (!impl_->ended) {
    impl_->server.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  impl_->thread.join();
}

bool HttpServer::running() const { return impl_->port != 0; }

int HttpServer::port() const { return impl_->port; }

std::string HttpServer::base() const {
  return running() ? "http://" + std::string(kLoopback) + ":" + std::to_string(impl_->port) + "/" : std::string();
}

}  // namespace host::demo
