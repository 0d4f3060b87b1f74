#include "device/device_manager.h"

#include <functional>
#include <utility>

#include "device/shown_text.h"
#include "device/tile_texts.h"
#include "engine/stage.h"

namespace device {

namespace {

using engine::TweenProperty;

constexpr engine::Color kTileColour{0.980f, 0.211f, 0.211f, 1};
constexpr engine::Color kTakeoverColour{0.988f, 0.500f, 0.109f, 1};

constexpr const char* kStartOff = "Inactived";
constexpr const char* kStartScan = "Enable";

const deviceManager::Strings kEnglish{"Actived", "Inactived", "Enable", "Disable", "Activating...", "Click to active"};
const deviceManager::Strings kChinese{"启用", "禁用", "允许扫描", "禁止扫描", "接管中...", "点击启用"};

// The frames of the settings sheet.
enum Frame {
  // Frames count up from 1 in this order, so autoOn is 3, takeoverOn is 6 and rootBadge is 24. A
  // name put in the middle would shift every frame after it.
  searchGamepad = 1, glass, autoOn, autoOff, updateFrame, takeoverOn, takeoverOff, assistantOn, assistantOff,
  advancedFrame, storageFrame, aboutFrame, mouseOn, mouseOff, touchOn, touchOff, wifiOn, wifiOff, usbOn, usbOff,
  bluetoothOn, bluetoothOff, introduction, rootBadge
};

// Negative y is upwards: these icons sit 64 px above the middle of their tile.
constexpr double kIconDy = -64;
constexpr double kTileIcon = 140;
constexpr double kSwitchW = 145, kSwitchH = 115;

// The last string of each entry is the value its click carries. onTileChosen compares it
// literally, so a string changed here but not there leaves a tile that does nothing.
std::vector<widgets::SettingButtonDesc> basicTiles() {
  std::vector<widgets::SettingButtonDesc> list{
      {{1, 1, 4, 4}, {"查找手柄", "Search Gamepads"}, kTileColour, "search"},
      {{5, 1, 8, 2}, {"自动设置", "Auto Setting"}, kTileColour, "auto_setting"},
      {{9, 1, 12, 2}, {"检测更新", "Check Update"}, kTileColour, "update"},
      {{13, 1, 16, 2}, {"强制接管模式", "Takeover Mode"}, kTakeoverColour, "takeover"},
      {{5, 3, 8, 4}, {"手柄助手控制器", "Gamepad Assistant Controller"}, kTileColour, "assistant"},
      {{9, 3, 12, 4}, {"高级设置", "Advanced Settings"}, kTileColour, "advanced"},
      {{13, 3, 14, 4}, {"存储设置", "Storage Path"}, kTileColour, "storage"},
      {{15, 3, 16, 4}, {"关于我们", "About Us"}, kTileColour, "aboutus"},
  };
  return list;
}

}  // namespace

const deviceManager::Strings& deviceManager::stringsFor(std::string_view lang) {
  return isChinese(lang) ? kChinese : kEnglish;
}

deviceManager::deviceManager(engine::Group& parent, std::string_view lang) : popUpWindow(parent), strings_(stringsFor(lang)) {
  channel = kChannel;
  auto* backdrop = view->add<engine::Image>(engine::ImageSource{engine::Folder::assets, kBackdrop, 0},
                                            engine::Stage::kWidth, engine::Stage::kHeight);
  backdrop->setName("backdrop");
  backdrop->setAnchor(0, 0);
  subscriptions_.push_back(backdrop->setTouchListener([](const engine::TouchEvent&) { return true; }));

  buildTiles(lang);
  // The dialogs lie above the grid; each is hidden until opened.
  advancedPanel = std::make_unique<advancedSettings>(*view, lang);
  gamepadPanel = std::make_unique<searchGamepads>(*view, lang);
  storagePanel = std::make_unique<storageSettings>(*view, lang);
  assistantGuide = std::make_unique<assistantNotice>(*view, lang);
  aboutScreen = std::make_unique<aboutus>(*view, lang);
  takeoverGuide = std::make_unique<takeoverNotice>(*view, lang);
  // Both calls need what was built above: decorateDialogs puts icons on tiles of the advanced and
  // gamepad panels, and listen dereferences the grid and all six dialogs.
  decorateDialogs();
  listen();
  setLoadingMode(false);  // the screen always shows the last known status
}

deviceManager::~deviceManager() = default;

void deviceManager::buildTiles(std::string_view lang) {
  basicGrid = std::make_unique<widgets::settingLayout>(*view, lang);
  basicGrid->view->setPosition(kGridX, kGridY);
  basicGrid->createBasicButtons(basicTiles());
  fitCaptions(*basicGrid);

  engine::Group& searchView = *tile(search).view;
  addIcon(searchView, kSettingsSheet, searchGamepad, 200, 136, 0, -108);
  for (int i = 0; i < kNameLines; ++i) {
    gamepadNames[i] = searchView.add<engine::Text>("", engine::TextStyle{.fontSize = kNameSize, .align = engine::TextAlign::center});
    gamepadNames[i]->setName("gamepadName" + std::to_string(i + 1));
    gamepadNames[i]->setPosition(0, kNameLineOffsets[i]);
  }
  autoSettingIcons = addSwitchIcons(*tile(autoSetting).view, kSettingsSheet, autoOn, autoOff, kTileIcon, kTileIcon, 0, kIconDy);
  updateIcon = addIcon(*tile(update).view, kSettingsSheet, updateFrame, kTileIcon, kTileIcon, 0, kIconDy);
  takeoverIcons = addSwitchIcons(*tile(takeover).view, kSettingsSheet, takeoverOn, takeoverOff, kTileIcon, kTileIcon, 0, kIconDy);
  assistantIcons =
      addSwitchIcons(*tile(assistantTile).view, kSettingsSheet, assistantOn, assistantOff, kTileIcon, kTileIcon, 0, kIconDy);
  addIcon(*tile(advanced).view, kSettingsSheet, advancedFrame, kTileIcon, kTileIcon, 0, kIconDy);
  addIcon(*tile(storage).view, kSettingsSheet, storageFrame, kTileIcon, kTileIcon, 0, kIconDy);
  addIcon(*tile(about).view, kSettingsSheet, aboutFrame, kTileIcon, kTileIcon, -5, kIconDy);

  // The texts before the first status are the same in every language.
  setTileStatus(tile(autoSetting), kStartOff);
  setTileStatus(tile(update), "4.0.0.0 Beta");
  setTileStatus(tile(takeover), kStartOff);
  setTileStatus(tile(assistantTile), kStartOff);
  setTileStatus(tile(storage), "Local");
  setTileStatus(tile(about), "Tolvane");
}

void deviceManager::decorateDialogs() {
  constexpr std::array<std::pair<int, int>, 5> kSwitchFrames{
      {{mouseOn, mouseOff}, {touchOn, touchOff}, {wifiOn, wifiOff}, {usbOn, usbOff}, {bluetoothOn, bluetoothOff}}};
  for (size_t i = 0; i < kSwitchFrames.size(); ++i) {
    engine::Group& tileView = *advancedPanel->tile(static_cast<advancedSettings::Tile>(i)).view;
    advancedIcons[i] = addSwitchIcons(tileView, kSettingsSheet, kSwitchFrames[i].first, kSwitchFrames[i].second, kSwitchW,
                                      kSwitchH, 0, kIconDy);
  }
  for (size_t i = 0; i < rootBadges.size(); ++i) {
    rootBadges[i] = addIcon(*advancedPanel->tile(static_cast<advancedSettings::Tile>(i)).view, kSettingsSheet, rootBadge,
                            120, 50, 142, -121);
  }
  addIcon(*advancedPanel->tile(advancedSettings::intro).view, kSettingsSheet, introduction, kSwitchW, kSwitchH, 0, kIconDy);
  setTileStatus(advancedPanel->tile(advancedSettings::mouse), kStartOff);
  setTileStatus(advancedPanel->tile(advancedSettings::touch), kStartOff);
  for (auto which : {advancedSettings::wifi, advancedSettings::usb, advancedSettings::bluetooth}) {
    setTileStatus(advancedPanel->tile(which), kStartScan);
  }

  // The glass circles inside a group 80 px above the control tile's centre: the group turns one
  // way and the glass the other, so the glass stays upright.
  engine::Group& control = *gamepadPanel->controlTile()->view;
  searchIconGroup = control.add<engine::Group>();
  searchIconGroup->setName("searchIcon");
  searchIconGroup->setPosition(0, -80);
  searchGlass = addIcon(*searchIconGroup, kSettingsSheet, glass, 96, 118, 0, 32);
  for (int i = 1; i <= searchGamepads::kGamepadTiles; ++i) {
    gamepadPanel->gamepadIcons[static_cast<size_t>(i) - 1] =
        addSwitchIcons(*gamepadPanel->gamepadTile(i)->view, kSettingsSheet, autoOn, autoOff, kTileIcon, kTileIcon, 0, kIconDy);
  }
}

void deviceManager::listen() {
  using engine::ComponentEvent;
  namespace kit = widgets::events;
  // Keeps each subscription in the member vector, so it is held as long as the manager and needs
  // no name of its own.
  const auto on = [this](engine::DisplayObject& source, engine::EventName name, std::function<void(const ComponentEvent&)> fn) {
    subscriptions_.push_back(source.addEventListener(name, std::move(fn)));
  };
  on(*basicGrid->view, widgets::settingLayout::kChannel, [this](const ComponentEvent& e) { onGridEvent(e); });
  on(*gamepadPanel->view, searchGamepads::kChannel, [this](const ComponentEvent& e) {
    if (e.is(kit::back)) {
      // The turning icon is not stopped in this branch; that belongs to the cancelSearch branch
      // below.
      cancelScanGamepad();
      closeDialog(*gamepadPanel);
    } else if (e.is(events::startSearch)) {
      // The turn starts before the request goes out, so a cancel that came back during the call
      // would still find it running and stop it.
      startSearchGamepadAni();
      forward(e);
    } else if (e.is(events::cancelSearch)) {
      stopSearchGamepadAni();
      forward(e);
    } else if (e.is(events::connectDevice) || e.is(events::disconnectDevice)) {
      forward(e);
    }
  });
  on(*advancedPanel->view, advancedSettings::kChannel, [this](const ComponentEvent& e) {
    if (e.is(kit::back)) {
      closeDialog(*advancedPanel);
    } else if (e.is(events::setting)) {
      // The dialog's event is renamed on its way up but keeps its value: "setting" with "scan_usb"
      // leaves as changeSetting with "scan_usb".
      report(events::changeSetting, e.value);
    }
  });
  on(*storagePanel->view, storageSettings::kChannel, [this](const ComponentEvent& e) {
    if (e.is(kit::back)) {
      closeDialog(*storagePanel);
    } else if (e.is(events::storagePath)) {
      report(events::changeStoragePath, e.value);
    }
  });
  on(*assistantGuide->view, assistantNotice::kChannel, [this](const ComponentEvent& e) {
    if (e.is(kit::back)) {
      quitAssistantSetting();
    } else if (e.is(events::goToSetting)) {
      report(events::assistant, std::string());  // the guide stays open until the host says the method is set
    }
  });
  on(*aboutScreen->view, aboutus::kChannel, [this](const ComponentEvent& e) {
    if (e.is(kit::back)) closeDialog(*aboutScreen);
  });
  on(*takeoverGuide->view, takeoverNotice::kChannel, [this](const ComponentEvent& e) {
    if (e.is(kit::back)) {
      quitTakeoverNotice();
    } else if (e.is(events::enter)) {
      // Agreeing only asks the host for the change. isTakeoverMode and the tile stay as they are
      // until the next setStatus.
      report(events::changeSetting, "takeover");
      quitTakeoverNotice();
    }
  });
}

// onKeyEvent finds the dialog with the focus through this list, so a dialog left out of it would
// get no keys.
std::array<subDialog*, 6> deviceManager::dialogs() const {
  return {advancedPanel.get(), gamepadPanel.get(), storagePanel.get(), assistantGuide.get(), aboutScreen.get(),
          takeoverGuide.get()};
}

// --- Status ------------------------------------------------------------------------------------

void deviceManager::setStatus(const model::DeviceStatus& status) {
  const auto onOff = [this](widgets::SettingButton& button, const SwitchIcons& icons, bool on) {
    setTileStatus(button, on ? strings_.on : strings_.off);
    icons.show(on);
  };
  const auto scan = [this](widgets::SettingButton& button, const SwitchIcons& icons, bool on) {
    setTileStatus(button, on ? strings_.scan : strings_.notScan);
    icons.show(on);
  };
  const auto text = [](widgets::SettingButton& button, const std::optional<std::string>& value) {
    if (value) setTileStatus(button, shownText(*value, kMaxNameChars));
  };
  onOff(tile(autoSetting), autoSettingIcons, status.autoSetting);
  text(tile(update), status.versionName);
  isTakeoverMode = status.takeoverMode;
  setTileStatus(tile(takeover), isTakeoverMode ? strings_.takeoverWorking : strings_.takeoverIdle);
  takeoverIcons.show(isTakeoverMode);
  onOff(tile(assistantTile), assistantIcons, status.gamepadAssistant);
  text(tile(storage), status.storagePath);
  text(tile(about), status.aboutUs);
  onOff(advancedPanel->tile(advancedSettings::mouse), advancedIcons[0], status.supportMouse);
  onOff(advancedPanel->tile(advancedSettings::touch), advancedIcons[1], status.supportTouch);
  scan(advancedPanel->tile(advancedSettings::wifi), advancedIcons[2], status.wifiConnect);
  scan(advancedPanel->tile(advancedSettings::usb), advancedIcons[3], status.usbConnect);
  scan(advancedPanel->tile(advancedSettings::bluetooth), advancedIcons[4], status.bluetoothConnect);
}

void deviceManager::setIsRoot(bool isRoot) {
  // The badge marks a missing root, so it disappears once root is there.
  for (engine::Image* badge : rootBadges) badge->setVisible(!isRoot);
}

void deviceManager::setGamePadInfo(const std::vector<model::GamepadInfo>& list) {
  for (size_t i = 0; i < gamepadNames.size(); ++i) {
    gamepadNames[i]->setText(i < list.size() ? shownText(list[i].name, kMaxNameChars) : std::string());
    fitLines(*gamepadNames[i], statusRoom(tile(search)), kNameSize, kMinTextSize);
  }
}

void deviceManager::setStorageInfo(const std::vector<model::StorageInfo>& list) {
  storagePanel->createButtons(list);
  // Ends the loading mode that choosing the storage tile began, for an empty list as well.
  storagePanel->setLoadingMode(false);
}

void deviceManager::setUpdateStatus(std::string_view text) {
  // Two words are understood, and any other text changes nothing.
  if (text == "show_loading") {
    startCheckUpdateAni();
  } else if (text == "dismiss_loading") {
    // The flag is cleared before the cancel, so a completion that ran at this moment could not
    // begin another turn.
    loopAni = false;
    updateTurn_.cancel();
    updateIcon->setRotation(0);
  }
}

void deviceManager::setSearchGamepadMessage(std::string_view text) { gamepadPanel->setMessage(text); }

void deviceManager::setSearchGamepadResult(const std::vector<model::GamepadInfo>& list) { gamepadPanel->setDeviceInfo(list); }

void deviceManager::cancelScanGamepad() { gamepadPanel->cancelScan(); }

void deviceManager::quitAssistantSetting() {
  // Without this test, a late call from the host would give the grid the focus while another
  // dialog is open, and the keys would then go to the grid.
  if (!assistantGuide->isOnFocus) return;  // closed already: the grid keeps whatever focus it has
  closeDialog(*assistantGuide);
}

void deviceManager::quitTakeoverNotice() {
  // The same guard as for the assistant guide: closing a guide that has no focus would pull the
  // focus to the grid.
  if (!takeoverGuide->isOnFocus) return;
  closeDialog(*takeoverGuide);
}

// --- Icon turns --------------------------------------------------------------------------------

void deviceManager::startCheckUpdateAni() {
  loopAni = true;
  // A turn may still be running, for example after a second press of the update tile. Dropping it
  // and going back to 0 keeps a single loop with full turns.
  updateTurn_.cancel();
  updateIcon->setRotation(0);
  turnUpdateIcon();
}

void deviceManager::turnUpdateIcon() {
  updateTurn_ = updateIcon->tweenTo({{TweenProperty::rotation, 360}},
                                    {.time = kTurnTime, .easing = engine::Easing::linear, .onComplete = [this] {
                                       // The turn ends at 360, which is also the next target;
                                       // without going back to 0 the next tween would have nothing
                                       // to turn. The flag is read here, once per turn, to decide
                                       // whether the loop goes on.
                                       updateIcon->setRotation(0);
                                       if (loopAni) turnUpdateIcon();
                                     }});
}

void deviceManager::startSearchGamepadAni() {
  loopSearch = true;
  // Both turns are dropped and both angles zeroed together, since the glass stays upright only
  // while the two angles cancel out.
  searchTurn_.cancel();
  glassTurn_.cancel();
  searchIconGroup->setRotation(0);
  searchGlass->setRotation(0);
  turnSearchIcon();
}

void deviceManager::turnSearchIcon() {
  // Equal time and linear easing keep the angles opposite at every moment: a quarter of the way
  // the group is at 90 and the glass at -90. Only the group's tween has a completion, which resets
  // both and starts the next pair.
  glassTurn_ = searchGlass->tweenTo({{TweenProperty::rotation, -360}}, {.time = kTurnTime, .easing = engine::Easing::linear});
  searchTurn_ = searchIconGroup->tweenTo({{TweenProperty::rotation, 360}},
                                         {.time = kTurnTime, .easing = engine::Easing::linear, .onComplete = [this] {
                                            searchIconGroup->setRotation(0);
                                            searchGlass->setRotation(0);
                                            if (loopSearch) turnSearchIcon();
                                          }});
}

void deviceManager::stopSearchGamepadAni() {
  // Stops at once instead of finishing the turn, and puts the glass back at its resting place.
  loopSearch = false;
  searchTurn_.cancel();
  glassTurn_.cancel();
  searchIconGroup->setRotation(0);
  searchGlass->setRotation(0);
}

// --- Focus, keys and tiles ---------------------------------------------------------------------

void deviceManager::onFocus(std::optional<widgets::Direction> /*direction*/) {
  isOnFocus = true;
  basicGrid->onFocus();
}

void deviceManager::lostFocus() {
  isOnFocus = false;
  // Cell 1,1 belongs to the search tile, so the next onFocus starts there and not on the tile last
  // used. The move comes before the grid's lostFocus, so that the grid ends without the focus.
  basicGrid->focusButtonByCellXY(1, 1, widgets::Direction::left);
  basicGrid->lostFocus();
}

void deviceManager::onKeyEvent(const widgets::KeyEvent& event) {
  // isOnFocus stays true while a dialog is open, because openDialog takes the focus only from the
  // grid. This test therefore stops keys only when the whole screen has lost it.
  if (!isOnFocus) return;
  if (basicGrid->isOnFocus) {
    basicGrid->onKeyEvent(event);
    return;
  }
  for (subDialog* dialog : dialogs()) {
    if (dialog->isOnFocus) {
      dialog->onKeyEvent(event);
      return;
    }
  }
}

void deviceManager::onGridEvent(const engine::ComponentEvent& event) {
  if (event.is(widgets::events::back)) {
    report(widgets::events::back, std::string());
  } else if (event.is(widgets::events::onClick)) {
    onTileChosen(event.value.asString());
  }
  // "focusLost" is ignored: the focus stays on the tile.
}

void deviceManager::onTileChosen(const std::string& value) {
  namespace kit = widgets::events;
  if (value == "search") {
    // The reset has to come before the opening, which starts a search; done afterwards it would
    // strike the search just begun.
    gamepadPanel->reset();
    openDialog(*gamepadPanel);  // its onFocus starts a search
    report(kit::reportPage, "searchGamepad");
  } else if (value == "auto_setting") {
    report(events::changeSetting, "auto_setting");
    report(events::checkIME, std::string());
    // The guide opens without waiting for the answer to checkIME; quitAssistantSetting is the way
    // to close it from outside.
    openDialog(*assistantGuide);
  } else if (value == "update") {
    report(events::checkUpdate, std::string());
    // The icon turns until setUpdateStatus receives "dismiss_loading".
    startCheckUpdateAni();
  } else if (value == "takeover") {
    // Leaving takeover mode is asked for at once, while entering it goes through the guide. Both
    // send the same value, "takeover", so the report itself does not tell the direction.
    if (isTakeoverMode) {
      report(events::changeSetting, "takeover");
    } else {
      openDialog(*takeoverGuide);
    }
  } else if (value == "assistant") {
    report(events::checkIME, std::string());
    openDialog(*assistantGuide);
  } else if (value == "advanced") {
    openDialog(*advancedPanel);
  } else if (value == "storage") {
    storagePanel->reset();
    // The panel opens in loading mode and stays so until setStorageInfo brings the list.
    storagePanel->setLoadingMode(true);
    openDialog(*storagePanel);
    report(kit::reportPage, "storage");
  } else if (value == "aboutus") {
    openDialog(*aboutScreen);
  }
}

void deviceManager::openDialog(subDialog& dialog) {
  loadLayoutAnimation(dialog);
  // onKeyEvent asks the grid first, so the grid has to lose the focus or the opened dialog would
  // get no keys.
  basicGrid->lostFocus();
}

void deviceManager::closeDialog(subDialog& dialog) {
  backLayoutAnimation(dialog);
  // The grid kept its tile while the dialog was open, so the focus returns to the one that opened
  // it.
  basicGrid->onFocus();
}

}  // namespace device
