#include "host/demo/http_server.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cctype>
#include <fstream>
#include <limits>
#include <regex>
#include <system_error>
#include <thread>

#include <sys/socket.h>

#include "engine/log.h"
#include "engine/thread_name.h"
#include "host/demo/package.h"

namespace host::demo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLoopback = "127.0.0.1";
// Bytes handed to a connection at a time.
constexpr std::size_t kChunkBytes = 16 * 1024;
// How long the constructor waits for the listening thread to be up.
constexpr auto kStartLimit = std::chrono::seconds(5);

// The routes: each pattern is matched against the whole (decoded) path, so no other character,
// no dot and no slash can get through to a file name.
const std::regex& posterRoute() {
  static const std::regex route(R"(/posters/([a-z0-9_]{1,128}\.(jpg|png)))");
  return route;
}
const std::regex& videoRoute() {
  static const std::regex route(R"(/videos/([a-z0-9_]{1,128}\.mp4))");
  return route;
}
const std::regex& packageRoute() {
  static const std::regex route(R"(/packages/([0-9]{1,12})\.pkg)");
  return route;
}

// What a path serves: its size and type, and a writer of any piece of it.
struct Resource {
  std::uint64_t size = 0;
  std::string type;
  // Writes `length` bytes (at most kChunkBytes) from `offset`, both within the content.
  std::function<bool(std::uint64_t offset, std::size_t length, httplib::DataSink& sink)> write;
};

// A file, read piece by piece, so that a range costs only its own bytes and a large file is
// never held whole.
std::optional<Resource> fileResource(const fs::path& file, std::string type) {
  std::error_code error;
  if (!fs::is_regular_file(file, error) || error) return std::nullopt;
  const auto size = fs::file_size(file, error);
  auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
  if (error || !*in) return std::nullopt;
  return Resource{size, std::move(type), [in](std::uint64_t offset, std::size_t length, httplib::DataSink& sink) {
                    std::array<char, kChunkBytes> buffer;
                    in->clear();
                    in->seekg(static_cast<std::streamoff>(offset));
                    in->read(buffer.data(), static_cast<std::streamsize>(length));
                    if (static_cast<std::size_t>(in->gcount()) != length) return false;
                    return sink.write(buffer.data(), length);
                  }};
}

std::string typeOf(const std::string& file) {
  if (file.ends_with(".png")) return "image/png";
  if (file.ends_with(".mp4")) return "video/mp4";
  return "image/jpeg";
}

// The resource at a path, or nullopt (answered 404).
std::optional<Resource> find(const ServedContent& served, const std::string& path) {
  std::smatch match;
  if (std::regex_match(path, match, posterRoute())) return fileResource(served.posters / match.str(1), typeOf(match.str(1)));
  if (std::regex_match(path, match, videoRoute())) return fileResource(served.videos / match.str(1), typeOf(match.str(1)));
  if (!std::regex_match(path, match, packageRoute())) return std::nullopt;
  const std::string appId = match.str(1);
  const auto size = served.packageSize ? served.packageSize(appId) : std::nullopt;
  if (!size || *size == 0) return std::nullopt;
  return Resource{*size, "application/octet-stream",
                  [appId](std::uint64_t offset, std::size_t length, httplib::DataSink& sink) {
                    std::array<char, kChunkBytes> buffer;
                    package::fill(appId, offset, std::span(buffer.data(), length));
                    return sink.write(buffer.data(), length);
                  }};
}

// httplib reads the Range header before any handler runs and would cut the answer to the ranges
// it read, unchecked against the content's size (an end past the file, a start past it). This
// server answers ranges itself (answerRange), so those are dropped. The request is the server's
// own object, handed to handlers as const only.
void dropLibraryRanges(const httplib::Request& req) { const_cast<httplib::Request&>(req).ranges.clear(); }

std::string unsatisfiedRange(std::uint64_t size) { return "bytes */" + std::to_string(size); }

void answer(const httplib::Request& req, httplib::Response& res, const Resource& resource) {
  dropLibraryRanges(req);
  const RangeAnswer range = answerRange(req.get_header_value("Range"), resource.size);
  res.set_header("Accept-Ranges", "bytes");
  std::uint64_t first = 0;
  std::uint64_t length = resource.size;
  switch (range.kind) {
    case RangeAnswer::Kind::unsatisfiable:
      res.status = 416;
      res.set_header("Content-Range", unsatisfiedRange(resource.size));
      return;
    case RangeAnswer::Kind::whole:
      res.status = 200;
      break;
    case RangeAnswer::Kind::part:
      res.status = 206;
      first = range.first;
      length = range.length;
      res.set_header("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(first + length - 1) + "/" +
                                          std::to_string(resource.size));
      break;
  }
  if (length == 0) {
    res.set_content("", resource.type);
    return;
  }
  res.set_content_provider(static_cast<std::size_t>(length), resource.type,
                           [write = resource.write, first](std::size_t offset, std::size_t left, httplib::DataSink& sink) {
                             return write(first + offset, std::min(left, kChunkBytes), sink);
                           });
}

// Blanks and tabs around a list element.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A byte position of decimal digits, held at the largest number past it; nullopt for an empty
// text or any other character.
std::optional<std::uint64_t> position(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    value = value > (kMost - digit) / 10 ? kMost : value * 10 + digit;
  }
  return value;
}

}  // namespace

