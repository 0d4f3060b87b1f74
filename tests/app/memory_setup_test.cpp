#include "app/memory_setup.h"

#include <gtest/gtest.h>

#include <vector>

using app::MemoryReturn;

namespace {

// The moments memory is handed back, over passes every 100 ms from 0 to `endMs`, with input at
// the given times.
std::vector<double> handBacks(const std::vector<double>& inputs, double endMs) {
  MemoryReturn memory;
  std::vector<double> at;
  size_t next = 0;
  for (double now = 0; now <= endMs; now += 100) {
    while (next < inputs.size() && inputs[next] <= now) memory.input(inputs[next++]);
    if (memory.due(now)) at.push_back(now);
  }
  return at;
}

TEST(MemoryReturn, HandsBackOncePerPauseAfterInputAtMostOnceInAWhile) {
  constexpr double quiet = MemoryReturn::kQuietMs, gap = MemoryReturn::kMinGapMs;
  struct Case {
    const char* what;
    std::vector<double> inputs;
    double endMs;
    std::vector<double> want;
  } cases[] = {
      {"no input: nothing to give back", {}, 60000, {}},
      {"a pause after a key", {1000}, 60000, {1000 + quiet}},
      {"keys every second: never during them", {0, 1000, 2000, 3000, 4000, 5000}, 7900, {}},
      {"then the pause after the last", {0, 1000, 2000, 3000, 4000, 5000}, 60000, {5000 + quiet}},
      {"two pauses close together: the second waits for the gap", {1000, 5000}, 60000, {1000 + quiet, 1000 + quiet + gap}},
      {"two pauses far apart: one each", {1000, 40000}, 60000, {1000 + quiet, 40000 + quiet}},
  };
  for (const Case& c : cases) EXPECT_EQ(handBacks(c.inputs, c.endMs), c.want) << c.what;
}

}  // namespace
