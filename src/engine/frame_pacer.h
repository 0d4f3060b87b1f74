#pragma once
// When the main loop draws, and how long it may wait for input in between. While anything moves
// it draws at a steady rate; input, or a timer coming due between two frames, is handled and
// drawn at once, and the steady frames then count on from that frame. Between frames the loop
// waits for input with a timeout up to the next frame time or the next due timer, so it neither
// spins nor makes a key wait for the next frame.
//
// Times are real milliseconds from any origin; the pacer never reads a clock itself.
#include <optional>

namespace engine {

class FramePacer {
 public:
  // The first frame is due at `now`.
  FramePacer(double frameMs, double now) : frameMs_(frameMs), nextFrame_(now) {}

  // How long the loop may wait for input from `now`: until the next frame time, or until the
  // next timer comes due (`timerInMs` from now) when that is sooner. Never negative.
  double waitMs(double now, std::optional<double> timerInMs);

  // The loop woke at `now`, with or without input: whether it draws now. A frame time that came
  // moves the next one on by a frame; input or a due timer draws at once and the next frame
  // comes a whole frame later. A wake for nothing (an event that is no input) draws nothing.
  bool shouldDraw(double now, bool input);

  double nextFrameAt() const { return nextFrame_; }

 private:
  double frameMs_;
  double nextFrame_;
  std::optional<double> timerAt_;  // the due timer the last wait was cut short for
};

}  // namespace engine
