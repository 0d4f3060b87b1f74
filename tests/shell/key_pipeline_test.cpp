/*
 * Feeds raw press and release codes into a KeyPipeline and checks which receiver gets each key and
 * at what time. The fixture's callbacks tie the pipeline to plain flags, counters and Recorder
 * components, so a test sets the flags, sends codes, advances the clock by hand and then reads
 * what was recorded. Time stands still between advances, which is why exact millisecond lists can
 * be compared. Two table tests check the code, name and direction lookups by themselves.
 */
#include "shell/key_pipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using shell::KeyPipeline;
using widgets::FocusComponent;
using widgets::KeyEvent;

namespace {

// A component that records the keys it receives, with the time of each.
struct Recorder : FocusComponent {
  // Must be set before the first key arrives, since onKeyEvent reads the time through it; SetUp
  // does this for the recorders.
  engine::Scheduler* clock = nullptr;
  std::vector<std::string> keys;
  std::vector<engine::Millis> times;
  void onKeyEvent(const KeyEvent& e) override {
    // An event without a value is stored as an empty string, so keys and times stay the same
    // length.
    keys.push_back(e.value ? std::string(widgets::keyName(*e.value)) : "");
    times.push_back(clock->now());
  }
};

constexpr int kPress = 0, kRelease = 1;
// kEnter and kButtonA are different codes for the same Key::enter.
constexpr int kLeft = 21, kDown = 20, kEnter = 66, kButtonA = 96, kX = 99, kY = 100, kBack = 4;

class KeyPipelineTest : public ::testing::Test {
 protected:
  // Declared before the pipeline, which takes it in its constructor: members are built in
  // declaration order.
  engine::Scheduler clock;
  // In priority order: device manager, no-space warning, game detail, tab strip, ...
  Recorder deviceManager, warning, gameDetail, tabStrip, flipper;
  bool initReady = true, transition = false;
  int userCentre = 0, deviceManagerOpened = 0;
  // A system alert: it takes every key while shown, and enter or back dismiss it.
  bool alertShown = false;
  std::vector<std::string> alertKeys;
  // The callbacks capture the fixture and read its members when called, so a test can change a
  // flag or a focus between two keys without rebuilding the pipeline.
  KeyPipeline keys{clock, {
      .alert = [this](const KeyEvent& e) {
        // False passes the key on to the rest of the pipeline.
        if (!alertShown) return false;
        alertKeys.push_back(e.value ? std::string(widgets::keyName(*e.value)) : "");
        // The dismissing key still returns true below, so it does not also reach the screen behind
        // the alert.
        if (e.value == widgets::Key::enter || e.value == widgets::Key::back) alertShown = false;
        return true;
      },
      .keysOpen = [this] { return initReady && !transition; },
      .userCentre = [this] { ++userCentre; },
      .deviceManagerFocused = [this] { return deviceManager.isOnFocus; },
      .openDeviceManager = [this] { ++deviceManagerOpened; },
      .gameDetailFocused = [this] { return gameDetail.isOnFocus; },
      .priority = [this] { return std::vector<FocusComponent*>{&deviceManager, &warning, &gameDetail, nullptr, &tabStrip, &flipper}; },
  }};

  void SetUp() override {
    for (Recorder* r : {&deviceManager, &warning, &gameDetail, &tabStrip, &flipper}) r->clock = &clock;
    // The default receiver: tests that set no focus of their own find their keys here.
    tabStrip.isOnFocus = true;
  }
  // Both events happen at the same clock time, and the release also ends a repeat started by an
  // earlier press.
  void tap(int code) {
    keys.hostKeyEvent(kPress, code);
    keys.hostKeyEvent(kRelease, code);
  }
};

}  // namespace

TEST(KeyCodeTable, NamesAndroidCodes) {
  using widgets::Key;
  const std::pair<int, Key> table[] = {{4, Key::back},   {19, Key::up},    {20, Key::down}, {21, Key::left},
                                       {22, Key::right}, {23, Key::enter}, {66, Key::enter}, {96, Key::enter},
                                       {97, Key::back},  {99, Key::buttonX}, {100, Key::buttonY}};
  for (const auto& [code, key] : table) EXPECT_EQ(shell::keyForCode(code), key) << code;
  // A gap inside the mapped range: 97 and 99 have keys, 98 has none.
  EXPECT_FALSE(shell::keyForCode(98));
  EXPECT_FALSE(shell::keyForCode(-1));
}

