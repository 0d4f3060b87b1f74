#pragma once
// The guide to the gamepad assistant input method, opened from the "Auto Setting" and "Gamepad
// Assistant Controller" tiles. Its button ("goToSetting") asks the host to open the system's
// input method settings; the guide stays open until the host reports the input method set or the
// user goes back. Events on the channel "assistantNotice".
#include <string_view>

#include "device/guide_notice.h"

namespace device {

namespace events {
inline constexpr engine::EventName goToSetting{"goToSetting"};  // "": open the input method settings
}

class assistantNotice : public guideNotice {
 public:
  static constexpr engine::EventName kChannel{"assistantNotice"};
  static constexpr double kLine1Y = 480, kMiddleY = 550, kLine4Y = 620;
  static constexpr double kGap = 5;  // between the three texts of the middle line

  // Builds the hidden guide inside parent; lang "CHN" gives Chinese, anything else English.
  assistantNotice(engine::Group& parent, std::string_view lang);

  engine::Text* line1 = nullptr;
  engine::Text* middleBefore = nullptr;
  engine::Text* middleName = nullptr;  // the input method's name, highlighted
  engine::Text* middleAfter = nullptr;
  engine::Text* line4 = nullptr;
};

}  // namespace device
