#pragma once
// The choice of the storage downloads go to: one tile per storage the host reports (the first is
// the box's own, the others cards), each with its free space, the one in use marked. The tiles
// are built anew for every list, centred on the screen. Events on the channel "storagePanel":
// "storagePath" with the chosen storage's id, "back".
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "device/sub_dialog.h"
#include "model/device.h"
#include "widgets/setting_layout.h"

namespace device {

namespace events {
inline constexpr engine::EventName storagePath{"storagePath"};  // the chosen storage's id
}

class storageSettings : public subDialog {
 public:
  static constexpr engine::EventName kChannel{"storagePanel"};
  static constexpr double kGridY = 275, kCaptionDrop = 32;
  static constexpr double kIconSize = 256, kIconDy = -64;
  static constexpr int kInternalOn = 1, kInternalOff = 2, kCardOn = 3, kCardOff = 4;
  // As many tiles as the screen's width holds (3n + 1 columns of 108 px); later entries are
  // left out.
  static constexpr int kMaxStorages = 5;
  static constexpr std::size_t kMaxShownChars = 24;

  // Builds the empty, hidden dialog inside parent; lang "CHN" selects Chinese captions.
  storageSettings(engine::Group& parent, std::string_view lang);

  // Removes every tile with its icons.
  void reset();
  // Builds the tiles of a list, marks and focuses the storage in use (the first tile when none
  // is), and gives the grid the focus while the dialog has it.
  void createButtons(const std::vector<model::StorageInfo>& list);

  void onFocus(std::optional<widgets::Direction> direction = std::nullopt) override;
  void lostFocus() override;
  // "back" reports "back"; other keys go to the grid.
  void onKeyEvent(const widgets::KeyEvent& event) override;

  // The grid's x for n tiles: its 3n + 1 columns centred on the screen.
  static double gridX(int n);

  std::unique_ptr<widgets::settingLayout> grid;
  std::vector<SwitchIcons> icons;  // one pair per tile, in tile order
  std::optional<int> selected;     // the position (from 0) of the storage in use

 private:
  // Marks the tiles whose storage has this id.
  void choose(const std::string& storageId);

  engine::Subscription gridEvents_;
};

}  // namespace device
