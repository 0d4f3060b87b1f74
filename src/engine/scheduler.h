#pragma once
// The one clock and scheduler of the UI thread. Time only moves when advance() is called:
// the program calls it from real time, tests and the automation bridge by hand, so timers
// fire in order at exact times and tweens reach exact values.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

using Millis = int64_t;

// The time ms after `at` (a negative ms counts as 0); a time past the end of the clock's range is
// its end, so no amount of time asked for can overflow the clock.
Millis timeAfter(Millis at, Millis ms);

class Scheduler;
class TweenEngine;

// A one-shot timer. Dropping the handle (or calling cancel) cancels it; a fired timer is spent.
class Timer {
 public:
  Timer() = default;
  Timer(Timer&& other) noexcept;
  Timer& operator=(Timer&& other) noexcept;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  // Cancels the timer if it has not fired yet.
  void cancel();
  // True while the timer waits to fire.
  bool isPending() const;

 private:
  friend class Scheduler;
  Timer(Scheduler* scheduler, uint64_t id) : scheduler_(scheduler), id_(id) {}
  Scheduler* scheduler_ = nullptr;
  uint64_t id_ = 0;
};

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Current virtual time in milliseconds since the scheduler was made.
  Millis now() const { return now_; }

  // Moves the clock forward by ms, running every timer and tween step due on the way, in time order.
  // The work is the time points due on the way, not the length of the advance: a day without
  // timers or tweens costs one step.
  void advance(Millis ms);

  // Starts a one-shot timer that runs fn after delay ms. Keep the handle: dropping it cancels.
  [[nodiscard]] Timer after(Millis delay, std::function<void()> fn);

  // Runs fn at the end of the current advance() (or of the next, when called outside one);
  // used to free objects removed from inside callbacks.
  void defer(std::function<void()> fn);

  // Animation steps (tweens, sprites) registered here run at every time point the clock visits.
  TweenEngine& tweens() { return *tweens_; }

  // Called at every time point the clock visits, after timers and tweens (sprites use it).
  using Ticker = std::function<void(Millis now)>;
  uint64_t addTicker(Ticker ticker);
  void removeTicker(uint64_t id);
  // True while anything animates (tweens or tickers); the renderer keeps drawing while so.
  bool isAnimating() const;

  // Time of the next pending timer, if any.
  std::optional<Millis> nextTimerAt() const;

 private:
  friend class Timer;
  struct Entry {
    Millis due;
    uint64_t id;
    std::function<void()> fn;
  };
  void cancel(uint64_t id);
  bool isPending(uint64_t id) const;
  void runTickers();
  void runDeferred();

  Millis now_ = 0;
  uint64_t nextId_ = 1;
  std::vector<Entry> timers_;  // kept sorted by (due, id)
  std::vector<std::pair<uint64_t, Ticker>> tickers_;
  std::vector<std::function<void()>> deferred_;
  std::unique_ptr<TweenEngine> tweens_;
  int advancing_ = 0;
};

}  // namespace engine
