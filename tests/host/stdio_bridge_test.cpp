#include "host/stdio/stdio_bridge.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "host/stdio/line_reader.h"
#include "host/stdio/line_writer.h"

using host::stdio::InputLine;
using host::stdio::LineReader;
using host::stdio::LineSplitter;
using host::stdio::StdioBridge;

namespace {

// Records what the bridge asked of the program; delivering a message makes the UI send one.
struct FakeTarget : host::stdio::AutomationTarget {
  StdioBridge* bridge = nullptr;
  std::vector<std::string> log;
  int64_t clock = 0;
  void deliver(const protocol::HostMessage& m) override {
    log.push_back("deliver " + m.action + "|" + m.key + "|" + m.data);
    bridge->send("{'action':'echo','key':'','data':''}");
  }
  int64_t advance(int64_t ms) override { return clock += ms; }
  // Two frames: one halfway that drew, one at the end that drew nothing.
  int64_t advanceDrawing(int64_t ms, std::vector<host::stdio::FrameTime>& frames) override {
    frames.push_back({clock + ms / 2, 4.0004, true});
    frames.push_back({clock + ms, 0.25, false});
    return clock += ms;
  }
  void touch(engine::TouchPhase phase, double x, double y) override {
    log.push_back("touch " + std::to_string(static_cast<int>(phase)) + " " + std::to_string(static_cast<int>(x)) + " " +
                  std::to_string(static_cast<int>(y)));
  }
  void key(int androidCode) override { log.push_back("key " + std::to_string(androidCode)); }
  std::string sceneJson() override { return R"({"kind":"group","children":[]})"; }
  std::string focusJson() override { return R"({"pageSelector":true})"; }
  bool screenshot(const std::string& path, std::string& why) override {
    log.push_back("shot " + path);
    if (path != "/dev/full") return true;
    why = "No space left on device";  // as when the disk is full
    return false;
  }
};

class StdioBridgeTest : public ::testing::Test {
 protected:
  std::ostringstream out;
  StdioBridge bridge{out};
  FakeTarget target;
  void SetUp() override { target.bridge = &bridge; }
  std::vector<std::string> run(std::initializer_list<std::string_view> lines) {
    for (std::string_view l : lines) bridge.handleLine(l, target);
    std::vector<std::string> written;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) written.push_back(l);
    return written;
  }
};

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

TEST_F(StdioBridgeTest, MessagesAndRepliesComeOutInOrder) {
  const auto written = run({
      R"({"action":"java_app_status","key":"product_language","data":"CHN"})",
      R"({"cmd":"advance","ms":250})",
      R"({"action":"a"})",
      R"({"cmd":"dump"})",
      R"({"cmd":"screenshot","path":"/tmp/x.png"})",
      R"({"cmd":"advance","ms":86400000})",  // a day is the most one advance may ask for
  });
  EXPECT_EQ(written, (std::vector<std::string>{
                         R"({"message":"{'action':'echo','key':'','data':''}"})",
                         R"({"reply":"advance","now":250})",
                         R"({"message":"{'action':'echo','key':'','data':''}"})",
                         R"({"reply":"dump","tree":{"kind":"group","children":[]},"focus":{"pageSelector":true}})",
                         R"({"reply":"screenshot","path":"/tmp/x.png"})",
                         R"({"reply":"advance","now":86400250})",
                     }));
  EXPECT_EQ(target.log[0], "deliver java_app_status|product_language|CHN");
  EXPECT_EQ(target.log[1], "deliver a||");  // a missing key or data is ""
}

