/*
 * Moves a scheduler's clock by hand and checks which timers fire, in what order and at what time.
 * Callbacks run inside advance(), with now() set to their own due time. Each timer lives only as
 * long as its handle, so the tests keep the handles in locals until the last advance.
 */
#include "engine/scheduler.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using engine::Scheduler;
using engine::Timer;

TEST(Scheduler, TimersFireInTimeOrderAtTheirExactTimes) {
  Scheduler s;
  std::vector<std::string> log;
  Timer late = s.after(300, [&] { log.push_back("300@" + std::to_string(s.now())); });
  Timer early = s.after(100, [&] { log.push_back("100@" + std::to_string(s.now())); });
  // Due at the same time as the one before: ties run in the order they were started.
  Timer tie = s.after(100, [&] { log.push_back("100b@" + std::to_string(s.now())); });
  s.advance(250);
  EXPECT_EQ(log, (std::vector<std::string>{"100@100", "100b@100"}));
  s.advance(50);
  EXPECT_EQ(log.back(), "300@300");
  EXPECT_EQ(s.now(), 300);
}

TEST(Scheduler, CancelledAndDroppedTimersNeverFire) {
  Scheduler s;
  // The timers add 1, 100 and 1000, so a wrong total tells which one fired.
  int fired = 0;
  Timer kept = s.after(10, [&] { ++fired; });
  Timer cancelled = s.after(10, [&] { fired += 100; });
  cancelled.cancel();
  { Timer dropped = s.after(10, [&] { fired += 1000; }); }
  EXPECT_TRUE(kept.isPending());
  s.advance(10);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(kept.isPending());
}

TEST(Scheduler, TimerStartedByATimerRunsInTheSameAdvanceWhenDue) {
  Scheduler s;
  std::vector<engine::Millis> at;
  // Declared outside the callback, since a handle local to it would cancel the new timer on
  // return. It comes due at 600 + 400 = 1000, within the same advance to 1500.
  Timer second;
  Timer first = s.after(600, [&] {
    at.push_back(s.now());
    second = s.after(400, [&] { at.push_back(s.now()); });
  });
  s.advance(1500);
  EXPECT_EQ(at, (std::vector<engine::Millis>{600, 1000}));
}

TEST(Scheduler, MovedHandleKeepsOwnership) {
  Scheduler s;
  int fired = 0;
  Timer a = s.after(5, [&] { ++fired; });
  Timer b = std::move(a);
  EXPECT_FALSE(a.isPending());
  EXPECT_TRUE(b.isPending());
  b = s.after(5, [&] { fired += 10; });  // replacing cancels the first
  s.advance(5);
  EXPECT_EQ(fired, 10);
}

TEST(Scheduler, TheClockStopsAtTheEndOfItsRangeInsteadOfOverflowing) {
  constexpr engine::Millis kEnd = std::numeric_limits<engine::Millis>::max();
  Scheduler s;
  s.advance(1000);
  int fired = 0;
  // 1000 + kEnd does not fit in Millis, so the due time is held at kEnd.
  Timer far = s.after(kEnd, [&] { ++fired; });  // due at the end of the range, not in the past
  s.advance(kEnd);
  EXPECT_EQ(s.now(), kEnd);
  EXPECT_EQ(fired, 1);
  s.advance(kEnd);
  EXPECT_EQ(s.now(), kEnd);
  // Its due time is held at kEnd too, where the clock already stands; it fires although the
  // advance cannot move the clock.
  Timer afterTheEnd = s.after(5, [&] { ++fired; });
  s.advance(5);
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(engine::timeAfter(kEnd - 1, 10), kEnd);
  // A negative delay counts as zero.
  EXPECT_EQ(engine::timeAfter(7, -3), 7);
}

TEST(Scheduler, ALongAdvanceVisitsOnlyTheTimePointsDueInIt) {
  Scheduler s;
  int visits = 0;
  s.addTicker([&](engine::Millis) { ++visits; });
  std::vector<engine::Millis> at;
  Timer hour = s.after(3'600'000, [&] { at.push_back(s.now()); });
  Timer noon = s.after(43'200'000, [&] { at.push_back(s.now()); });
  s.advance(86'400'000);
  EXPECT_EQ(at, (std::vector<engine::Millis>{3'600'000, 43'200'000}));
  EXPECT_EQ(visits, 3);  // the two timers and the end, not every frame of the day
}
