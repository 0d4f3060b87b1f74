#include "device/storage_settings.h"

#include <algorithm>
#include <string>

#include "device/shown_text.h"
#include "device/tile_texts.h"
#include "engine/log.h"
#include "widgets/cell_button.h"

namespace device {

namespace {

constexpr engine::Color kTileColour{0.980f, 0.211f, 0.211f, 1};

}  // namespace

storageSettings::storageSettings(engine::Group& parent, std::string_view lang) : subDialog(parent) {
  channel = kChannel;
  grid = std::make_unique<widgets::settingLayout>(*view, lang);
  grid->view->setPosition(gridX(0), kGridY);
  gridEvents_ = grid->view->addEventListener(widgets::settingLayout::kChannel, [this](const engine::ComponentEvent& e) {
    if (e.is(widgets::events::onClick)) choose(e.value.asString());
    // The grid's "back" never comes (onKeyEvent takes the key first); "focusLost" is ignored.
  });
}

// Places the grid around x = 960 for a width of 3n + 1 cells. Two tiles end at column 7, so the
// grid starts 3.5 cells left of the middle.
double storageSettings::gridX(int n) { return 960 - (3 * n + 1) * widgets::cellButton::kCellWidth / 2; }

void storageSettings::reset() {
  icons.clear();
  grid->clearButtons();  // the icons go with the buttons' views
  selected.reset();
}

void storageSettings::createButtons(const std::vector<model::StorageInfo>& all) {
  reset();
  if (all.size() > static_cast<size_t>(kMaxStorages)) {
    engine::log::debug("storage list: " + std::to_string(all.size()) + " storages, the first " +
                       std::to_string(kMaxStorages) + " shown");
  }
  const int n = static_cast<int>(std::min(all.size(), static_cast<size_t>(kMaxStorages)));
  std::vector<widgets::SettingButtonDesc> tiles;
  for (int i = 0; i < n; ++i) {
    const model::StorageInfo& storage = all[static_cast<size_t>(i)];
    const std::string name = shownText(storage.storageName, kMaxShownChars);
    // The first tile fills columns 1 to 3, the others 3i - 1 to 3i + 1 (column 4 stays empty).
    const int left = i == 0 ? 1 : 3 * (i + 1) - 1;
    tiles.push_back({{left, 1, left + 2, 3}, {name, name}, kTileColour, storage.storageId});
    if (storage.inUse()) selected = i;  // the last one marked, if several are
  }
  grid->createBasicButtons(tiles);
  fitCaptions(*grid);
  grid->view->setX(gridX(n));
  for (int i = 0; i < n; ++i) {
    widgets::SettingButton& tile = *grid->button(i);
    const bool internal = i == 0;
    icons.push_back(addSwitchIcons(*tile.view, kStorageSheet, internal ? kInternalOn : kCardOn,
                                   internal ? kInternalOff : kCardOff, kIconSize, kIconSize, 0, kIconDy));
    icons.back().show(selected == i);
    setTileStatus(tile, shownText(all[static_cast<size_t>(i)].freeSpace, kMaxShownChars));
    if (tile.caption != nullptr) tile.caption->setY(tile.caption->y() + kCaptionDrop);
  }
  if (selected) grid->focusedButton = grid->button(*selected);
  if (isOnFocus) grid->onFocus();
}

void storageSettings::choose(const std::string& storageId) {
  // Each tile's onClick holds its storage id, so this pass also turns the earlier icon off; tiles
  // sharing an id would light up together.
  for (size_t i = 0; i < icons.size(); ++i) icons[i].show(grid->button(static_cast<int>(i))->onClick.asString() == storageId);
  report(events::storagePath, storageId);
}

void storageSettings::onFocus(std::optional<widgets::Direction> /*direction*/) { isOnFocus = true; }

void storageSettings::lostFocus() {
  isOnFocus = false;
  grid->lostFocus();
}

void storageSettings::onKeyEvent(const widgets::KeyEvent& event) {
  if (!isOnFocus) return;
  if (event.value == widgets::Key::back) {
    dealWithBack();
  } else if (!grid->buttons.empty()) {
    // While the grid has no tiles only back has an effect, so the dialog can be left before a list
    // has come.
    grid->onKeyEvent(event);
  }
}

}  // namespace device