TEST(KeyNames, EveryKeyHasItsNameAndBack) {
  using widgets::Key;
  const std::pair<Key, const char*> names[] = {{Key::up, "up"},       {Key::down, "down"}, {Key::left, "left"},
                                               {Key::right, "right"}, {Key::enter, "enter"}, {Key::back, "back"},
                                               {Key::buttonX, "button_x"}, {Key::buttonY, "button_y"}};
  for (const auto& [key, name] : names) {
    EXPECT_EQ(widgets::keyName(key), name);
    EXPECT_EQ(widgets::keyNamed(name), key) << name;
  }
  // The lookup is exact, so a wrong case, a misspelling or a trailing space finds nothing.
  for (const char* other : {"", "rigth", "Up", "x", "button_z", "enter "}) EXPECT_FALSE(widgets::keyNamed(other)) << other;
  // Only the arrows are directions, named as their keys.
  using widgets::Direction;
  EXPECT_EQ(widgets::directionOf(Key::left), Direction::left);
  EXPECT_EQ(widgets::directionOf(Key::down), Direction::down);
  EXPECT_FALSE(widgets::directionOf(Key::enter));
  EXPECT_FALSE(widgets::directionOf(Key::buttonY));
  EXPECT_FALSE(widgets::directionOf(KeyEvent{}));
  for (Direction d : {Direction::up, Direction::down, Direction::left, Direction::right}) {
    EXPECT_EQ(widgets::directionNamed(widgets::directionName(d)), d);
  }
  EXPECT_EQ(widgets::directionName(Direction::right), "right");
  EXPECT_FALSE(widgets::directionNamed("back"));
}

TEST_F(KeyPipelineTest, HeldDirectionRepeatsOnTheScheduleAndAnyReleaseEndsIt) {
  keys.hostKeyEvent(kPress, kDown);
  clock.advance(1500);
  // The press acts at 0, repeats follow at 600 and 1000, then every 200 ms; the next would fall at
  // 1600, past the 1500 advanced.
  EXPECT_EQ(tabStrip.times, (std::vector<engine::Millis>{0, 600, 1000, 1200, 1400}));
  keys.hostKeyEvent(kPress, kLeft);  // another direction while one repeats: dropped
  keys.hostKeyEvent(kRelease, kLeft);  // releasing any key ends the repeat
  clock.advance(2000);
  EXPECT_EQ(tabStrip.keys, std::vector<std::string>(5, "down"));
}

TEST_F(KeyPipelineTest, AKeyHeldForAnHourRepeatsOnScheduleUntilItsRelease) {
  // A long stretch of time costs exactly the repeats due in it, and the release still ends them.
  constexpr engine::Millis kHour = 3'600'000;
  keys.hostKeyEvent(kPress, kDown);
  clock.advance(kHour);
  // Three events at 0, 600 and 1000, then 3,599,000 / 200 = 17,995 more, 17,998 in all. The
  // division is exact, so the last one lands on the hour itself.
  ASSERT_EQ(tabStrip.times.size(), 3u + (kHour - 1000) / KeyPipeline::kRepeat);
  EXPECT_EQ(tabStrip.times.back(), kHour);
  keys.hostKeyEvent(kRelease, kDown);
  EXPECT_FALSE(keys.isContinus());
  clock.advance(1000);
  EXPECT_EQ(tabStrip.times.back(), kHour);
}

TEST_F(KeyPipelineTest, ShortTapActsOnce) {
  keys.hostKeyEvent(kPress, kLeft);
  // One millisecond short of the first repeat.
  clock.advance(599);
  keys.hostKeyEvent(kRelease, kLeft);
  clock.advance(2000);
  EXPECT_EQ(tabStrip.keys, (std::vector<std::string>{"left"}));
}

TEST_F(KeyPipelineTest, EnterIsBlockedForASecondWhileTheGameDetailHasTheFocus) {
  tabStrip.isOnFocus = false;
  gameDetail.isOnFocus = true;  // as when the first enter has just opened a detail
  tap(kButtonA);
  clock.advance(300);
  tap(kEnter);  // dropped
  clock.advance(700);
  tap(kEnter);  // 1000 ms after the first: reaches the detail
  // The block is over at exactly 1000 ms, and the enter dropped at 300 did not extend it, or the
  // third would have been lost too.
  EXPECT_EQ(gameDetail.times, (std::vector<engine::Millis>{0, 1000}));
}

TEST_F(KeyPipelineTest, EnterIsNeverRepeatedNorBlockedElsewhere) {
  keys.hostKeyEvent(kPress, kEnter);
  clock.advance(3000);
  keys.hostKeyEvent(kRelease, kEnter);
  // Comes at the same instant as the release, yet still counts, because the game detail is not
  // focused.
  tap(kEnter);
  EXPECT_EQ(tabStrip.keys, (std::vector<std::string>{"enter", "enter"}));
}

