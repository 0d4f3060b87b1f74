#pragma once
// A device manager on a stage with the virtual clock, its events recorded as "evtType value".
#include <string>
#include <utility>
#include <vector>

#include "device/device_manager.h"
#include "support/keys.h"
#include "support/stage_fixture.h"

namespace device_testing {

class DeviceManagerTest : public testing_support::StageTest {
 protected:
  explicit DeviceManagerTest(const char* lang = "ENG") : dm(root(), lang) {
    dm.outerView->setPosition(960, 540);
    listening = dm.view->addEventListener(device::deviceManager::kChannel, [this](const engine::ComponentEvent& e) {
      events.push_back(e.evtType + (e.value.toText().empty() ? "" : " " + e.value.toText()));
    });
  }

  // The screen opened, as the shell opens it.
  void open() {
    dm.outerView->setVisible(true);
    dm.onFocus();
  }
  void press(const std::string& name) { dm.onKeyEvent(testing_support::key(name)); }
  // Presses, then lets every animation end.
  void pressAndSettle(const std::string& name) {
    press(name);
    advance(600);
  }
  // Time passing as frames do, so that each turn of an icon starts as the last one ends.
  void play(engine::Millis ms) {
    for (engine::Millis t = 0; t < ms; t += 10) advance(10);
  }
  // The events since the last call.
  std::vector<std::string> taken() { return std::exchange(events, {}); }
  // The caption of the basic grid's remembered tile.
  std::string focusedTile() const {
    const widgets::SettingButton* b = dm.basicGrid->focusedButton;
    return b != nullptr && b->caption != nullptr ? b->caption->text() : "";
  }
  // Chooses a tile of the basic grid by walking to it is long; the grid's click is what counts.
  void choose(device::deviceManager::Tile tile) {
    dm.basicGrid->setButtonFocus(&dm.tile(tile));
    press("enter");
  }
  static bool shown(const device::subDialog& dialog) { return dialog.outerView->isVisible(); }

  device::deviceManager dm;
  std::vector<std::string> events;
  engine::Subscription listening;
};

}  // namespace device_testing
