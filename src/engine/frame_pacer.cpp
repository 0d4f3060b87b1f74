#include "engine/frame_pacer.h"

#include <algorithm>

namespace engine {

double FramePacer::waitMs(double now, std::optional<double> timerInMs) {
  double until = nextFrame_;
  timerAt_.reset();
  if (timerInMs && now + *timerInMs < until) {
    timerAt_ = now + std::max(0.0, *timerInMs);
    until = *timerAt_;
  }
  return std::max(0.0, until - now);
}

bool FramePacer::shouldDraw(double now, bool input) {
  const bool timerDue = timerAt_ && now >= *timerAt_;
  if (input || timerDue) {
    timerAt_.reset();
    nextFrame_ = now + frameMs_;
    return true;
  }
  if (now < nextFrame_) return false;
  nextFrame_ += frameMs_;
  // A whole frame behind (a long frame, the machine slept): pace from now rather than rush to catch up.
  if (nextFrame_ <= now) nextFrame_ = now + frameMs_;
  return true;
}

}  // namespace engine
