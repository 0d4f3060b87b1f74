#pragma once
// The about screen: the product's name, its maker and web site, the codes of the players' group
// and of the maker's chat account, and the rights notice. Its three pictures exist only while the
// screen has the focus. "back" reports "back" on the channel "aboutUs"; other keys do nothing.
#include <string_view>

#include "device/sub_dialog.h"

namespace device {

class aboutus : public subDialog {
 public:
  static constexpr engine::EventName kChannel{"aboutUs"};
  static constexpr const char* kWebSite = "www.tolvane.example";
  static constexpr const char* kRights = "\xC2\xA9 2014-2026 Tolvane Network Technology CO.Ltd. All rights reserved.";
  static constexpr int kLogoFrame = 1, kChatCodeFrame = 2, kGroupCodeFrame = 3;

  // Builds the hidden screen inside parent; lang "CHN" gives Chinese, anything else English.
  aboutus(engine::Group& parent, std::string_view lang);

  // Draws the pictures, then takes the focus.
  void onFocus(std::optional<widgets::Direction> direction = std::nullopt) override;
  // Gives up the focus and removes the pictures.
  void lostFocus() override;
  void onKeyEvent(const widgets::KeyEvent& event) override;

  // The logo and the two codes from the about sheet; drawn again, they replace the earlier ones.
  void drawImages();
  void removeImages();

  engine::Text* title = nullptr;
  engine::Text* company = nullptr;
  engine::Text* webSite = nullptr;
  engine::Text* groupLabel = nullptr;
  engine::Text* chatLabel = nullptr;
  engine::Text* rights = nullptr;
  engine::Owned<engine::Image> logo, groupCode, chatCode;
};

}  // namespace device
