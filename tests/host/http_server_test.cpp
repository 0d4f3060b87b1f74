// The demo host's web server and its HTTP transfers, over 127.0.0.1 for real.
#include "host/demo/http_server.h"

#include <httplib.h>
#include <sys/stat.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo_catalogue_fixture.h"
#include "host/demo/package.h"
#include "host/demo/transfer.h"
#include "support/bounded_wait.h"

namespace {

namespace package = host::demo::package;
using host::demo::HttpServer;
using host::demo::RangeAnswer;
using host::demo::ServerLimits;
using host::demo::TransferOutcome;

constexpr std::uint64_t kPackageBytes = 300'000;
// A package far larger than a socket's buffers hold, for a client that stops reading.
constexpr std::uint64_t kLargePackageBytes = 64'000'000;

std::optional<std::uint64_t> packageSizes(std::string_view appId) {
  if (appId == "611") return kPackageBytes;
  if (appId == "613") return kLargePackageBytes;
  return std::nullopt;
}

// A client on a plain socket, which sends what it is told and reads only when told.
class RawClient {
 public:
  explicit RawClient(int port, int receiveBuffer = 0) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { ::close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }
  bool send(std::string_view bytes) { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }
  // Reads until the server closes the connection (true) or nothing comes for `quiet` (false).
  bool closedByServer(std::chrono::milliseconds quiet) {
    timeval limit{static_cast<time_t>(quiet.count() / 1000), static_cast<suseconds_t>(quiet.count() % 1000 * 1000)};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char buffer[4096];
    while (true) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n == 0) return true;
      if (n < 0) return errno == ECONNRESET;
    }
  }

 private:
  int fd_;
  bool connected_ = false;
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string rather than an error, so callers check the size or compare the content.
std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HttpServerTest : public ::testing::Test {
 protected:
  host_testing::FixtureCatalogue data;
  HttpServer server{{data.path() / "posters", data.path() / "videos", packageSizes}};
  httplib::Client client{"127.0.0.1", server.port()};

  // An empty range sends no Range header at all. The result is empty when the request itself
  // failed, so tests assert it before reading the status or body.
  httplib::Result get(const std::string& path, const std::string& range = {}) {
    httplib::Headers headers;
    if (!range.empty()) headers.emplace("Range", range);
    return client.Get(path, headers);
  }
};

TEST_F(HttpServerTest, ServesOnTheLoopbackAtAFreePort) {
  ASSERT_TRUE(server.running());
  EXPECT_GT(server.port(), 0);
  EXPECT_EQ(server.base(), "http://127.0.0.1:" + std::to_string(server.port()) + "/");
  // Both servers are alive at the comparison, so the system cannot have handed the same port out
  // twice.
  HttpServer other{{}};
  EXPECT_NE(other.port(), server.port());
}

TEST_F(HttpServerTest, PostersAndVideosComeWholeOrByTheRangeAsked) {
  const std::string video = readAll(data.path() / "videos" / "clip.mp4");
  const auto whole = get("/videos/clip.mp4");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  EXPECT_EQ(whole->get_header_value("Content-Type"), "video/mp4");
  EXPECT_EQ(whole->body, video);

  // Both ends of a byte range are included: 100-199 is 100 bytes, hence substr(100, 100) below.
  const auto middle = get("/videos/clip.mp4", "bytes=100-199");
  ASSERT_TRUE(middle);
  EXPECT_EQ(middle->status, 206);
  EXPECT_EQ(middle->get_header_value("Content-Range"), "bytes 100-199/" + std::to_string(video.size()));
  EXPECT_EQ(middle->body, video.substr(100, 100));
  const auto tail = get("/videos/clip.mp4", "bytes=2990-");
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->status, 206);
  EXPECT_EQ(tail->body, video.substr(2990));

  const auto poster = get("/posters/tiny.png");
  ASSERT_TRUE(poster);
  EXPECT_EQ(poster->status, 200);
  EXPECT_EQ(poster->get_header_value("Content-Type"), "image/png");
  EXPECT_EQ(poster->body, readAll(data.path() / "posters" / "tiny.png"));
}

