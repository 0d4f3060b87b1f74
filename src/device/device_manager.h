#pragma once
// The device manager: the settings screen of the box. Eight tiles (gamepad search, automatic
// setup, update check, take-over mode, the assistant input method, advanced settings, the
// download storage, about) show the host's last reported status; choosing one sends a request or
// opens one of the screen's dialogs. Everything it wants from the host it reports on its view,
// channel "deviceManager"; the shell feeds the host's reports into it. While it has the focus it
// takes every key before any other screen, and passes each to the part that has the focus.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/about_us.h"
#include "device/advanced_settings.h"
#include "device/assistant_notice.h"
#include "device/search_gamepads.h"
#include "device/storage_settings.h"
#include "device/sub_dialog.h"
#include "device/takeover_notice.h"
#include "model/device.h"
#include "widgets/setting_layout.h"

namespace device {

namespace events {
inline constexpr engine::EventName changeSetting{"changeSetting"};          // a switch's name
inline constexpr engine::EventName checkUpdate{"checkUpdate"};              // ""
inline constexpr engine::EventName assistant{"assistant"};                  // "": open the input method settings
inline constexpr engine::EventName checkIME{"checkIME"};                    // ""
inline constexpr engine::EventName changeStoragePath{"changeStoragePath"};  // a storage id
// "back" and "reportPage" ("searchGamepad", "storage") are the kit's; "startSearch",
// "cancelSearch", "connectDevice" and "disconnectDevice" the search dialog's.
}  // namespace events

class deviceManager : public widgets::popUpWindow {
 public:
  static constexpr engine::EventName kChannel{"deviceManager"};
  static constexpr double kGridX = 96, kGridY = 275;
  static constexpr engine::Millis kTurnTime = 1000;
  static constexpr int kNameLines = 4;
  static constexpr std::array<double, kNameLines> kNameLineOffsets{155, 190, 225, 260};
  static constexpr std::size_t kMaxNameChars = 32;
  static constexpr double kNameSize = 24;  // the gamepad name lines
  enum Tile { search = 0, autoSetting, update, takeover, assistantTile, advanced, storage, about };

  // The status texts in one language.
  struct Strings {
    std::string on, off, scan, notScan, takeoverWorking, takeoverIdle;
  };
  static const Strings& stringsFor(std::string_view lang);

  // Builds the hidden screen with all its dialogs inside parent; lang "CHN" gives Chinese.
  deviceManager(engine::Group& parent, std::string_view lang);
  ~deviceManager() override;

  // The host's device status: icons and status texts of the tiles and of the advanced switches.
  void setStatus(const model::DeviceStatus& status);
  // Rooted boxes need no root badge on the emulator switches.
  void setIsRoot(bool isRoot);
  // The names of the first four connected gamepads on the search tile; the other lines empty.
  void setGamePadInfo(const std::vector<model::GamepadInfo>& list);
  // The storage dialog's tiles; it leaves its loading view.
  void setStorageInfo(const std::vector<model::StorageInfo>& list);
  // "show_loading" starts the update icon turning, "dismiss_loading" stops it upright; other
  // texts are ignored.
  void setUpdateStatus(std::string_view text);
  void setSearchGamepadMessage(std::string_view text);
  void setSearchGamepadResult(const std::vector<model::GamepadInfo>& list);
  // The host ended the search: the dialog stops it (and says so to the host).
  void cancelScanGamepad();
  // Close a guide that is open and give the grid the focus back.
  void quitAssistantSetting();
  void quitTakeoverNotice();

  // The update icon turns once a second until dismissed.
  void startCheckUpdateAni();
  // The search control's glass circles upright until stopped.
  void startSearchGamepadAni();
  void stopSearchGamepadAni();

  // Opens the focus on the remembered tile (the search tile the first time).
  void onFocus(std::optional<widgets::Direction> direction = std::nullopt) override;
  // Gives up the focus; the next opening starts on the search tile.
  void lostFocus() override;
  // To the first part that has the focus: the grid, then the dialogs.
  void onKeyEvent(const widgets::KeyEvent& event) override;

  widgets::SettingButton& tile(Tile which) const { return *basicGrid->button(which); }
  // The dialogs in the order keys look for the focus among them.
  std::array<subDialog*, 6> dialogs() const;

  std::unique_ptr<widgets::settingLayout> basicGrid;
  std::unique_ptr<advancedSettings> advancedPanel;
  std::unique_ptr<searchGamepads> gamepadPanel;
  std::unique_ptr<storageSettings> storagePanel;
  std::unique_ptr<assistantNotice> assistantGuide;
  std::unique_ptr<aboutus> aboutScreen;
  std::unique_ptr<takeoverNotice> takeoverGuide;

  // Icons of the tiles.
  SwitchIcons autoSettingIcons, takeoverIcons, assistantIcons;
  engine::Image* updateIcon = nullptr;
  std::array<engine::Text*, kNameLines> gamepadNames{};
  // Icons of the advanced switches, in tile order, and the root badges of the two emulators.
  std::array<SwitchIcons, 5> advancedIcons;
  std::array<engine::Image*, 2> rootBadges{};
  // The search control's turning group and the glass inside it.
  engine::Group* searchIconGroup = nullptr;
  engine::Image* searchGlass = nullptr;

  bool isTakeoverMode = false;
  bool loopAni = false;
  bool loopSearch = false;

 private:
  void buildTiles(std::string_view lang);
  void decorateDialogs();
  void listen();
  // Reacts to the basic grid's events: tile actions and back.
  void onGridEvent(const engine::ComponentEvent& event);
  void onTileChosen(const std::string& value);
  // Opens a dialog over the grid, which loses the focus.
  void openDialog(subDialog& dialog);
  // Closes a dialog; the grid takes the focus again.
  void closeDialog(subDialog& dialog);
  void turnUpdateIcon();
  void turnSearchIcon();

  Strings strings_;
  engine::TweenHandle updateTurn_, searchTurn_, glassTurn_;
  std::vector<engine::Subscription> subscriptions_;
};

}  // namespace device
