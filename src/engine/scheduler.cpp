/*
 * Moves a virtual clock from one due moment to the next and runs what is due there. At such a stop
 * the tweens step first, then the tickers, then the timers due by now; the final stop at the
 * target time steps tweens and tickers once more. Timers sit in a list sorted by due time and id,
 * and a Timer handle refers to its entry by id alone. Work put off with defer() waits until the
 * outermost advance() ends.
 */
#include "engine/scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/tween.h"

namespace engine {

Millis timeAfter(Millis at, Millis ms) {
  const Millis step = std::max<Millis>(0, ms);
  return at > std::numeric_limits<Millis>::max() - step ? std::numeric_limits<Millis>::max() : at + step;
}

Timer::Timer(Timer&& other) noexcept : scheduler_(other.scheduler_), id_(other.id_) {
  other.scheduler_ = nullptr;
  other.id_ = 0;
}

Timer& Timer::operator=(Timer&& other) noexcept {
  if (this != &other) {
    cancel();
    scheduler_ = other.scheduler_;
    id_ = other.id_;
    other.scheduler_ = nullptr;
    other.id_ = 0;
  }
  return *this;
}

Timer::~Timer() { cancel(); }

// A fired timer's id is no longer in the list, so cancelling it finds nothing; a handle still tied
// to a scheduler needs that scheduler alive.
void Timer::cancel() {
  if (scheduler_ != nullptr) scheduler_->cancel(id_);
  scheduler_ = nullptr;
  id_ = 0;
}

bool Timer::isPending() const { return scheduler_ != nullptr && scheduler_->isPending(id_); }

Scheduler::Scheduler() : tweens_(new TweenEngine(*this)) {}
Scheduler::~Scheduler() = default;

Timer Scheduler::after(Millis delay, std::function<void()> fn) {
  Entry entry{timeAfter(now_, delay), nextId_++, std::move(fn)};
  // A new entry has the highest id, so it lands behind timers with the same due time and equal
  // times fire in the order they were started.
  auto pos = std::upper_bound(timers_.begin(), timers_.end(), entry, [](const Entry& a, const Entry& b) {
    return a.due < b.due || (a.due == b.due && a.id < b.id);
  });
  uint64_t id = entry.id;
  timers_.insert(pos, std::move(entry));
  return Timer(this, id);
}

void Scheduler::cancel(uint64_t id) {
  auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Entry& e) { return e.id == id; });
  if (it != timers_.end()) timers_.erase(it);
}

bool Scheduler::isPending(uint64_t id) const {
  return std::any_of(timers_.begin(), timers_.end(), [id](const Entry& e) { return e.id == id; });
}

std::optional<Millis> Scheduler::nextTimerAt() const {
  if (timers_.empty()) return std::nullopt;
  return timers_.front().due;
}

void Scheduler::defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

uint64_t Scheduler::addTicker(Ticker ticker) {
  uint64_t id = nextId_++;
  tickers_.emplace_back(id, std::move(ticker));
  return id;
}

void Scheduler::removeTicker(uint64_t id) {
  for (auto& [tid, fn] : tickers_) {
    if (tid == id) fn = nullptr;  // compacted after the current pass
  }
}

bool Scheduler::isAnimating() const {
  return !tweens_->empty() ||
         std::any_of(tickers_.begin(), tickers_.end(), [](const auto& t) { return static_cast<bool>(t.second); });
}

void Scheduler::runTickers() {
  // Tickers added while running wait for the next time point.
  size_t count = tickers_.size();
  for (size_t i = 0; i < count && i < tickers_.size(); ++i) {
    // Called through a copy, as the ticker may remove itself or add others, which clears or moves
    // the stored function.
    auto fn = tickers_[i].second;
    if (fn) fn(now_);
  }
  std::erase_if(tickers_, [](const auto& t) { return !t.second; });
}

void Scheduler::runDeferred() {
  while (!deferred_.empty()) {
    // Taken out first, so a function may defer more; the loop then runs those too.
    auto pending = std::move(deferred_);
    deferred_.clear();
    for (auto& fn : pending) fn();
  }
}

void Scheduler::advance(Millis ms) {
  ++advancing_;
  const Millis target = timeAfter(now_, ms);
  // Visit every time point on the way in order (timers due, tweens starting or ending), so a
  // timer sees tweens exactly as they are at its time and chained tweens start on the dot.
  for (;;) {
    std::optional<Millis> next = nextTimerAt();
    if (auto tweenAt = tweens_->nextEventAt(); tweenAt && *tweenAt > now_ && (!next || *tweenAt < *next)) next = tweenAt;
    if (!next || *next > target) break;
    now_ = std::max(now_, *next);
    tweens_->step(now_);
    runTickers();
    while (!timers_.empty() && timers_.front().due <= now_) {
      // Taken off the list before the call, because fn may start or cancel timers.
      Entry entry = std::move(timers_.front());
      timers_.erase(timers_.begin());
      entry.fn();
    }
  }
  now_ = target;
  tweens_->step(now_);
  runTickers();
  --advancing_;
  if (advancing_ == 0) runDeferred();
}

}  // namespace engine
