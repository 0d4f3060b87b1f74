#include "device/advanced_settings.h"

#include "device/tile_texts.h"

#include <string>
#include <vector>

namespace device {

namespace {

constexpr engine::Color kTileColour{0.980f, 0.211f, 0.211f, 1};

// The order follows the Tile enum, whose values tile() passes to button(). The last string is what
// a click carries, and "intro" is compared literally in onGridEvent.
std::vector<widgets::SettingButtonDesc> tiles() {
  return {
      {{3, 1, 6, 2}, {"支持鼠标功能", "MouseEvent Emulator"}, kTileColour, "emu_mouse"},
      {{7, 1, 10, 2}, {"支持触屏功能", "TouchEvent Emulator"}, kTileColour, "emu_touch"},
      {{11, 1, 14, 2}, {"WIFI设备搜索", "Scan WiFi Devices"}, kTileColour, "scan_wifi"},
      {{3, 3, 6, 4}, {"USB设备搜索", "Scan USB Devices"}, kTileColour, "scan_usb"},
      {{7, 3, 10, 4}, {"蓝牙设备搜索", "Scan Bluetooth Devices"}, kTileColour, "scan_bt"},
      {{11, 3, 14, 4}, {"功能说明", "Introduction"}, kTileColour, "intro"},
  };
}

}  // namespace

advancedSettings::advancedSettings(engine::Group& parent, std::string_view lang) : subDialog(parent) {
  channel = kChannel;
  oneAdvancedPanel = std::make_unique<widgets::settingLayout>(*view, lang);
  oneAdvancedPanel->view->setPosition(kGridX, kGridY);
  oneAdvancedPanel->createBasicButtons(tiles());
  fitCaptions(*oneAdvancedPanel);
  gridEvents_ = oneAdvancedPanel->view->addEventListener(widgets::settingLayout::kChannel,
                                                         [this](const engine::ComponentEvent& e) { onGridEvent(e); });
  notice = std::make_unique<advancedNotice>(*view, lang);
  noticeEvents_ = notice->view->addEventListener(advancedNotice::kChannel, [this](const engine::ComponentEvent& e) {
    if (!e.is(widgets::events::back)) return;
    backLayoutAnimation(*notice);
    oneAdvancedPanel->onFocus();
  });
}

void advancedSettings::onGridEvent(const engine::ComponentEvent& event) {
  if (event.is(widgets::events::back)) {
    dealWithBack();
  } else if (event.is(widgets::events::onClick)) {
    if (event.value.asString() == "intro") {
      // The grid must give up the focus, because onKeyEvent asks it first and would otherwise
      // never reach the notice.
      oneAdvancedPanel->lostFocus();
      loadLayoutAnimation(*notice);
    } else {
      report(events::setting, event.value);
    }
  }
  // "focusLost" is ignored: the focus stays in the grid.
}

void advancedSettings::onFocus(std::optional<widgets::Direction> /*direction*/) {
  isOnFocus = true;
  oneAdvancedPanel->onFocus();
}

void advancedSettings::lostFocus() {
  isOnFocus = false;
  oneAdvancedPanel->lostFocus();
}

void advancedSettings::onKeyEvent(const widgets::KeyEvent& event) {
  // This dialog's own isOnFocus stays true while the introduction is open, so the parts are asked
  // instead. A key that comes while neither has the focus is dropped.
  if (oneAdvancedPanel->isOnFocus) {
    oneAdvancedPanel->onKeyEvent(event);
  } else if (notice->isOnFocus) {
    notice->onKeyEvent(event);
  }
}

}  // namespace device
