#pragma once
// What the device manager's dialogs share: an overlay window in work mode over a full-screen
// backdrop that swallows touches, centred on the canvas and hidden until it is opened; the
// opening and closing animation (a 500 ms fade and zoom, one running per dialog, so dialogs
// animate independently and keys are never held back); and the pictures on their buttons.
#include <string_view>

#include "engine/display.h"
#include "widgets/pop_up_window.h"
#include "widgets/static_button.h"

namespace device {

// The image sheets of the device screens.
inline constexpr const char* kSettingsSheet = "settings.png";
inline constexpr const char* kStorageSheet = "storage.png";
inline constexpr const char* kAboutSheet = "aboutus.png";
inline constexpr const char* kBackdrop = "background2.png";

// Whether a language code selects the Chinese texts.
inline bool isChinese(std::string_view lang) { return lang == "CHN"; }

class subDialog : public widgets::popUpWindow {
 public:
  static constexpr engine::Millis kAnimationTime = 500;
  static constexpr double kClosedScale = 0.5;

  // Builds the hidden dialog inside parent, whose origin is the canvas's top-left corner.
  explicit subDialog(engine::Group& parent);

  engine::TweenHandle motion;  // the dialog's running opening or closing

 private:
  engine::Subscription backdropTouch_;
};

// Opens a dialog: visible at opacity 0, onFocus, then a fade to opacity 1 and a zoom to scale 1
// (from the half size a closing left, or from full size the first time), easeOutBack. A running
// animation of the same dialog is replaced.
void loadLayoutAnimation(subDialog& dialog);
// Closes a dialog: opacity 1, lostFocus, then a fade to 0 and a shrink to half size; the dialog
// is hidden when it ends.
void backLayoutAnimation(subDialog& dialog);

// The on and the off picture of one switch on a button; showing one hides the other.
struct SwitchIcons {
  engine::Image* on = nullptr;
  engine::Image* off = nullptr;
  void show(bool isOn) const;
  bool showsOn() const { return on != nullptr && on->isVisible(); }
};

// A frame of a sheet drawn at w x h on a button's view, centred (dx, dy) from the button's centre.
engine::Image* addIcon(engine::Group& view, std::string_view sheet, int frame, double w, double h, double dx, double dy);
// Both pictures of a switch at the same place; the off picture is shown, the on picture hidden.
SwitchIcons addSwitchIcons(engine::Group& view, std::string_view sheet, int onFrame, int offFrame, double w, double h,
                           double dx, double dy);

}  // namespace device