TEST_F(HttpServerTest, APackageIsMadeOnTheFlyAtItsSizeAndResumesFromAnyByte) {
  const auto whole = get("/packages/611.pkg");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  ASSERT_EQ(whole->body.size(), kPackageBytes);
  EXPECT_TRUE(package::matches("611", 0, whole->body));
  EXPECT_FALSE(package::matches("612", 0, whole->body));  // every game has bytes of its own

  // An open range runs to the last byte, here 300'000 - 123'457 = 176'543 bytes.
  const auto rest = get("/packages/611.pkg", "bytes=123457-");
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->status, 206);
  EXPECT_EQ(rest->body, whole->body.substr(123457));
}

TEST_F(HttpServerTest, EveryOtherPathIsAnswered404) {
  // Among these are plain and percent-encoded steps out of the folder, a name in the wrong case, a
  // file asked for under the other folder, and package ids that are unknown, not all digits or
  // very long.
  for (const char* path : {"/", "/games.json", "/posters/../games.json", "/posters/%2e%2e/games.json", "/posters/Tiny.png",
                           "/posters/tiny.gif", "/posters/sub/tiny.png", "/posters/tiny.png/", "/videos/tiny.png",
                           "/videos/missing.mp4", "/posters/missing.png", "/packages/612.pkg", "/packages/61a.pkg",
                           "/packages/1234567890123.pkg", "/packages/611.zip", "/layouts/hot.json"}) {
    SCOPED_TRACE(path);
    const auto result = get(path);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
  }
}

TEST(HttpRanges, ARangeIsCheckedAgainstTheSizeAndCutAtItsEnd) {
  using Kind = RangeAnswer::Kind;
  struct Case {
    const char* header;
    std::uint64_t size;
    Kind kind;
    std::uint64_t first = 0;
    std::uint64_t length = 0;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"", 1000, Kind::whole},
           {"bytes=0-99", 1000, Kind::part, 0, 100},
           {"bytes=0-99999999999", 1000, Kind::part, 0, 1000},
           {"bytes=0-99999999999999999999999999", 1000, Kind::part, 0, 1000},  // past 64 bits
           {"bytes=990-", 1000, Kind::part, 990, 10},
           {"bytes=999-999", 1000, Kind::part, 999, 1},
           {"bytes=-100", 1000, Kind::part, 900, 100},
           {"bytes=-5000", 1000, Kind::part, 0, 1000},
           {"BYTES=1-2", 1000, Kind::part, 1, 2},
           {"bytes= 1-2 , ", 1000, Kind::part, 1, 2},
           {"bytes=1000-", 1000, Kind::unsatisfiable},
           {"bytes=999999999-", 1000, Kind::unsatisfiable},
           {"bytes=99999999999999999999999999-", 1000, Kind::unsatisfiable},
           {"bytes=-0", 1000, Kind::unsatisfiable},
           {"bytes=5-2", 1000, Kind::unsatisfiable},
           {"bytes=0-", 0, Kind::unsatisfiable},
           {"bytes=-10", 0, Kind::unsatisfiable},
           {"bytes=100-200,300-400", 1000, Kind::whole},
           {"bytes=5000-,0-1", 1000, Kind::whole},
           {"bytes=", 1000, Kind::unsatisfiable},
           {"bytes=-", 1000, Kind::unsatisfiable},
           {"bytes=--1", 1000, Kind::unsatisfiable},
           {"bytes=1-2-3", 1000, Kind::unsatisfiable},
           {"bytes=0x10-", 1000, Kind::unsatisfiable},
           {"bytes=+1-2", 1000, Kind::unsatisfiable},
           {"bytes=0-1,garbage", 1000, Kind::unsatisfiable},
           {"pages=0-1", 1000, Kind::unsatisfiable},
           {"bytes 0-1", 1000, Kind::unsatisfiable},
           {"garbage", 1000, Kind::unsatisfiable},
       }) {
    SCOPED_TRACE(c.header);
    const RangeAnswer answer = host::demo::answerRange(c.header, c.size);
    EXPECT_EQ(answer.kind, c.kind);
    if (c.kind == Kind::part) {
      EXPECT_EQ(answer.first, c.first);
      EXPECT_EQ(answer.length, c.length);
    }
  }
}

