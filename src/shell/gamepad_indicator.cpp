/*
 * Builds the row of pad images and shows the count through their opacity.
 */
#include "shell/gamepad_indicator.h"

namespace shell {

gamePadIndicator::gamePadIndicator(engine::Group& parent) {
  view = parent.add<engine::Group>();
  view->setName("gamePadIndicator");
  for (int i = 0; i < kSlots; ++i) {
    auto* pad = view->add<engine::Image>(engine::ImageSource{engine::Folder::assets, "singleGamePad.png", 0}, kSize, kSize);
    pad->setX(kSize * i);
    pads_[static_cast<size_t>(i)] = pad;
  }
  setGamepadCount(0);
}

void gamePadIndicator::setGamepadCount(int n) {
  // Negative counts become 0, but there is no upper limit: 6 lights all four images and count()
  // still returns 6.
  count_ = n < 0 ? 0 : n;
  for (int i = 0; i < kSlots; ++i) pads_[static_cast<size_t>(i)]->setAlpha(i < count_ ? 1.0 : 0.2);
}

}  // namespace shell
