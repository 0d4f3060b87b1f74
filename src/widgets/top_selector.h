#pragma once
// The top strip of the main screen: the user-centre button (with the user's name and avatar once
// logged in) and the device-manager button, each with an icon to its left. Without the focus no
// button looks selected; with it the current one is highlighted over a red backdrop. Enter or a
// tap opens the current button's panel ("loadPanel"), on the channel "topSelector".
#include <optional>
#include <string>
#include <string_view>

#include "widgets/selector_strip.h"

namespace widgets {

class topSelector : public SelectorStrip {
 public:
  static constexpr engine::EventName kChannel{"topSelector"};
  static constexpr int kUserButton = 1, kDeviceButton = 2;
  static constexpr double kUserX = 129, kDeviceX = 362, kButtonY = 25;
  static constexpr double kButtonWidth = 150, kButtonHeight = 40;
  static constexpr int kUserIconFrame = 5, kDeviceIconFrame = 6, kRedFrame = 7, kFirstAvatarFrame = 8;
  static constexpr int kAvatarCount = 20;
  static constexpr double kIconSize = 50, kDeviceIconX = 235;
  static constexpr double kAvatarSize = 40, kAvatarInset = 5;
  static constexpr double kRedWidth = 296, kRedHeight = 106, kRedY = 25;
  static constexpr double kNameFontSize = 32, kNameRestingAlpha = 0.5;
  static constexpr engine::Millis kSlideTime = 100;

  // Makes the strip with its two buttons and icons; suffix is the sheet's language variant.
  topSelector(engine::Group& parent, const std::string& suffix);

  // The sheet frame of an avatar name: "icon0".."icon19", with or without the "tolvane_" prefix.
  static std::optional<int> avatarFrame(std::string_view avatar);

  // Reports "loadPanel" with the current button's panel ("userLogin" or "deviceManager").
  void clickButton();
  // Shows the user's name on the user-centre button and the avatar in place of its icon.
  void login(const std::string& name, std::string_view avatar);
  // Back to the user-centre label and icon.
  void logout();

  // Takes the focus: the current button is highlighted over the red backdrop.
  void onFocus(std::optional<Direction> direction = std::nullopt) override;
  // Gives it up: no button looks selected, the red backdrop is hidden.
  void lostFocus() override;
  // While focused: left / right move with wrap-around, down reports "focusLost", enter clicks.
  void onKeyEvent(const KeyEvent& event) override;

  std::string sheetFile;  // "topSelector_eng.png" or "topSelector_chs.png"
  engine::Image* userIcon = nullptr;    // the user-centre icon, or the avatar once logged in
  engine::Image* deviceIcon = nullptr;
  engine::Image* redBackdrop = nullptr;
  std::optional<std::string> userName;  // set while a user is logged in

 private:
  void buttonTapped() override { clickButton(); }
  engine::ImageSource frame(int number) const { return {engine::Folder::assets, sheetFile, number}; }
  // Moves the user-centre button and the highlight to x.
  void placeUserButton(double x);
};

}  // namespace widgets