TEST_F(HttpServerTest, RangesThatCannotBeMetAre416AndOnesPastTheEndStopAtIt) {
  const std::string video = readAll(data.path() / "videos" / "clip.mp4");
  const std::string size = std::to_string(video.size());
  struct Case {
    const char* range;
    int status;
    std::string contentRange;  // empty: none
    std::string body;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"bytes=0-99999999999", 206, "bytes 0-" + std::to_string(video.size() - 1) + "/" + size, video},
           {"bytes=3000-99999999999", 206, "bytes 3000-" + std::to_string(video.size() - 1) + "/" + size, video.substr(3000)},
           {"bytes=-15", 206, "bytes 3000-3014/" + size, "end of the clip"},
           {"bytes=999999999-", 416, "bytes */" + size, ""},
           {"bytes=3015-", 416, "bytes */" + size, ""},
           {"bytes=-0", 416, "bytes */" + size, ""},
           {"bytes=5-2", 416, "bytes */" + size, ""},
           {"bytes=garbage", 416, "bytes */" + size, ""},
           {"pages=1-2", 416, "bytes */" + size, ""},
           {"bytes=100-200,300-400", 200, "", video},
       }) {
    SCOPED_TRACE(c.range);
    const auto result = get("/videos/clip.mp4", c.range);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status);
    EXPECT_EQ(result->get_header_value("Content-Range"), c.contentRange);
    EXPECT_EQ(result->body, c.body);
  }
  // A package's range past its end is cut there too, and a path that serves nothing is 404
  // whatever its range.
  const auto package = get("/packages/611.pkg", "bytes=299990-99999999999");
  ASSERT_TRUE(package);
  EXPECT_EQ(package->status, 206);
  EXPECT_EQ(package->get_header_value("Content-Range"), "bytes 299990-299999/300000");
  EXPECT_TRUE(package::matches("611", 299'990, package->body));
  EXPECT_EQ(package->body.size(), 10u);
  for (const char* range : {"bytes=0-1", "bytes=garbage", "bytes=5-2"}) {
    SCOPED_TRACE(range);
    const auto missing = get("/videos/missing.mp4", range);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
  }
}

// A server with limits of the test's own, and a client that gives up on an answer after a second.
class HttpLimitsTest : public ::testing::Test {
 protected:
  host_testing::FixtureCatalogue data;

  std::unique_ptr<HttpServer> start(ServerLimits limits) {
    return std::make_unique<HttpServer>(host::demo::ServedContent{data.path() / "posters", data.path() / "videos", packageSizes},
                                        limits);
  }
  static bool posterComes(const HttpServer& server) {
    httplib::Client client{"127.0.0.1", server.port()};
    client.set_connection_timeout(std::chrono::seconds(1));
    client.set_read_timeout(std::chrono::seconds(1));
    const auto poster = client.Get("/posters/tiny.png");
    return poster && poster->status == 200 && !poster->body.empty();
  }
};

TEST_F(HttpLimitsTest, SixtyFourClientsHangingInTheirRequestsLeaveThreadsForAPoster) {
  const auto server = start({});  // the threads the host has, and its time-outs
  // A burst of connections is taken at once, not left to the kernel's retries a second later.
  const auto began = std::chrono::steady_clock::now();
  std::vector<std::unique_ptr<RawClient>> hanging;
  for (int i = 0; i < 64; ++i) {
    hanging.push_back(std::make_unique<RawClient>(server->port()));
    ASSERT_TRUE(hanging.back()->connected());
    ASSERT_TRUE(hanging.back()->send("GET /posters/tiny.png HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  }
  EXPECT_TRUE(posterComes(*server));
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(900));
}

TEST_F(HttpLimitsTest, AClientThatStopsSendingIsDroppedAtTheReadTimeOut) {
  const auto server = start({.threads = 2, .read = std::chrono::milliseconds(100), .keepAlive = std::chrono::seconds(0)});
  std::vector<std::unique_ptr<RawClient>> hanging;
  for (int i = 0; i < 8; ++i) {
    hanging.push_back(std::make_unique<RawClient>(server->port()));
    ASSERT_TRUE(hanging.back()->connected());
    ASSERT_TRUE(hanging.back()->send("GET /posters/tiny.png HTTP/1.1\r\n"));
  }
  // Each is answered 400 and dropped after 100 ms, two at a time: the poster waits 400 ms or so.
  EXPECT_TRUE(posterComes(*server));
  for (const auto& client : hanging) EXPECT_TRUE(client->closedByServer(std::chrono::seconds(1)));
}

TEST_F(HttpLimitsTest, AClientThatStopsReadingIsDroppedAtTheWriteTimeOut) {
  const auto server = start({.threads = 1, .write = std::chrono::milliseconds(100)});
  RawClient stalled(server->port(), /*receiveBuffer=*/4096);
  ASSERT_TRUE(stalled.connected());
  ASSERT_TRUE(stalled.send("GET /packages/613.pkg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  EXPECT_TRUE(posterComes(*server));  // on the one thread, once the stalled client is dropped
}

// A transfer of the server's package, into a scratch folder.
class HttpTransferTest : public HttpServerTest {
 protected:
  // The folder comes before file, whose path is derived from it. The server belongs to the base
  // class and so is already running when the transport asks for its port.
  testing_support::ScratchFolder folder;
  host::demo::HttpTransport transport{server.port()};
  std::filesystem::path file = folder.path() / "packages" / "611.part";

  std::unique_ptr<host::demo::Transfer> start(std::uint64_t from) {
    return transport.start({"611", host::demo::packagePath("611"), file, from, kPackageBytes});
  }
};

TEST_F(HttpTransferTest, FetchesNoMoreThanAllowedAndGoesOnFromTheByteWhereItStopped) {
  {
    // The inner scope ends this transfer before the next one opens the same file.
    const auto transfer = start(0);
    transfer->allow(100'000);
    transfer->settle(std::chrono::seconds(10));
    EXPECT_EQ(transfer->bytes(), 100'000u);
    EXPECT_EQ(transfer->outcome(), TransferOutcome::running);
  }  // paused: the transfer stops and the file keeps its bytes
  EXPECT_EQ(std::filesystem::file_size(file), 100'000u);

  // bytes() counts from the start of the package, not of this transfer: it begins at 100'000 and
  // must end at 300'000.
  const auto transfer = start(100'000);
  transfer->allow(kPackageBytes);
  ASSERT_TRUE(testing_support::waitFor([&] { return transfer->outcome() != TransferOutcome::running; }));
  EXPECT_EQ(transfer->outcome(), TransferOutcome::complete);
  EXPECT_EQ(transfer->bytes(), kPackageBytes);
  const std::string bytes = readAll(file);
  ASSERT_EQ(bytes.size(), kPackageBytes);
  EXPECT_TRUE(package::matches("611", 0, bytes));
}

TEST_F(HttpTransferTest, AFileShorterThanWhereItGoesOnIsFilledAndALongerOneCut) {
  // One length on each side of the 200'000 where the transfer goes on: an empty file has to be
  // filled up to there, one of 250'000 bytes loses its last 50'000.
  for (const std::uint64_t kept : {0u, 250'000u}) {
    SCOPED_TRACE(kept);
    std::filesystem::remove(file);
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the transfer opens it.
    std::ofstream(file, std::ios::binary) << std::string(static_cast<std::size_t>(kept), 'x');
    const auto transfer = start(200'000);
    // The allowance counts from where the transfer started: 200'000 + 10 gives 200'010. The larger
    // one further down exceeds the 100'000 bytes left, and the transfer still ends at the
    // package's size.
    transfer->allow(10);
    transfer->settle(std::chrono::seconds(10));
    EXPECT_EQ(transfer->bytes(), 200'010u);
    transfer->allow(kPackageBytes);
    ASSERT_TRUE(testing_support::waitFor([&] { return transfer->outcome() != TransferOutcome::running; }));
    const std::string bytes = readAll(file);
    ASSERT_EQ(bytes.size(), kPackageBytes);
    // A cut file keeps its own first bytes; a filled one has the package's.
    EXPECT_EQ(bytes.substr(0, 10), kept > 0 ? std::string(10, 'x') : bytes.substr(0, 10));
    // The second argument is the package offset of the first byte compared. An 'x' left over
    // between 200'000 and 250'000 would show up here.
    EXPECT_TRUE(package::matches("611", 200'000, std::string_view(bytes).substr(200'000)));
    if (kept == 0) {
      EXPECT_TRUE(package::matches("611", 0, bytes));
    }
  }
}

TEST_F(HttpTransferTest, APackageTheServerDoesNotHaveFails) {
  // The size given here does not help: the server has none for 612 and answers 404, and the body
  // of that answer must not count as package bytes.
  const auto transfer = transport.start({"612", host::demo::packagePath("612"), file, 0, kPackageBytes});
  transfer->allow(kPackageBytes);
  ASSERT_TRUE(testing_support::waitFor([&] { return transfer->outcome() != TransferOutcome::running; }));
  EXPECT_EQ(transfer->outcome(), TransferOutcome::failed);
  EXPECT_EQ(transfer->bytes(), 0u);
}

TEST(HttpTransfer, StopsAtOnceWhileWaitingForAllowanceOrForAServerThatIsGone) {
  const testing_support::ScratchFolder folder;
  host::demo::HttpTransport nowhere{1};  // nothing listens on port 1
  {
    // Without an allowance this transfer has nothing to fetch yet. The check is that its
    // destructor returns at the closing brace; if it kept waiting, the test would hang.
    const auto idle = nowhere.start({"611", "packages/611.pkg", folder.path() / "a.part", 0, 1000});
  }
  const auto transfer = nowhere.start({"611", "packages/611.pkg", folder.path() / "b.part", 0, 1000});
  // With an allowance the transfer does try to connect, and the refused connection has to end as
  // failed instead of staying at running.
  transfer->allow(1000);
  ASSERT_TRUE(testing_support::waitFor([&] { return transfer->outcome() != TransferOutcome::running; }));
  EXPECT_EQ(transfer->outcome(), TransferOutcome::failed);
}

}  // namespace

namespace {

TEST(HttpTransfer, APartialPackageIsNeverOpenedThroughALinkOrAsAFifo) {
  const testing_support::ScratchFolder folder, elsewhere;
  const std::filesystem::path victim = elsewhere.path() / "victim";
  std::ofstream(victim) << "untouched";
  const std::filesystem::path link = folder.path() / "1.part", fifo = folder.path() / "2.part";
  std::filesystem::create_symlink(victim, link);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  host::demo::HttpTransport nowhere{1};
  for (const auto& planted : {link, fifo}) {
    // Resumed from byte 10: a file that could be opened would first be filled up to there.
    const auto transfer = nowhere.start({"611", "packages/611.pkg", planted, 10, 1000});
    transfer->allow(1000);
    ASSERT_TRUE(testing_support::waitFor([&] { return transfer->outcome() != TransferOutcome::running; })) << planted;
    EXPECT_EQ(transfer->outcome(), TransferOutcome::failed) << planted;
  }
  EXPECT_EQ(readAll(victim), "untouched");
  EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
}

}  // namespace
