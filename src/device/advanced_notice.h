#pragma once
// The introduction to the advanced settings: four headings with a paragraph each, opened from the
// advanced settings dialog. "back" reports "back" on the channel "advancedNotice"; other keys do
// nothing.
#include <array>
#include <string_view>

#include "device/sub_dialog.h"

namespace device {

class advancedNotice : public subDialog {
 public:
  static constexpr engine::EventName kChannel{"advancedNotice"};
  static constexpr double kLeft = 200, kFirstY = 300, kBodyGap = 50, kSectionGap = 150;

  // Builds the hidden introduction inside parent; lang "CHN" gives Chinese, anything else English.
  advancedNotice(engine::Group& parent, std::string_view lang);

  void onKeyEvent(const widgets::KeyEvent& event) override;

  std::array<engine::Text*, 4> headings{};
  std::array<engine::Text*, 4> bodies{};
};

}  // namespace device
