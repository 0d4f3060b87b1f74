#include "engine/tween.h"

#include <algorithm>

#include "engine/display.h"

namespace engine {

TweenHandle::TweenHandle(TweenHandle&& other) noexcept : engine_(other.engine_), id_(other.id_) {
  // Emptying the source leaves its destructor nothing to cancel, so the tween keeps running under
  // the new handle.
  other.engine_ = nullptr;
  other.id_ = 0;
}

TweenHandle& TweenHandle::operator=(TweenHandle&& other) noexcept {
  // Without this check, moving a handle onto itself would cancel its own tween.
  if (this != &other) {
    cancel();
    engine_ = other.engine_;
    id_ = other.id_;
    other.engine_ = nullptr;
    other.id_ = 0;
  }
  return *this;
}

TweenHandle::~TweenHandle() { cancel(); }

void TweenHandle::cancel() {
  if (engine_ != nullptr) engine_->cancel(id_);
  engine_ = nullptr;
  id_ = 0;
}

bool TweenHandle::isRunning() const { return engine_ != nullptr && engine_->isRunning(id_); }

TweenHandle TweenEngine::to(DisplayObject& object, std::vector<TweenTarget> targets, TweenOptions options) {
  return TweenHandle(this, start(object, std::move(targets), std::move(options)));
}

uint64_t TweenEngine::start(DisplayObject& object, std::vector<TweenTarget> targets, TweenOptions options) {
  Running tween;
  tween.id = nextId_++;
  tween.object = &object;
  tween.start = timeAfter(scheduler_.now(), options.delay);
  tween.time = std::max<Millis>(0, options.time);
  tween.easing = options.easing;
  tween.started = false;
  tween.onComplete = std::move(options.onComplete);
  // The 0 for from is a placeholder: the real value is read when the tween starts, so a delayed
  // tween sets out from wherever the object is by then.
  for (const auto& target : targets) tween.tracks.push_back({target.property, 0, target.value});
  const uint64_t id = tween.id;
  tweens_.push_back(std::move(tween));
  if (options.delay <= 0) {
    // Starts now: it takes over its properties from any running tween at once.
    Running& added = tweens_.back();
    supersede(&object, targets, id);
    for (auto& track : added.tracks) track.from = object.property(track.property);
    added.started = true;
  }
  return id;
}

// Takes single properties, not whole tweens: if a tween moves x and y and a new one claims x, the
// old one goes on with y and can still complete. Tweens still waiting for their delay lose
// properties too.
void TweenEngine::supersede(DisplayObject* object, const std::vector<TweenTarget>& targets, uint64_t except) {
  for (auto& other : tweens_) {
    if (other.object != object || other.id == except) continue;
    std::erase_if(other.tracks, [&](const Track& track) {
      return std::any_of(targets.begin(), targets.end(),
                         [&](const TweenTarget& t) { return t.property == track.property; });
    });
  }
  // A tween left without properties has nothing to do and is dropped without completing.
  std::erase_if(tweens_, [&](const Running& r) { return r.id != except && r.tracks.empty(); });
}

void TweenEngine::cancel(uint64_t id) {
  std::erase_if(tweens_, [id](const Running& r) { return r.id == id; });
}

bool TweenEngine::isRunning(uint64_t id) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [id](const Running& r) { return r.id == id; });
}

bool TweenEngine::moves(const DisplayObject& object) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&object](const Running& r) { return r.object == &object; });
}

// Records hold a plain pointer to the object, so this has to run before the object's memory goes
// away.
void TweenEngine::cancelAll(const DisplayObject& object) {
  std::erase_if(tweens_, [&object](const Running& r) { return r.object == &object; });
}

// A waiting tween counts with its start and a started one with its end; without tweens there is no
// next event.
std::optional<Millis> TweenEngine::nextEventAt() const {
  std::optional<Millis> next;
  for (const auto& t : tweens_) {
    const Millis at = t.started ? timeAfter(t.start, t.time) : t.start;
    if (!next || at < *next) next = at;
  }
  return next;
}

void TweenEngine::step(Millis now) {
  // Completions may start or cancel tweens, so work from ids rather than positions.
  std::vector<uint64_t> ids;
  // Tweens started by a completion are not in this list, so they get their first step in the next
  // call.
  ids.reserve(tweens_.size());
  for (const auto& t : tweens_) ids.push_back(t.id);
  for (uint64_t id : ids) {
    auto it = std::find_if(tweens_.begin(), tweens_.end(), [id](const Running& r) { return r.id == id; });
    // The tween may be gone because an earlier one in this pass cancelled or superseded it.
    if (it == tweens_.end() || now < it->start) continue;
    if (!it->started) {
      std::vector<TweenTarget> targets;
      for (const auto& track : it->tracks) targets.push_back({track.property, track.to});
      supersede(it->object, targets, id);
      // supersede() may have erased records, which invalidates the iterator. The search succeeds
      // because the tween's own id is exempt from removal.
      it = std::find_if(tweens_.begin(), tweens_.end(), [id](const Running& r) { return r.id == id; });
      for (auto& track : it->tracks) track.from = it->object->property(track.property);
      it->started = true;
    }
    // A zero time counts as finished, which also avoids dividing by zero. With start 100, time 400
    // and now 200, progress is 0.25; if easing leaves it at 0.25, a track from 10 to 50 is set to
    // 20.
    const double progress = it->time == 0 ? 1.0 : static_cast<double>(now - it->start) / static_cast<double>(it->time);
    const bool done = progress >= 1.0;
    const double eased = done ? 1.0 : ease(it->easing, progress);
    DisplayObject* object = it->object;
    for (const auto& track : it->tracks) {
      // The last step writes the target itself, so no rounding error remains.
      object->setProperty(track.property, done ? track.to : track.from + (track.to - track.from) * eased);
    }
    if (done) {
      // The completion may change the tween list, so it is moved out and its record erased before
      // it runs. By then the tween no longer counts as running.
      auto onComplete = std::move(it->onComplete);
      tweens_.erase(it);
      if (onComplete) onComplete();
    }
  }
}

}  // namespace engine
