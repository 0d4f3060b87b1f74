#pragma once
// The no-space warning: a small notice that a download or an unzip step stopped for lack of
// storage space, naming how much more it needs, with one button to confirm. The shell opens it
// over whatever is shown when a status record carries error 10 or 11; enter or back on it (or a
// tap on its button) reports "back" on the channel "noSpaceWarning", and the shell closes it.
#include <memory>
#include <string>
#include <string_view>

#include "widgets/pop_up_window.h"

namespace widgets {
class staticButton;
}

namespace games {

class noSpaceWarning : public widgets::popUpWindow {
 public:
  static constexpr engine::EventName kChannel{"noSpaceWarning"};
  static constexpr double kShade = 0.3;
  static constexpr double kBoxW = 800, kBoxH = 400, kBoxRadius = 9, kBoxOutline = 4, kBoxAlpha = 0.5;
  static constexpr double kCentreX = 960, kBoxY = 540, kTitleY = 435, kButtonY = 650;
  // The body hangs from here: one line stands centred at y 510, a second one below it.
  static constexpr double kBodyTop = 485;
  static constexpr double kTextSize = 36;
  static constexpr double kButtonCellsW = 3, kButtonCellsH = 0.6;

  // The texts of the warning in one language.
  struct Texts {
    const char* title;
    const char* bodyPrefix;
    const char* bodySuffix;
    const char* download;
    const char* unzip;
    const char* noAmount;  // the body's start when the host named no usable amount
    const char* button;
  };
  static const Texts& textsFor(std::string_view lang);

  // Builds the warning inside parent, hidden by its owner, in work mode; lang "CHN" gives Chinese.
  noSpaceWarning(engine::Group& parent, std::string_view lang);
  ~noSpaceWarning() override;

  // The body for an amount of space as the host words it ("1.1GB") and a mode, "download" or
  // "unzip"; any other mode empties it. An amount that is no plain figure of space (empty,
  // negative, absurdly long) is left out of the sentence.
  void setInfo(const std::string& amount, std::string_view mode);
  // Enter and back both report "back"; other keys do nothing.
  void onKeyEvent(const widgets::KeyEvent& event) override;
  void dealWithBack() override;
  void clickButton() { dealWithBack(); }

  // Whether a text the host sent is a figure of space the warning can show.
  static bool isSpaceFigure(std::string_view amount);

  const Texts& langString;
  engine::Text* title = nullptr;
  engine::Text* body = nullptr;
  widgets::staticButton* confirm = nullptr;

 private:
  std::unique_ptr<widgets::staticButton> confirm_;
  engine::Subscription buttonTouch_;
};

}  // namespace games
