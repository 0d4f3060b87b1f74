#include "host/stdio/stdio_bridge.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using host::stdio::StdioBridge;

namespace {

// Records what the bridge asked of the program; delivering a message makes the UI send one.
struct FakeTarget : host::stdio::AutomationTarget {
  StdioBridge* bridge = nullptr;
  std::vector<std::string> log;
  int64_t clock = 0;
  void deliver(const shell::HostMessage& m) override {
    log.push_back("deliver " + m.action + "|" + m.key + "|" + m.data);
    bridge->send("{'action':'echo','key':'','data':''}");
  }
  int64_t advance(int64_t ms) override { return clock += ms; }
  void touch(engine::TouchPhase phase, double x, double y) override {
    log.push_back("touch " + std::to_string(static_cast<int>(phase)) + " " + std::to_string(static_cast<int>(x)) + " " +
                  std::to_string(static_cast<int>(y)));
  }
  std::string sceneJson() override { return R"({"kind":"group","children":[]})"; }
  std::string focusJson() override { return R"({"pageSelector":true})"; }
  bool screenshot(const std::string& path) override {
    log.push_back("shot " + path);
    return true;
  }
};

class StdioBridgeTest : public ::testing::Test {
 protected:
  std::ostringstream out;
  StdioBridge bridge{out};
  FakeTarget target;
  void SetUp() override { target.bridge = &bridge; }
  std::vector<std::string> run(std::initializer_list<const char*> lines) {
    for (const char* l : lines) bridge.handleLine(l, target);
    std::vector<std::string> written;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) written.push_back(l);
    return written;
  }
};

}  // namespace

TEST_F(StdioBridgeTest, MessagesAndRepliesComeOutInOrder) {
  const auto written = run({
      R"({"action":"java_app_status","key":"product_language","data":"CHN"})",
      R"({"cmd":"advance","ms":250})",
      R"({"action":"a"})",
      R"({"cmd":"dump"})",
      R"({"cmd":"screenshot","path":"/tmp/x.png"})",
  });
  EXPECT_EQ(written, (std::vector<std::string>{
                         R"({"message":"{'action':'echo','key':'','data':''}"})",
                         R"({"reply":"advance","now":250})",
                         R"({"message":"{'action':'echo','key':'','data':''}"})",
                         R"({"reply":"dump","tree":{"kind":"group","children":[]},"focus":{"pageSelector":true}})",
                         R"({"reply":"screenshot","path":"/tmp/x.png"})",
                     }));
  EXPECT_EQ(target.log[0], "deliver java_app_status|product_language|CHN");
  EXPECT_EQ(target.log[1], "deliver a||");  // a missing key or data is ""
}

TEST_F(StdioBridgeTest, LinesNotUnderstoodGiveAnErrorAndChangeNothing) {
  const char* bad[] = {
      "not json", "[1,2]", R"({"key":"k"})", R"({"action":1})", R"({"action":"a","data":{"x":1}})",
      R"({"cmd":"advance"})", R"({"cmd":"advance","ms":-5})", R"({"cmd":"advance","ms":1.5})",
      R"({"cmd":"touch","phase":"tap","x":1,"y":2})", R"({"cmd":"screenshot"})", R"({"cmd":"fly"})", R"({"cmd":7})",
  };
  for (const char* line : bad) {
    out.str("");
    bridge.handleLine(line, target);
    EXPECT_EQ(out.str().rfind("{\"error\":", 0), 0u) << line;
  }
  EXPECT_TRUE(target.log.empty());
  EXPECT_EQ(target.clock, 0);
}

TEST_F(StdioBridgeTest, TouchAndQuit) {
  bridge.handleLine(R"({"cmd":"touch","phase":"moved","x":100,"y":200.5})", target);
  EXPECT_EQ(target.log, (std::vector<std::string>{"touch 1 100 200"}));
  EXPECT_EQ(bridge.handleLine(R"({"cmd":"quit"})", target), StdioBridge::Outcome::quit);
}

TEST_F(StdioBridgeTest, ReaderQueuesLinesUntilTheInputEnds) {
  std::istringstream in("one\ntwo\n");
  bridge.startReading(in);
  EXPECT_EQ(bridge.nextLine(true), "one");
  EXPECT_EQ(bridge.nextLine(true), "two");
  EXPECT_EQ(bridge.nextLine(true), std::nullopt);
  EXPECT_TRUE(bridge.inputEnded());
}