TEST_F(StdioBridgeTest, LinesNotUnderstoodGiveAnErrorAndChangeNothing) {
  const std::string bad[] = {
      "not json", "[1,2]", R"({"key":"k"})", R"({"action":1})", R"({"action":"a","data":{"x":1}})",
      R"({"cmd":"advance"})", R"({"cmd":"advance","ms":-5})", R"({"cmd":"advance","ms":1.5})",
      R"({"cmd":"advance","ms":86400001})",             // more than a day
      R"({"cmd":"advance","ms":9223372036854775807})",  // would overflow the clock
      R"({"cmd":"advance","ms":18446744073709551615})",
      R"({"cmd":"advance","ms":100,"frames":1})", R"({"cmd":"advance","ms":100,"frames":"yes"})",
      R"({"cmd":"advance","ms":60001,"frames":true})",  // more than a minute of drawn frames
      R"({"cmd":"touch","phase":"tap","x":1,"y":2})", R"({"cmd":"screenshot"})", R"({"cmd":"fly"})", R"({"cmd":7})",
      R"({"cmd":"key"})", R"({"cmd":"key","key":"jump"})", R"({"cmd":"key","key":4})",
      R"({"cmd":"screenshot","path":"/tmp/a\u0000.png"})",  // the file would be /tmp/a
      std::string(R"({"cmd":"dump"})") + '\0',              // a raw NUL anywhere refuses the line
      std::string(R"({"action":"a","data":"x)") + '\0' + R"(y"})",
      R"({"cmd":"advance","ms":1,"deep":)" + nested(64) + "}",  // deeper than host payloads may be
      R"({"action":"a","data":"x","deep":)" + nested(70) + "}",
      std::string(host::stdio::kMaxLineBytes + 1, ' ') + R"({"cmd":"dump"})",
  };
  for (const std::string& line : bad) {
    out.str("");
    bridge.handleLine(line, target);
    const std::string written = out.str();
    EXPECT_EQ(written.rfind("{\"error\":", 0), 0u) << line.substr(0, 80);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << line.substr(0, 80);
  }
  EXPECT_TRUE(target.log.empty());
  EXPECT_EQ(target.clock, 0);
  out.str("");
  bridge.handleLine(R"({"cmd":"advance","ms":1,"deep":)" + nested(63) + "}", target);  // within the limit
  EXPECT_EQ(out.str(), "{\"reply\":\"advance\",\"now\":1}\n");
}

TEST_F(StdioBridgeTest, AnAdvanceThatDrawsItsFramesReportsEachFramesTime) {
  EXPECT_EQ(run({
                R"({"cmd":"advance","ms":100,"frames":true})",
                R"({"cmd":"advance","ms":60000,"frames":true})",
                R"({"cmd":"advance","ms":20,"frames":false})",
            }),
            (std::vector<std::string>{
                R"({"reply":"advance","now":100,"frames":[{"at":50,"ms":4.0,"drawn":true},{"at":100,"ms":0.25,"drawn":false}]})",
                R"({"reply":"advance","now":60100,"frames":[{"at":30100,"ms":4.0,"drawn":true},{"at":60100,"ms":0.25,"drawn":false}]})",
                R"({"reply":"advance","now":60120})",
            }));
}

TEST_F(StdioBridgeTest, AScreenshotThatCouldNotBeWrittenIsAnError) {
  EXPECT_EQ(run({R"({"cmd":"screenshot","path":"/dev/full"})"}),
            std::vector<std::string>{R"({"error":"screenshot failed: /dev/full: No space left on device"})"});
}

TEST_F(StdioBridgeTest, TouchKeysAndQuit) {
  bridge.handleLine(R"({"cmd":"touch","phase":"moved","x":100,"y":200.5})", target);
  const std::pair<const char*, int> keys[] = {{"up", 19},      {"down", 20},     {"left", 21},     {"right", 22},
                                              {"enter", 66},   {"back", 4},      {"button_a", 96}, {"button_b", 97},
                                              {"button_x", 99}, {"button_y", 100}};
  std::vector<std::string> expected{"touch 1 100 200"};
  for (const auto& [name, code] : keys) {
    bridge.handleLine(std::string(R"({"cmd":"key","key":")") + name + "\"}", target);
    expected.push_back("key " + std::to_string(code));
  }
  EXPECT_EQ(target.log, expected);
  EXPECT_TRUE(out.str().empty());  // touches and keys have no reply
  EXPECT_EQ(bridge.handleLine(R"({"cmd":"quit"})", target), StdioBridge::Outcome::quit);
}

TEST_F(StdioBridgeTest, OutputLinesCannotBeSplitByTheTextsTheyCarry) {
  bridge.send("{'data':'a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\x7F" "d\n'}");
  const std::string line = out.str();
  EXPECT_EQ(line, "{\"message\":\"{'data':'a\\u2028b\\u2029c\\u007fd\\n'}\"}\n");
}

TEST(LineSplitter, CutsChunksIntoLinesAndRefusesALongLineAsSoonAsItPassesTheLimit) {
  LineSplitter splitter(8);
  EXPECT_EQ(splitter.feed("one\ntw"), (std::vector<InputLine>{{"one", false}}));
  EXPECT_EQ(splitter.feed("o\n\nexactly8\n"), (std::vector<InputLine>{{"two", false}, {"", false}, {"exactly8", false}}));
  // A line of nine bytes and more is refused when its ninth byte arrives, not at its end.
  EXPECT_EQ(splitter.feed("12345"), std::vector<InputLine>{});
  EXPECT_EQ(splitter.feed("6789"), (std::vector<InputLine>{{"", true}}));
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(splitter.feed(std::string(4096, 'x')), std::vector<InputLine>{});
    ASSERT_EQ(splitter.buffered(), 0u);  // the rest of it is dropped as it comes
  }
  EXPECT_EQ(splitter.feed("x\nafter\nlast"), (std::vector<InputLine>{{"after", false}}));
  EXPECT_EQ(splitter.finish(), (InputLine{"last", false}));  // input that ends without a newline
  EXPECT_EQ(splitter.finish(), std::nullopt);
  EXPECT_EQ(splitter.feed("1234567890"), (std::vector<InputLine>{{"", true}}));
  EXPECT_EQ(splitter.finish(), std::nullopt);  // a refused line is refused once
}

