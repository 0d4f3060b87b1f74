#pragma once
// The game options menu: opened by the game manager over itself for one game, a dark layer with
// one row of large buttons, one per action the game's state allows (start, install, update,
// pause, resume, cancel, uninstall, the detail page). Every choice reports the action with the
// game's id and then "back", so the menu closes after each; back alone closes it too. Events
// leave on the channel "gameOptions".
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/pop_up_window.h"

namespace widgets {
class staticButton;
}

namespace games {

class gameOptions : public widgets::popUpWindow {
 public:
  static constexpr engine::EventName kChannel{"gameOptions"};
  // The actions, each reported with the game's id.
  static constexpr engine::EventName kStart{"start"};
  static constexpr engine::EventName kInstall{"install"};
  static constexpr engine::EventName kResume{"resume"};
  static constexpr engine::EventName kPause{"pause"};
  static constexpr engine::EventName kUpdate{"update"};
  static constexpr engine::EventName kDetail{"detail"};
  static constexpr engine::EventName kUninstall{"uninstall"};
  static constexpr engine::EventName kCancel{"cancel"};
  static constexpr engine::EventName kCancelUnzip{"cancelUnzip"};

  static constexpr const char* kSheet = "gameOptions.png";
  static constexpr double kCentreX = 960, kRowY = 540, kPitch = 216;
  static constexpr double kCaptionDrop = 32, kIconY = -48, kIconW = 120, kIconH = 104;
  static constexpr double kZoom = 1.25;
  static constexpr double kShade = 0.95;

  // One button of the menu.
  struct Action {
    engine::EventName event;
    const char* english;
    const char* chinese;
    int iconFrame;  // of the sheet
  };
  // The nine actions, in the order the buttons are made.
  static std::span<const Action> actions();
  // The actions a state code offers, left to right; the detail page alone for a code without a
  // mode of its own.
  static std::vector<std::string_view> modeOf(int code);

  // Builds the menu inside parent, every button hidden; lang "CHN" gives Chinese captions.
  gameOptions(engine::Group& parent, std::string_view lang);
  ~gameOptions() override;

  // Shows the buttons of the state's mode, centred in one row, the first focused.
  void setMode(int code);
  // Reports the focused action with currentAppId, then "back".
  void clickButton();
  // Focuses the button at a position (from 1) of the current mode.
  void setButtonFocusById(int position);
  // One step left or right, wrapping around at either end.
  void moveToButton(widgets::Direction direction);
  void onKeyEvent(const widgets::KeyEvent& event) override;
  // Reports "back" with the value "".
  void dealWithBack() override;

  // The button of an action, by its name.
  widgets::staticButton* button(std::string_view action) const;

  std::string currentAppId;
  std::vector<std::string_view> currentButtonNames;
  int currentFocusedButtonId = 0;  // from 1; 0 before the first mode

 private:
  widgets::staticButton* buttonAt(int position) const;
  void onButtonTouch(widgets::staticButton& touched, std::string_view action, const engine::TouchEvent& event);

  std::vector<std::unique_ptr<widgets::staticButton>> buttons_;  // in the order of actions()
  std::vector<engine::Subscription> touches_;
};

}  // namespace games
