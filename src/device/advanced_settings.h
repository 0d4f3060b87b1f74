#pragma once
// The advanced settings of the device manager: the mouse and touch emulation switches, the WiFi,
// USB and Bluetooth scan switches and the introduction. Choosing a switch only reports it: its
// tile changes when the host reports the new device status (the device manager sets icons,
// status texts and root badges). Events on the channel "advancedPanel": "setting" with the
// switch's name, "back".
#include <memory>
#include <optional>
#include <string_view>

#include "device/advanced_notice.h"
#include "device/sub_dialog.h"
#include "widgets/setting_layout.h"

namespace device {

namespace events {
inline constexpr engine::EventName setting{"setting"};  // "emu_mouse", "emu_touch", "scan_wifi", "scan_usb", "scan_bt"
}

class advancedSettings : public subDialog {
 public:
  static constexpr engine::EventName kChannel{"advancedPanel"};
  static constexpr double kGridX = 96, kGridY = 275;
  enum Tile { mouse = 0, touch, wifi, usb, bluetooth, intro };

  // Builds the hidden dialog and its introduction inside parent; lang "CHN" selects Chinese.
  advancedSettings(engine::Group& parent, std::string_view lang);

  // Takes the focus on the remembered tile (the first one the first time).
  void onFocus(std::optional<widgets::Direction> direction = std::nullopt) override;
  // Gives up the focus; the tile stays remembered.
  void lostFocus() override;
  // To the grid while it has the focus, else to the introduction while that has it.
  void onKeyEvent(const widgets::KeyEvent& event) override;

  widgets::SettingButton& tile(Tile which) const { return *oneAdvancedPanel->button(which); }

  std::unique_ptr<widgets::settingLayout> oneAdvancedPanel;
  std::unique_ptr<advancedNotice> notice;  // the introduction, above the grid

 private:
  void onGridEvent(const engine::ComponentEvent& event);

  engine::Subscription gridEvents_, noticeEvents_;
};

}  // namespace device