TEST_F(StdioBridgeTest, ALineRefusedByTheReaderGetsItsErrorOnly) {
  EXPECT_EQ(bridge.handle({"", true}, target), StdioBridge::Outcome::handled);
  EXPECT_EQ(out.str().rfind("{\"error\":\"line too long", 0), 0u);
  EXPECT_TRUE(target.log.empty());
}

// A pipe standing for the host's end of stdin.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    for (int fd : fds) {
      if (fd >= 0) ::close(fd);
    }
  }
  void write(std::string_view text) { ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size())); }
  void closeWriter() {
    ::close(fds[1]);
    fds[1] = -1;
  }
};

TEST(LineReader, QueuesLinesUntilTheInputEnds) {
  Pipe pipe;
  LineReader reader;
  reader.start(pipe.fds[0]);
  pipe.write("one\ntwo\nthree");
  pipe.closeWriter();
  EXPECT_EQ(reader.next(true), (InputLine{"one", false}));
  EXPECT_EQ(reader.next(true), (InputLine{"two", false}));
  EXPECT_EQ(reader.next(true), (InputLine{"three", false}));
  EXPECT_EQ(reader.next(true), std::nullopt);
  EXPECT_TRUE(reader.ended());
}

TEST(LineReader, EndsWithItsOwnerWhileTheHostStillWrites) {
  // The host keeps its end open and writes after the program quit: the reader's thread must be
  // gone by then, or it would write into freed memory (the sanitizer build catches that).
  Pipe pipe;
  {
    StdioBridge bridge(std::cout);
    bridge.startReading(pipe.fds[0]);
    pipe.write("{\"cmd\":\"quit\"}\n");
    EXPECT_EQ(bridge.nextLine(true), (InputLine{"{\"cmd\":\"quit\"}", false}));
  }
  pipe.write("{\"cmd\":\"dump\"}\n{\"cmd\":\"dump\"}\n");

  // Also while it waits for room: a host writing faster than the UI takes its lines.
  {
    LineReader reader(64, 16);
    reader.start(pipe.fds[0]);
    for (int i = 0; i < 8; ++i) pipe.write("0123456789\n");
    EXPECT_EQ(reader.next(true), (InputLine{"{\"cmd\":\"dump\"}", false}));
  }
  pipe.write("more\n");
}

namespace {

// Lines for the bridge's reader, all in the pipe before it starts, so that its first read takes
// them all: once one line can be taken, every one is waiting.
void queueLines(Pipe& pipe, StdioBridge& bridge, int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += R"({"action":"flood","key":")" + std::to_string(i) + "\"}\n";
  pipe.write(lines);
  pipe.closeWriter();
  bridge.startReading(pipe.fds[0]);
}

// Runs work on a thread of its own and says whether it was done within a generous limit. If
// not, unblock (say, reading the pipe it writes to) runs until it is, so that the test fails
// rather than hangs.
template <class Work, class Unblock>
bool doneInTime(Work work, Unblock unblock) {
  std::promise<void> finished;
  auto done = finished.get_future();
  std::thread worker([&] {
    work();
    finished.set_value();
  });
  const bool inTime = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) unblock();
  worker.join();
  return inTime;
}

}  // namespace

