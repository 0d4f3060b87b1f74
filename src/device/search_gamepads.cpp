#include "device/search_gamepads.h"

#include "device/shown_text.h"
#include "device/tile_texts.h"

namespace device {

namespace {

constexpr engine::Color kControlColour{0.98828125f, 0.59375f, 0.15234375f, 1};
constexpr engine::Color kGamepadColour{0.41015625f, 0.60546875f, 0.984375f, 1};

const searchGamepads::Texts kEnglish{"Click to start\nsearch gamepads",
                                     "Click to stop\nsearch gamepads",
                                     {"Device found\nClick to connect", "Connecting",
                                      "Device connected\nClick to disconnect", "Pairing",
                                      "Connection Failed\nPlease try again"}};
const searchGamepads::Texts kChinese{"点击开始搜索手柄",
                                     "点击取消搜索手柄",
                                     {"发现手柄\n点击连接该设备", "正在连接", "设备已连接\n点击断开该设备", "正在配对",
                                      "连接失败"}};

constexpr int kFirstState = static_cast<int>(model::GamepadState::found);
constexpr int kLastState = static_cast<int>(model::GamepadState::failed);

std::vector<widgets::SettingButtonDesc> tiles() {
  std::vector<widgets::SettingButtonDesc> list{
      {{1, 1, 3, 3}, {"查找手柄", "Search Gamepad"}, kControlColour, "control"}};
  for (int i = 1; i <= searchGamepads::kGamepadTiles; ++i) {
    // Each tile is three columns wide and the gamepad tiles adjoin: i = 1 covers columns 5 to 7, i
    // = 2 covers 8 to 10 and i = 4 covers 14 to 16.
    const int left = 2 + 3 * i;  // column 4 stays empty after the control tile
    list.push_back({{left, 1, left + 2, 3}, {"手柄", "Gamepad"}, kGamepadColour, "gamepad_" + std::to_string(i)});
  }
  return list;
}

}  // namespace

const searchGamepads::Texts& searchGamepads::textsFor(std::string_view lang) {
  return isChinese(lang) ? kChinese : kEnglish;
}

searchGamepads::searchGamepads(engine::Group& parent, std::string_view lang) : subDialog(parent), texts_(textsFor(lang)) {
  channel = kChannel;
  message = view->add<engine::Text>("", engine::TextStyle{.fontSize = kMessageSize});
  message->setName("message");
  message->setAnchor(0, 1);
  message->setPosition(kMessageX, kMessageBottom);

  oneGamepadPanel = std::make_unique<widgets::settingLayout>(*view, lang);
  oneGamepadPanel->view->setPosition(kGridX, kGridY);
  oneGamepadPanel->createBasicButtons(tiles());
  fitCaptions(*oneGamepadPanel);
  gridEvents_ = oneGamepadPanel->view->addEventListener(widgets::settingLayout::kChannel,
                                                        [this](const engine::ComponentEvent& e) { onGridEvent(e); });
  reset();
}

void searchGamepads::reset() {
  message->setText("");
  for (int i = 1; i <= kGamepadTiles; ++i) {
    widgets::SettingButton& tile = *gamepadTile(i);
    tile.view->setVisible(false);
    tile.onClick = nullptr;
  }
  setTileStatus(*controlTile(), texts_.startSearch, kMinStatusSize);
  // The dialog opens on the control tile: a remembered gamepad tile is hidden now.
  widgets::settingLayout& grid = *oneGamepadPanel;
  if (grid.focusedButton != controlTile()) {
    grid.removeButtonFocus(grid.focusedButton);
    grid.focusedButton = controlTile();
  }
}

void searchGamepads::autoStartSearching() {
  report(events::startSearch, std::string());
  controlStatus = ControlStatus::searching;
  setTileStatus(*controlTile(), texts_.stopSearch, kMinStatusSize);
}

// A cancel while idle would only echo: a host that answers every cancel with its report that the
// search ended would otherwise bounce the two for ever.
void searchGamepads::cancelScan() {
  if (controlStatus == ControlStatus::idle) return;
  report(events::cancelSearch, std::string());
  controlStatus = ControlStatus::idle;
  setTileStatus(*controlTile(), texts_.startSearch, kMinStatusSize);
}

void searchGamepads::setMessage(std::string_view text) {
  message->setText(shownText(text, kMaxShownChars * 2));
  fitLines(*message, kMessageWidth, kMessageSize, kMinTextSize);
}

void searchGamepads::setDeviceInfo(const std::vector<model::GamepadInfo>& list) {
  const size_t shown = std::min(list.size(), static_cast<size_t>(kGamepadTiles));
  for (size_t i = 0; i < shown; ++i) {
    const model::GamepadInfo& pad = list[i];
    widgets::SettingButton& tile = *gamepadTile(static_cast<int>(i) + 1);
    setTileCaption(tile, shownText(pad.name, kMaxShownChars));
    const int state = pad.state.value_or(0);
    gamepadIcons[i].show(state == static_cast<int>(model::GamepadState::connected));
    const bool known = state >= kFirstState && state <= kLastState;
    setTileStatus(tile, known ? texts_.states[state - kFirstState] : std::string(), kMinStatusSize);
    engine::Value::Record record;
    record["id"] = pad.id ? engine::Value(*pad.id) : engine::Value();
    record["state"] = pad.state ? engine::Value(*pad.state) : engine::Value();
    tile.onClick = engine::Value(std::move(record));
    tile.view->setVisible(true);
  }
  // Each list names every gamepad found so far: a tile beyond it shows one that has gone.
  widgets::settingLayout& grid = *oneGamepadPanel;
  for (int i = static_cast<int>(shown) + 1; i <= kGamepadTiles; ++i) {
    widgets::SettingButton& tile = *gamepadTile(i);
    tile.view->setVisible(false);
    tile.onClick = nullptr;
    if (grid.focusedButton == &tile) {
      grid.removeButtonFocus(&tile);
      grid.focusedButton = controlTile();
      if (grid.isOnFocus) grid.setButtonFocus(controlTile());
    }
  }
}

void searchGamepads::onFocus(std::optional<widgets::Direction> /*direction*/) {
  isOnFocus = true;
  oneGamepadPanel->onFocus();
  autoStartSearching();
}

void searchGamepads::lostFocus() {
  isOnFocus = false;
  oneGamepadPanel->lostFocus();
}

void searchGamepads::onKeyEvent(const widgets::KeyEvent& event) {
  if (isOnFocus) oneGamepadPanel->onKeyEvent(event);
}

void searchGamepads::onGridEvent(const engine::ComponentEvent& event) {
  if (event.is(widgets::events::back)) {
    dealWithBack();
  } else if (event.is(widgets::events::onClick)) {
    // The kind of value tells the tiles apart: a gamepad tile carries a record, the control tile
    // the text "control".
    if (event.value.isRecord()) {
      chooseGamepad(event.value);
    } else if (event.value.asString() == "control") {
      if (controlStatus == ControlStatus::idle) {
        autoStartSearching();
      } else {
        cancelScan();
      }
    }
  }
  // "focusLost" is ignored: the focus stays in the grid.
}

void searchGamepads::chooseGamepad(const engine::Value& record) {
  const engine::Value& id = record["id"];
  if (id.isNull()) return;  // a gamepad without an id cannot be named to the host
  // A failed pad takes the same route as a newly found one, so choosing it again is a retry. Any
  // other state, such as connecting or pairing, falls to the default and sends nothing.
  switch (static_cast<model::GamepadState>(record["state"].asInt(-1))) {
    case model::GamepadState::found:
    case model::GamepadState::failed: report(events::connectDevice, id); break;
    case model::GamepadState::connected: report(events::disconnectDevice, id); break;
    default: break;
  }
}

}  // namespace device
