// The table of host messages: a message is decoded once for all its typed receivers, a dropped
// subscription ends delivery (also inside a delivery that is running), a payload that does not
// decode reaches no typed receiver, and raw receivers get the text of messages not decoded.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/inbound.h"
#include "shell/host_router.h"

namespace {

using shell::HostRouter;
using Calls = std::vector<std::string>;

// A message whose data is a decimal number, counting its decodes.
struct Number {
  using Record = int;
  static constexpr std::string_view action = "test_action";
  static constexpr std::string_view key = "number";
  static inline int decodes = 0;
  static std::optional<int> decode(std::string_view data) {
    ++decodes;
    if (data.empty() || data.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return std::stoi(std::string(data));
  }
};

// Another message type under the same (action, key): it would decode the data a second way.
struct SameKeyOtherType {
  using Record = std::string;
  static constexpr std::string_view action = Number::action;
  static constexpr std::string_view key = Number::key;
  static std::optional<std::string> decode(std::string_view data) { return std::string(data); }
};

class HostRouterTest : public testing::Test {
 protected:
  void SetUp() override { Number::decodes = 0; }
  void send(std::string_view action, std::string_view key, std::string_view data) {
    router.dispatch({std::string(action), std::string(key), std::string(data)});
  }
  void sendNumber(std::string_view data) { send(Number::action, Number::key, data); }
  engine::Subscription record(std::string name, HostRouter::Order order = HostRouter::Order::last) {
    return router.onMessage<Number>([this, name](int n) { calls.push_back(name + " " + std::to_string(n)); }, order);
  }

  HostRouter router;
  Calls calls;
};

TEST_F(HostRouterTest, OneMessageIsDecodedOnceForEveryReceiverInOrder) {
  const auto a = record("a");
  const auto b = record("b");
  const auto first = record("first", HostRouter::Order::first);
  sendNumber("42");
  EXPECT_EQ(calls, (Calls{"first 42", "a 42", "b 42"}));
  EXPECT_EQ(Number::decodes, 1);
  EXPECT_EQ(router.decodeCount(), 1u);
}

TEST_F(HostRouterTest, ADroppedSubscriptionEndsDeliveryAlsoDuringOne) {
  auto a = record("a");
  std::optional<engine::Subscription> b = record("b");
  sendNumber("1");
  b.reset();
  sendNumber("2");
  EXPECT_EQ(calls, (Calls{"a 1", "b 1", "a 2"}));

  // A receiver that cancels a later one in the same delivery: the later one is not called.
  calls.clear();
  engine::Subscription c;
  auto canceller = router.onMessage<Number>([&](int) {
    calls.push_back("cancels c");
    c.cancel();
  });
  c = record("c");
  sendNumber("3");
  EXPECT_EQ(calls, (Calls{"a 3", "cancels c"}));

  // With no receiver left, a message is not decoded at all.
  a.cancel();
  canceller.cancel();
  const int decodes = Number::decodes;
  sendNumber("4");
  EXPECT_EQ(Number::decodes, decodes);
}

TEST_F(HostRouterTest, APayloadThatDoesNotDecodeReachesNoTypedReceiver) {
  const auto a = record("a");
  const auto b = record("b");
  const auto raw = router.onRaw(Number::action, Number::key, [this](const std::string& data) { calls.push_back("raw " + data); });
  for (const std::string_view bad : {"", "4x", "{\"n\":1}"}) sendNumber(bad);
  EXPECT_EQ(calls, (Calls{"raw ", "raw 4x", "raw {\"n\":1}"}));
  EXPECT_EQ(Number::decodes, 3);  // once each, not once per receiver
}

TEST_F(HostRouterTest, TheEmptyKeyServesEveryKeyOfTheActionWithoutItsOwn) {
  namespace in = protocol::inbound;
  std::vector<std::string> apps;
  const auto status = router.onMessage<in::GameStatus>([&](const protocol::DownloadStatus& s) { apps.push_back(s.appId); });
  const auto own = router.onRaw(in::GameStatus::action, "own", [&](const std::string&) { apps.push_back("own key"); });
  send(in::GameStatus::action, "7", R"({"app_id":"7","state_code":3})");
  send(in::GameStatus::action, "own", R"({"app_id":"8","state_code":3})");
  send("another_action", "7", R"({"app_id":"9","state_code":3})");
  EXPECT_EQ(apps, (std::vector<std::string>{"7", "own key"}));
}

TEST_F(HostRouterTest, ASecondMessageTypeUnderOneKeyIsRefused) {
  const auto a = record("a");
  auto other = router.onMessage<SameKeyOtherType>([this](const std::string& s) { calls.push_back("other " + s); });
  EXPECT_FALSE(other.isActive());
  sendNumber("5");
  EXPECT_EQ(calls, Calls{"a 5"});
}

}  // namespace
