#pragma once
// Four gamepad images in the footer; the first n are lit for n connected gamepads.
#include <array>

#include "engine/display.h"

namespace shell {

class gamePadIndicator {
 public:
  static constexpr int kSlots = 4;
  static constexpr double kSize = 64;

  // Makes the indicator inside parent with no gamepad lit; view's origin is the first image's centre.
  explicit gamePadIndicator(engine::Group& parent);
  // Lights images 1..n (a count above 4 lights all four).
  void setGamepadCount(int n);
  int count() const { return count_; }
  engine::Owned<engine::Group> view;

 private:
  std::array<engine::Image*, kSlots> pads_{};
  int count_ = 0;
};

}  // namespace shell
