#pragma once
// The frame of the two guides of the device manager (the assistant input method and take-over
// mode): a heading, a white separator line and one confirming button, with the text between them
// left to each guide. "back" reports "back"; "enter", or a tap on the button, reports the guide's
// confirming event. Both have the value "".
#include <string>

#include "device/sub_dialog.h"
#include "widgets/static_button.h"

namespace device {

class guideNotice : public subDialog {
 public:
  static constexpr double kHeadingY = 320, kSeparatorY = 400, kButtonY = 800;
  static constexpr double kSeparatorWidth = 1000, kSeparatorHeight = 2;
  static constexpr double kButtonCellsWidth = 4, kButtonCellsHeight = 0.8;

  // "back" and "enter"; other keys do nothing.
  void onKeyEvent(const widgets::KeyEvent& event) override;
  // Reports the confirming event.
  void clickButton();

  engine::Text* heading = nullptr;
  std::unique_ptr<widgets::staticButton> button;

 protected:
  // Builds the frame inside parent with the guide's channel, texts and confirming event.
  guideNotice(engine::Group& parent, engine::EventName eventChannel, std::string headingText, std::string buttonText,
              engine::EventName confirm);

 private:
  engine::EventName confirm_;
  engine::Subscription buttonTouch_;
  double touchX_ = 0;
};

}  // namespace device
