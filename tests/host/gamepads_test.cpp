#include "host/demo/gamepads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scheduler.h"
#include "protocol/decoders.h"

using host::demo::Gamepad;
using host::demo::Gamepads;

namespace {

constexpr std::int64_t kKestrel = Gamepads::kFirstSimulatedId;  // connects
constexpr std::int64_t kTidewater = kKestrel + 1;               // pairs, then connects
constexpr std::int64_t kLumen = kKestrel + 2;                   // never answers

// Gamepads on the manual clock, noting what they tell the UI.
class GamepadsTest : public ::testing::Test {
 protected:
  engine::Scheduler clock;
  std::vector<std::string> messages;
  int scans = 0, connectedChanges = 0, searchEnds = 0;
  Gamepads pads{clock, "EN",
                {[this](const std::string& text) { messages.push_back(text); }, [this] { ++scans; },
                 [this] { ++connectedChanges; }, [this] { ++searchEnds; }}};

  // The found gamepads as the UI's decoder reads them: (id, state).
  std::vector<std::pair<std::int64_t, int>> scanned() const {
    const auto list = protocol::decodeGamepadList(pads.scannedJson());
    EXPECT_TRUE(list.has_value());
    std::vector<std::pair<std::int64_t, int>> out;
    for (const auto& pad : list.value_or(std::vector<protocol::GamepadInfo>{})) out.emplace_back(pad.id.value_or(-1), pad.state.value_or(-1));
    return out;
  }
  std::vector<std::int64_t> connectedIds() const {
    std::vector<std::int64_t> ids;
    for (const Gamepad& pad : pads.connected()) ids.push_back(pad.id);
    return ids;
  }
  void findAll() {
    pads.startSearch();
    clock.advance(3 * Gamepads::kFindEveryMs);
  }
};

TEST_F(GamepadsTest, ASearchFindsTheSimulatedGamepadsOneAfterAnotherThenEndsByItself) {
  pads.startSearch();
  EXPECT_TRUE(pads.isSearching());
  EXPECT_EQ(scans, 1);  // the (empty) list of what is found so far
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(scanned().empty());

  clock.advance(Gamepads::kFindEveryMs - 1);
  EXPECT_TRUE(scanned().empty());
  clock.advance(1);
  EXPECT_EQ(scanned(), (std::vector<std::pair<std::int64_t, int>>{{kKestrel, 20}}));
  EXPECT_EQ(messages.back(), "Found Kestrel Pad");
  clock.advance(2 * Gamepads::kFindEveryMs);
  EXPECT_EQ(scanned(), (std::vector<std::pair<std::int64_t, int>>{{kKestrel, 20}, {kTidewater, 20}, {kLumen, 20}}));
  EXPECT_EQ(scans, 4);

  clock.advance(Gamepads::kSearchMs - 3 * Gamepads::kFindEveryMs - 1);
  EXPECT_EQ(searchEnds, 0);
  clock.advance(1);
  EXPECT_EQ(searchEnds, 1);
  EXPECT_FALSE(pads.isSearching());
  EXPECT_EQ(messages.back(), "Search finished: 3 gamepads found");
  // The UI answers the end with its own cancel; that says nothing more.
  const auto said = messages.size();
  EXPECT_FALSE(pads.cancelSearch());
  EXPECT_EQ(messages.size(), said);
}

TEST_F(GamepadsTest, CancellingStopsTheSearchAndANewOneKeepsOnlyTheConnectedGamepads) {
  pads.startSearch();
  clock.advance(Gamepads::kFindEveryMs);
  EXPECT_TRUE(pads.cancelSearch());
  clock.advance(Gamepads::kSearchMs);
  EXPECT_EQ(scanned().size(), 1u);  // nothing found after the cancel ...
  EXPECT_EQ(searchEnds, 0);         // ... and no end of its own

  ASSERT_TRUE(pads.connect(kKestrel));
  clock.advance(Gamepads::kConnectStepMs);
  findAll();
  pads.cancelSearch();
  pads.startSearch();
  // Connected at once; the others are to be found again.
  EXPECT_EQ(scanned(), (std::vector<std::pair<std::int64_t, int>>{{kKestrel, 22}}));
  clock.advance(Gamepads::kFindEveryMs * 2);
  EXPECT_EQ(scanned(), (std::vector<std::pair<std::int64_t, int>>{{kKestrel, 22}, {kTidewater, 20}}));
}

TEST_F(GamepadsTest, EachSimulatedGamepadAnswersAConnectionInItsOwnWay) {
  struct Case {
    std::int64_t id;
    std::vector<int> states;  // right after the request, then after each connection step
    bool connects;
  };
  const Case cases[] = {
      {kKestrel, {21, 22}, true},
      {kTidewater, {21, 23, 22}, true},
      {kLumen, {21, 24}, false},
  };
  findAll();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const int changes = connectedChanges;
    ASSERT_TRUE(pads.connect(c.id));
    EXPECT_FALSE(pads.connect(c.id));  // not while it is being connected
    for (std::size_t step = 0; step < c.states.size(); ++step) {
      if (step > 0) clock.advance(Gamepads::kConnectStepMs);
      EXPECT_EQ(pads.stateOf(c.id), c.states[step]) << "step " << step;
    }
    clock.advance(10 * Gamepads::kConnectStepMs);
    EXPECT_EQ(pads.stateOf(c.id), c.states.back());  // and it stays so
    EXPECT_EQ(connectedChanges, changes + (c.connects ? 1 : 0));
  }
  EXPECT_EQ(connectedIds(), (std::vector<std::int64_t>{kKestrel, kTidewater}));
  EXPECT_EQ(messages.back(), "Lumen Mini did not answer. Please try again.");