TEST_F(StdioBridgeTest, AFloodOfLinesIsHandedOverInBatchesThatKeepToEachPassesBudget) {
  struct Case {
    host::stdio::PassBudget budget;
    double msPerLine;  // what each line's message costs on the fake clock
    std::vector<std::size_t> batches;
  };
  const std::vector<std::size_t> eights(12, 8);
  std::vector<std::size_t> byTime = eights;
  byTime.push_back(4);
  const Case cases[] = {
      {{.items = 64, .ms = 8}, 1, byTime},                           // the time runs out first
      {{.items = 64, .ms = 8}, 0, {64, 36}},                          // the count does
      {{.items = 64, .ms = 8}, 30, std::vector<std::size_t>(100, 1)},  // a slow line still goes
  };
  for (const Case& c : cases) {
    Pipe pipe;
    StdioBridge flooded(out);
    double now = 0;
    struct Costly : FakeTarget {
      double* now;
      double ms;
      void deliver(const protocol::HostMessage& m) override {
        FakeTarget::deliver(m);
        *now += ms;
      }
    } costly;
    costly.bridge = &flooded;
    costly.now = &now;
    costly.ms = c.msPerLine;
    queueLines(pipe, flooded, 101);
    ASSERT_TRUE(flooded.nextLine(true));  // the first line: now all are waiting
    std::vector<std::size_t> batches;
    for (StdioBridge::Pumped pumped{.more = true}; pumped.more;) {
      const std::size_t before = costly.log.size();
      pumped = flooded.pump(costly, c.budget, [&] { return now; });
      batches.push_back(costly.log.size() - before);
    }
    EXPECT_EQ(batches, c.batches) << c.msPerLine;
    ASSERT_EQ(costly.log.size(), 100u);
    for (std::size_t i = 0; i < costly.log.size(); ++i) EXPECT_EQ(costly.log[i], "deliver flood|" + std::to_string(i + 1) + "|");
    EXPECT_EQ(flooded.nextLine(true), std::nullopt);  // every line was taken
  }
}

TEST_F(StdioBridgeTest, AQuitEndsThePumpWithTheLinesAfterItLeft) {
  Pipe pipe;
  pipe.write("{\"action\":\"a\"}\n{\"action\":\"b\"}\n{\"cmd\":\"quit\"}\n{\"action\":\"c\"}\n");
  pipe.closeWriter();
  bridge.startReading(pipe.fds[0]);
  ASSERT_TRUE(bridge.nextLine(true));
  const auto pumped = bridge.pump(target, {}, [] { return 0.0; });
  EXPECT_EQ(pumped.outcome, StdioBridge::Outcome::quit);
  EXPECT_EQ(target.log, std::vector<std::string>{"deliver b||"});
}

TEST(StdioBridgeOutput, AHostThatStopsReadingNeverHoldsUpTheUi) {
  // A dump bigger than the pipe holds: written straight away, the first one would wait for a
  // reader that never comes.
  Pipe pipe;
  struct BigDump : FakeTarget {
    std::string sceneJson() override { return "\"" + std::string(100 * 1024, 'x') + "\""; }
  } target;
  const auto level = engine::log::level();
  engine::log::setLevel(engine::log::Level::info);
  testing::internal::CaptureStderr();
  bool failedEarly = true, failedLate = false;
  const bool inTime = doneInTime(
      [&] {
        StdioBridge bridge(pipe.fds[1], {.maxQueuedBytes = 1024 * 1024, .stallMs = 20, .closeGraceMs = 20});
        target.bridge = &bridge;
        for (int i = 0; i < 5; ++i) bridge.handleLine(R"({"cmd":"dump"})", target);
        failedEarly = bridge.outputFailed();  // half a megabyte waits: room for more
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // several times the stall
        for (int i = 0; i < 20; ++i) bridge.handleLine(R"({"cmd":"dump"})", target);
        failedLate = bridge.outputFailed();  // the queue's megabyte is full
      },
      [&] {
        char buffer[65536];
        (void)::read(pipe.fds[0], buffer, sizeof buffer);
      });
  const std::string log = testing::internal::GetCapturedStderr();
  engine::log::setLevel(level);
  EXPECT_TRUE(inTime) << "the UI thread waited for the host";
  EXPECT_FALSE(failedEarly);
  EXPECT_TRUE(failedLate);
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (auto at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("has not read the bridge's output for"), 1u) << log;  // once, however long it lasts
  EXPECT_EQ(count("the output stops here"), 1u) << log;
}

TEST(StdioBridgeOutput, AHostThatReadsAfterAPauseGetsEveryLineInOrderAndAHostThatClosesFailsIt) {
  Pipe pipe;
  std::string expected;
  {
    host::stdio::LineWriter writer(pipe.fds[1]);
    for (int i = 0; i < 2000; ++i) {
      const std::string line = std::string(100, 'a' + i % 26) + std::to_string(i) + "\n";
      ASSERT_TRUE(writer.write(line));  // 200 kB: more than the pipe holds
      expected += line;
    }
    std::string got;
    char buffer[65536];
    while (got.size() < expected.size()) {
      const ssize_t n = ::read(pipe.fds[0], buffer, sizeof buffer);
      ASSERT_GT(n, 0);
      got.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(writer.failed());

    // The host closes its end: the output fails (the program is not killed by SIGPIPE).
    ::close(pipe.fds[0]);
    pipe.fds[0] = -1;
    writer.write("after\n");
    for (int i = 0; i < 5000 && !writer.failed(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(writer.failed());
    EXPECT_FALSE(writer.write("more\n"));
  }
}
