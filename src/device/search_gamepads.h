#pragma once
// The gamepad search dialog of the device manager: a search control tile, up to four tiles of
// the gamepads the host finds and a message line. The search starts as soon as the dialog takes
// the focus; the host reports messages and the gamepads found so far with their states, and the
// user's choices become events on the channel "gamepadPanel".
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/sub_dialog.h"
#include "model/device.h"
#include "widgets/setting_layout.h"

namespace device {

namespace events {
inline constexpr engine::EventName startSearch{"startSearch"};            // ""
inline constexpr engine::EventName cancelSearch{"cancelSearch"};          // ""
inline constexpr engine::EventName connectDevice{"connectDevice"};        // the gamepad's id
inline constexpr engine::EventName disconnectDevice{"disconnectDevice"};  // the gamepad's id
}  // namespace events

class searchGamepads : public subDialog {
 public:
  static constexpr engine::EventName kChannel{"gamepadPanel"};
  static constexpr double kGridX = 96, kGridY = 275, kMessageX = 96, kMessageBottom = 250;
  static constexpr int kGamepadTiles = 4;
  static constexpr std::size_t kMaxShownChars = 48;  // of a name or of the message line
  static constexpr double kMinStatusSize = 26;       // the status texts shrink this far to keep their lines
  static constexpr double kMessageSize = 32;
  static constexpr double kMessageWidth = 1920 - 2 * kMessageX;  // the message line stays on the canvas

  enum class ControlStatus { idle, searching };

  // The texts of the dialog in one language.
  struct Texts {
    std::string startSearch, stopSearch;
    std::string states[5];  // gamepad states 20 to 24
  };
  static const Texts& textsFor(std::string_view lang);

  // Builds the hidden dialog inside parent; lang "CHN" gives Chinese, anything else English.
  searchGamepads(engine::Group& parent, std::string_view lang);

  // Empties the message line, hides the gamepad tiles and clears their records, and puts the
  // control tile back to "start".
  void reset();
  // Reports "startSearch" and shows the control tile searching.
  void autoStartSearching();
  // Reports "cancelSearch" and shows the control tile idle; nothing while no search runs.
  void cancelScan();
  // The message line, as one line of bounded length.
  void setMessage(std::string_view text);
  // The first four gamepads of the list on tiles 2 to 5; the tiles after the list are hidden.
  void setDeviceInfo(const std::vector<model::GamepadInfo>& list);

  // Takes the focus on the grid and starts a search.
  void onFocus(std::optional<widgets::Direction> direction = std::nullopt) override;
  void lostFocus() override;
  void onKeyEvent(const widgets::KeyEvent& event) override;

  std::unique_ptr<widgets::settingLayout> oneGamepadPanel;  // the grid; the device manager decorates it
  widgets::SettingButton* controlTile() const { return oneGamepadPanel->button(0); }
  widgets::SettingButton* gamepadTile(int i) const { return oneGamepadPanel->button(i); }  // i from 1 to 4
  engine::Text* message = nullptr;
  // The pictures of the gamepad tiles (the device manager draws them): the "on" picture while
  // the tile's gamepad is connected, the "off" one otherwise.
  std::array<SwitchIcons, kGamepadTiles> gamepadIcons;
  ControlStatus controlStatus = ControlStatus::idle;

 private:
  void onGridEvent(const engine::ComponentEvent& event);
  // A gamepad tile chosen: connect, disconnect or nothing by the gamepad's state.
  void chooseGamepad(const engine::Value& record);

  Texts texts_;
  engine::Subscription gridEvents_;
};

}  // namespace device