  // A failed connection may be tried again (and fails again); a connected one is not connected twice.
  EXPECT_TRUE(pads.connect(kLumen));
  clock.advance(Gamepads::kConnectStepMs);
  EXPECT_EQ(pads.stateOf(kLumen), 24);
  EXPECT_FALSE(pads.connect(kKestrel));

  ASSERT_TRUE(pads.disconnect(kKestrel));
  EXPECT_EQ(pads.stateOf(kKestrel), 20);
  EXPECT_EQ(connectedIds(), std::vector<std::int64_t>{kTidewater});
  EXPECT_FALSE(pads.disconnect(kKestrel));
  EXPECT_FALSE(pads.disconnect(kLumen));
}

TEST_F(GamepadsTest, OnlyFoundGamepadsOfTheBoxCanBeConnected) {
  EXPECT_FALSE(pads.connect(kKestrel));  // not found yet
  findAll();
  for (std::int64_t id : {std::int64_t{0}, std::int64_t{-1}, kLumen + 1, std::int64_t{1} << 62}) {
    EXPECT_FALSE(pads.connect(id)) << id;
    EXPECT_FALSE(pads.disconnect(id)) << id;
  }
  // A platform gamepad is connected by its cable: the box cannot drop it, nor "connect" it.
  pads.plugged(3, "Wired Pad");
  EXPECT_FALSE(pads.disconnect(3));
  EXPECT_FALSE(pads.connect(3));
  EXPECT_EQ(connectedIds(), std::vector<std::int64_t>{3});
  EXPECT_EQ(connectedChanges, 0);
}

TEST_F(GamepadsTest, PlatformGamepadsJoinTheConnectedListInTheOrderOfConnection) {
  EXPECT_TRUE(pads.plugged(0, "Wired Pad"));
  findAll();
  pads.connect(kKestrel);
  clock.advance(Gamepads::kConnectStepMs);
  EXPECT_TRUE(pads.plugged(5, ""));
  EXPECT_EQ(connectedIds(), (std::vector<std::int64_t>{0, kKestrel, 5}));
  EXPECT_EQ(pads.connected()[2].name, "Gamepad 5");

  EXPECT_FALSE(pads.plugged(0, "Wired Pad"));  // no change
  EXPECT_TRUE(pads.plugged(0, "Wired Pad II"));
  EXPECT_FALSE(pads.unplugged(kKestrel));       // not the platform's to pull out
  EXPECT_TRUE(pads.unplugged(0));
  EXPECT_FALSE(pads.unplugged(0));
  EXPECT_EQ(connectedIds(), (std::vector<std::int64_t>{kKestrel, 5}));

  // Names as the platform reports them, cut to a length the UI can show and kept valid UTF-8.
  pads.plugged(7, std::string(Gamepads::kMaxNameBytes - 1, 'a') + "\xc3\xa9" + std::string(9000, 'b'));
  const std::string& name = pads.connected().back().name;
  EXPECT_LE(name.size(), Gamepads::kMaxNameBytes + 2);
  EXPECT_EQ(name.substr(0, Gamepads::kMaxNameBytes - 1), std::string(Gamepads::kMaxNameBytes - 1, 'a'));
  const auto list = protocol::decodeGamepadList(pads.connectedJson());
  ASSERT_TRUE(list.has_value()) << pads.connectedJson();
  EXPECT_EQ(list->back().name, name);
}

TEST(GamepadsLanguage, ChineseMessages) {
  engine::Scheduler clock;
  std::vector<std::string> messages;
  Gamepads pads{clock, "CHN", {[&](const std::string& text) { messages.push_back(text); }, {}, {}, {}}};
  pads.startSearch();
  clock.advance(Gamepads::kFindEveryMs);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "发现手柄: Kestrel Pad");
}

}  // namespace
