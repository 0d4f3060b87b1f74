#pragma once
// The guide to take-over mode, opened from the "Takeover Mode" tile while the mode is off. Its
// button ("enter") switches the mode on. Events on the channel "takeoverNotice".
#include <string_view>

#include "device/guide_notice.h"

namespace device {

namespace events {
inline constexpr engine::EventName enter{"enter"};  // "": switch take-over mode on
}

class takeoverNotice : public guideNotice {
 public:
  static constexpr engine::EventName kChannel{"takeoverNotice"};
  static constexpr double kBodyY = 500, kBodyWidth = 1000;

  // Builds the hidden guide inside parent; lang "CHN" gives Chinese, anything else English.
  takeoverNotice(engine::Group& parent, std::string_view lang);

  engine::Text* body = nullptr;
};

}  // namespace device
