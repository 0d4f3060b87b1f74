#pragma once
// Waiting in a test for another thread's work: a bounded number of short pauses, so that work
// that never finishes fails the test with a message instead of hanging the run.
#include <chrono>
#include <thread>

namespace testing_support {

// Checks `done` until it holds, pausing a millisecond between checks; false once about `limit`
// has passed without it.
template <class Predicate>
bool waitFor(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  constexpr auto kPause = std::chrono::milliseconds(1);
  for (auto waited = std::chrono::milliseconds(0); waited < limit; waited += kPause) {
    if (done()) return true;
    std::this_thread::sleep_for(kPause);
  }
  return done();
}

}  // namespace testing_support