RangeAnswer answerRange(std::string_view header, std::uint64_t size) {
  using Kind = RangeAnswer::Kind;
  constexpr RangeAnswer kWhole{};
  constexpr RangeAnswer kRefused{Kind::unsatisfiable};
  header = trimmed(header);
  if (header.empty()) return kWhole;
  constexpr std::string_view kUnit = "bytes=";
  if (header.size() < kUnit.size()) return kRefused;
  for (std::size_t i = 0; i < kUnit.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(header[i])) != kUnit[i]) return kRefused;
  }
  header.remove_prefix(kUnit.size());

  // The list's elements: empty ones (", ,") are allowed and skipped; any other must be a range.
  std::size_t count = 0;
  RangeAnswer only = kRefused;
  while (true) {
    const auto comma = header.find(',');
    const std::string_view element = trimmed(header.substr(0, comma));
    if (!element.empty()) {
      const auto dash = element.find('-');
      if (dash == std::string_view::npos) return kRefused;
      const std::string_view firstText = element.substr(0, dash);
      const std::string_view lastText = element.substr(dash + 1);
      if (firstText.empty()) {  // the last `suffix` bytes
        const auto suffix = position(lastText);
        if (!suffix) return kRefused;
        if (*suffix == 0 || size == 0) {
          only = kRefused;
        } else {
          const std::uint64_t length = std::min(*suffix, size);
          only = {Kind::part, size - length, length};
        }
      } else {
        const auto first = position(firstText);
        const auto last = lastText.empty() ? std::optional(std::numeric_limits<std::uint64_t>::max()) : position(lastText);
        if (!first || !last || *last < *first) return kRefused;
        only = *first >= size ? kRefused : RangeAnswer{Kind::part, *first, std::min(*last, size - 1) - *first + 1};
      }
      ++count;
    }
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  if (count == 0) return kRefused;
  // Several ranges would be a multipart answer, which no client of this server asks for: they
  // are answered as a server that takes one range at most does, with the whole content.
  if (count > 1) return kWhole;
  return only;
}

std::string packagePath(std::string_view appId) { return "packages/" + std::string(appId) + ".pkg"; }

namespace {
// The library's pool of threads that answer the connections, each named as the server's.
class NamedPool final : public httplib::TaskQueue {
 public:
  explicit NamedPool(std::size_t threads) : pool_(threads) {}
  void enqueue(std::function<void()> fn) override {
    pool_.enqueue([fn = std::move(fn)] {
      engine::nameThisThread("demo-server");
      fn();
    });
  }
  void shutdown() override { pool_.shutdown(); }

 private:
  httplib::ThreadPool pool_;
};
}  // namespace

struct HttpServer::Impl {
  ServedContent content;
  httplib::Server server;
  int port = 0;
  socket_t listening = -1;  // the listening socket, once made
  std::atomic<bool> ended = false;  // the listening loop has returned
  std::thread thread;
};

HttpServer::HttpServer(ServedContent content, ServerLimits limits) : impl_(std::make_unique<Impl>()) {
  impl_->content = std::move(content);
  httplib::Server& server = impl_->server;
  const std::size_t threads = std::max<std::size_t>(limits.threads, 1);
  server.new_task_queue = [threads] { return new NamedPool(threads); };
  server.set_read_timeout(limits.read);
  server.set_write_timeout(limits.write);
  server.set_keep_alive_timeout(static_cast<time_t>(limits.keepAlive.count()));
  // The library listens with a backlog of 5: a burst of connections past it waits a second or
  // more for the kernel to take them again. The listening socket is kept to lengthen its queue.
  server.set_socket_options([impl = impl_.get()](socket_t socket) {
    httplib::default_socket_options(socket);
    impl->listening = socket;
  });
  const ServedContent& served = impl_->content;

  server.Get(R"(/.*)", [&served](const httplib::Request& req, httplib::Response& res) {
    const auto resource = find(served, req.path);
    if (!resource) {
      res.status = 404;
      return;
    }
    answer(req, res, *resource);
  });
  // A Range header httplib cannot read at all is answered 416 before any handler runs: it gets
  // its Content-Range here, or 404 where the path serves nothing.
  server.set_error_handler(httplib::Server::HandlerWithResponse([&served](const httplib::Request& req, httplib::Response& res) {
    if (res.status == 416 && !res.has_header("Content-Range")) {
      dropLibraryRanges(req);
      const auto resource = find(served, req.path);
      if (resource) {
        res.set_header("Content-Range", unsatisfiedRange(resource->size));
      } else {
        res.status = 404;
      }
    }
    return httplib::Server::HandlerResponse::Unhandled;
  }));
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    if (res.status >= 400) engine::log::debug("demo server: ", req.method, " ", req.path.substr(0, 120), " answered ", res.status);
  });

  impl_->port = server.bind_to_any_port(kLoopback);
  if (impl_->port <= 0) {
    engine::log::warn("demo server: no port on ", kLoopback, ": posters, videos and downloads are not served");
    impl_->port = 0;
    return;
  }
  if (impl_->listening >= 0 && ::listen(impl_->listening, SOMAXCONN) != 0) {
    engine::log::debug("demo server: the listening queue stays at the library's length");
  }
  impl_->thread = std::thread([impl = impl_.get()] {
    engine::nameThisThread("demo-server");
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
