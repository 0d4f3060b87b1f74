// The demo host's web server and its HTTP transfers, over 127.0.0.1 for real.
#include "host/demo/http_server.h"

#include <httplib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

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
using host::demo::TransferOutcome;

constexpr std::uint64_t kPackageBytes = 300'000;

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HttpServerTest : public ::testing::Test {
 protected:
  host_testing::FixtureCatalogue data;
  HttpServer server{{data.path() / "posters", data.path() / "videos", [](std::string_view appId) -> std::optional<std::uint64_t> {
                       if (appId == "611") return kPackageBytes;
                       return std::nullopt;
                     }}};
  httplib::Client client{"127.0.0.1", server.port()};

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

  const auto rest = get("/packages/611.pkg", "bytes=123457-");
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->status, 206);
  EXPECT_EQ(rest->body, whole->body.substr(123457));
}

TEST_F(HttpServerTest, EveryOtherPathIsAnswered404) {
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

// A transfer of the server's package, into a scratch folder.
class HttpTransferTest : public HttpServerTest {
 protected:
  testing_support::ScratchFolder folder;
  host::demo::HttpTransport transport{server.port()};
  std::filesystem::path file = folder.path() / "packages" / "611.part";

  std::unique_ptr<host::demo::Transfer> start(std::uint64_t from) {
    return transport.start({"611", host::demo::packagePath("611"), file, from, kPackageBytes});
  }
};

TEST_F(HttpTransferTest, FetchesNoMoreThanAllowedAndGoesOnFromTheByteWhereItStopped) {
  {
    const auto transfer = start(0);
    transfer->allow(100'000);
    transfer->settle(std::chrono::seconds(10));
    EXPECT_EQ(transfer->bytes(), 100'000u);
    EXPECT_EQ(transfer->outcome(), TransferOutcome::running);
  }  // paused: the transfer stops and the file keeps its bytes
  EXPECT_EQ(std::filesystem::file_size(file), 100'000u);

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
  for (const std::uint64_t kept : {0u, 250'000u}) {
    SCOPED_TRACE(kept);
    std::filesystem::remove(file);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(static_cast<std::size_t>(kept), 'x');
    const auto transfer = start(200'000);
    transfer->allow(10);
    transfer->settle(std::chrono::seconds(10));
    EXPECT_EQ(transfer->bytes(), 200'010u);
    transfer->allow(kPackageBytes);
    ASSERT_TRUE(testing_support::waitFor([&] { return transfer->outcome() != TransferOutcome::running; }));
    const std::string bytes = readAll(file);
    ASSERT_EQ(bytes.size(), kPackageBytes);
    // A cut file keeps its own first bytes; a filled one has the package's.
    EXPECT_EQ(bytes.substr(0, 10), kept > 0 ? std::string(10, 'x') : bytes.substr(0, 10));
    EXPECT_TRUE(package::matches("611", 200'000, std::string_view(bytes).substr(200'000)));
    if (kept == 0) {
      EXPECT_TRUE(package::matches("611", 0, bytes));
    }
  }
}

TEST_F(HttpTransferTest, APackageTheServerDoesNotHaveFails) {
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
    const auto idle = nowhere.start({"611", "packages/611.pkg", folder.path() / "a.part", 0, 1000});
  }
  const auto transfer = nowhere.start({"611", "packages/611.pkg", folder.path() / "b.part", 0, 1000});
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
