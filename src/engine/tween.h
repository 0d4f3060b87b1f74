#pragma once
// Tweens of x, y, xScale, yScale, alpha and rotation. A tween is owned by the object it moves:
// removing the object cancels it. A tween started with a handle is owned by the handle as well:
// dropping the handle cancels it, so a completion that captures a component dies with it.
// A new tween of a property replaces the running one of that property, starting from the
// current value. A cancelled or superseded tween never completes.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/easing.h"
#include "engine/scheduler.h"

namespace engine {

class DisplayObject;

enum class TweenProperty { x, y, xScale, yScale, alpha, rotation };

struct TweenTarget {
  TweenProperty property;
  double value;
};

struct TweenOptions {
  Millis time = 500;
  Millis delay = 0;
  Easing easing = Easing::linear;
  std::function<void()> onComplete;  // runs once when every property reached its target
};

class TweenEngine;

// An owning handle of a tween, like Timer: dropping the handle (or calling cancel) cancels the
// tween; harmless after the tween ended. The scheduler outlives every handle.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(TweenHandle&& other) noexcept;
  TweenHandle& operator=(TweenHandle&& other) noexcept;
  TweenHandle(const TweenHandle&) = delete;
  TweenHandle& operator=(const TweenHandle&) = delete;
  ~TweenHandle();

  // Stops the tween where it is; its completion does not run.
  void cancel();
  // True while the tween waits for its delay or runs.
  bool isRunning() const;

 private:
  friend class TweenEngine;
  TweenHandle(TweenEngine* engine, uint64_t id) : engine_(engine), id_(id) {}
  TweenEngine* engine_ = nullptr;
  uint64_t id_ = 0;
};

class TweenEngine {
 public:
  // Moves the object's properties from their current values to the targets; the handle owns the tween.
  [[nodiscard]] TweenHandle to(DisplayObject& object, std::vector<TweenTarget> targets, TweenOptions options);
  // The same, owned by the object alone; returns the tween's id.
  uint64_t start(DisplayObject& object, std::vector<TweenTarget> targets, TweenOptions options);
  void cancel(uint64_t id);
  bool isRunning(uint64_t id) const;
  // Whether a tween moves the object now or waits for its delay to do so.
  bool moves(const DisplayObject& object) const;
  // Cancels every tween of the object (used when it is destroyed).
  void cancelAll(const DisplayObject& object);
  // Applies every tween at time now, completing those that reached their end.
  void step(Millis now);
  // The next time a tween starts or ends, so the clock can stop there exactly.
  std::optional<Millis> nextEventAt() const;
  bool empty() const { return tweens_.empty(); }
  size_t size() const { return tweens_.size(); }

 private:
  friend class Scheduler;
  explicit TweenEngine(Scheduler& scheduler) : scheduler_(scheduler) {}
  struct Track {
    TweenProperty property;
    double from;
    double to;
  };
  struct Running {
    uint64_t id;
    DisplayObject* object;
    std::vector<Track> tracks;
    Millis start;  // when the delay ends and the values are captured
    Millis time;
    Easing easing;
    bool started;
    std::function<void()> onComplete;
  };
  void supersede(DisplayObject* object, const std::vector<TweenTarget>& targets, uint64_t except);
  Scheduler& scheduler_;
  uint64_t nextId_ = 1;
  std::vector<Running> tweens_;
};

}  // namespace engine