TEST_F(KeyPipelineTest, XAndYActGloballyAndNeverReachComponents) {
  tap(kX);
  tap(kY);
  EXPECT_EQ(userCentre, 1);
  EXPECT_EQ(deviceManagerOpened, 1);
  deviceManager.isOnFocus = true;
  tap(kY);  // the device manager is already open
  tap(kX);  // the user centre works whoever has the focus
  EXPECT_EQ(deviceManagerOpened, 1);
  EXPECT_EQ(userCentre, 2);
  EXPECT_TRUE(tabStrip.keys.empty());
  EXPECT_TRUE(deviceManager.keys.empty());
}

TEST_F(KeyPipelineTest, FirstFocusedComponentInPriorityOrderGetsTheKey) {
  // With the tab strip focused by SetUp, four components now claim the focus, and only list order
  // decides.
  flipper.isOnFocus = true;
  gameDetail.isOnFocus = true;
  warning.isOnFocus = true;
  tap(kBack);
  EXPECT_EQ(warning.keys, (std::vector<std::string>{"back"}));
  warning.isOnFocus = false;
  tap(kBack);
  EXPECT_EQ(gameDetail.keys, (std::vector<std::string>{"back"}));
  // The search now has to step over the null entry in the priority list to reach the tab strip.
  gameDetail.isOnFocus = false;
  tap(kBack);
  EXPECT_EQ(tabStrip.keys, (std::vector<std::string>{"back"}));
  EXPECT_TRUE(flipper.keys.empty());
  tap(98);  // an unmapped code arrives as a key without a name
  EXPECT_EQ(tabStrip.keys.back(), "");
}

TEST_F(KeyPipelineTest, GateDropsEveryKeyButTheRepeatKeepsRunning) {
  transition = true;
  keys.hostKeyEvent(kPress, kDown);
  tap(kX);
  tap(kY);
  clock.advance(700);
  EXPECT_TRUE(tabStrip.keys.empty());
  EXPECT_EQ(userCentre + deviceManagerOpened, 0);
  // Pressed at 700 with the gate still shut, so the press itself is lost, but its first repeat is
  // due at 1300, after the gate opens.
  keys.hostKeyEvent(kPress, kDown);  // the release from tap(kY) ended the repeat; start again
  transition = false;
  clock.advance(600);
  EXPECT_EQ(tabStrip.times, (std::vector<engine::Millis>{1300}));
  initReady = false;
  // Reaches 1700, when the second repeat is due; the other half of the gate condition drops it.
  clock.advance(400);
  EXPECT_EQ(tabStrip.keys.size(), 1u);
}

TEST_F(KeyPipelineTest, AShownAlertTakesEveryPressFirstThenTheKeysGoWhereTheyWent) {
  gameDetail.isOnFocus = true;
  alertShown = true;
  keys.hostKeyEvent(kPress, kDown);
  EXPECT_FALSE(keys.isContinus()) << "a press the alert took started a repeat";
  keys.hostKeyEvent(kRelease, kDown);
  for (int code : {kLeft, kX, kY, 98}) tap(code);
  EXPECT_TRUE(alertShown);
  tap(kButtonA);  // enter dismisses it
  EXPECT_FALSE(alertShown);
  // One entry per tap shows that the alert is offered presses and not releases.
  EXPECT_EQ(alertKeys, (std::vector<std::string>{"down", "left", "button_x", "button_y", "", "enter"}));
  EXPECT_FALSE(keys.isBlockingEnter()) << "the alert's enter blocked the detail's";
  EXPECT_TRUE(gameDetail.keys.empty());
  EXPECT_EQ(userCentre + deviceManagerOpened, 0);
  tap(kLeft);
  EXPECT_EQ(gameDetail.keys, (std::vector<std::string>{"left"}));
}

TEST_F(KeyPipelineTest, TheAlertTakesKeysThroughTheEnterBlockTheGateAndARunningRepeat) {
  gameDetail.isOnFocus = true;
  tap(kEnter);  // reaches the detail and blocks enter for a second
  ASSERT_TRUE(keys.isBlockingEnter());
  alertShown = true;
  transition = true;
  // Enter is blocked and the gate is shut at this point, so the alert must be asked before either
  // check.
  tap(kEnter);
  EXPECT_FALSE(alertShown) << "the blocked or gated enter did not reach the alert";
  transition = false;

  keys.hostKeyEvent(kPress, kDown);  // held: acts at once, then repeats
  alertShown = true;
  clock.advance(1000);  // the repeats at 600 and 1000 ms
  // The first entry is the earlier enter; the two repeats follow, and down does not dismiss the
  // alert.
  EXPECT_EQ(alertKeys, (std::vector<std::string>{"enter", "down", "down"}));
  tap(kBack);
  // The detail got the press made before the alert showed, but neither the repeats nor the back.
  EXPECT_EQ(gameDetail.keys, (std::vector<std::string>{"enter", "down"}));
}
