#include "pages/cell_layout.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "engine/log.h"
#include "widgets/touch_report.h"

namespace pages {

using model::CellDesc;
using model::CellRect;
using widgets::Direction;
using widgets::Key;

namespace {

using engine::Value;

constexpr double kCellWidth = widgets::cellButton::kCellWidth;
constexpr double kCellHeight = widgets::cellButton::kCellHeight;
constexpr double kSmallPoster = 256;
constexpr double kLargePoster = 512;
constexpr int kNarrowTile = 2;  // tiles up to this many columns wide have no room for the platform badge

constexpr LangStrings kEnglish{
    .gamepadPrefix = "",
    .gamepadSuffix = " more\nGamePad Games",
    .tvRemotePrefix = "",
    .tvRemoteSuffix = " more\nTV Remote Games",
    .gamepadCornerPrefix = "",
    .gamepadCornerSuffix = " new games",
    .tvRemoteCornerPrefix = "",
    .tvRemoteCornerSuffix = " new games",
};

constexpr LangStrings kChinese{
    .gamepadPrefix = "更多",
    .gamepadSuffix = "款\n手柄游戏",
    .tvRemotePrefix = "更多",
    .tvRemoteSuffix = "款\n遥控器游戏",
    .gamepadCornerPrefix = "新增",
    .gamepadCornerSuffix = "款",
    .tvRemoteCornerPrefix = "新增",
    .tvRemoteCornerSuffix = "款",
};

// Host layouts span the 16 x 4 grid; a rectangle outside it would be drawn over the neighbouring
// page or the footer, and a huge one would ask for a poster texture of absurd size.
bool isOnGrid(const CellRect& cell) {
  return cell.left >= 1 && cell.left <= cell.right && cell.right <= cellLayout::kColumns && cell.top >= 1 &&
         cell.top <= cell.bottom && cell.bottom <= cellLayout::kRows;
}

int spanWidth(const CellRect& cell) { return cell.right - cell.left + 1; }
int spanHeight(const CellRect& cell) { return cell.bottom - cell.top + 1; }

// A count sent as text: the whole text must be a finite number (surrounding spaces allowed),
// anything else counts as 0.
double countFrom(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return 0;
  return number;
}

// The texts of one kind of summary tile.
struct SummaryTexts {
  const char* prefix;
  const char* suffix;
  const char* cornerPrefix;
  const char* cornerSuffix;
};

std::optional<SummaryTexts> summaryTexts(std::string_view onClick, const LangStrings& s) {
  if (onClick == "remote_more") return SummaryTexts{s.tvRemotePrefix, s.tvRemoteSuffix, s.tvRemoteCornerPrefix, s.tvRemoteCornerSuffix};
  if (onClick == "gamepad_more") return SummaryTexts{s.gamepadPrefix, s.gamepadSuffix, s.gamepadCornerPrefix, s.gamepadCornerSuffix};
  return std::nullopt;
}

Value panelRequest(const char* panel) { return Value::Record{{"panel", panel}, {"para", 0}}; }

}  // namespace

cellLayout::cellLayout(engine::Group& parent, std::string_view lang) : langString(lang == "CHN" ? kChinese : kEnglish) {
  channel = widgets::kPageChannel;
  tag = "untitled";
  view = parent.add<engine::Group>();
  view->setName("cellLayout");
  reflectView = view->add<engine::Group>();
  reflectView->setName("reflectView");
  reflectView->setY(kReflectShift);
}

double cellLayout::zoomFor(double cellsHeight) {
  const double posterHeight = kCellHeight * cellsHeight - widgets::cellButton::kGutter - 1;
  return (posterHeight + kFocusGrowth) / posterHeight;
}

double cellLayout::cellCentreX(const CellRect& cell) { return (cell.left - 1) * kCellWidth + spanWidth(cell) * kCellWidth / 2; }

double cellLayout::cellCentreY(const CellRect& cell) { return (cell.top - 1) * kCellHeight + spanHeight(cell) * kCellHeight / 2; }

std::unique_ptr<LayoutTile> cellLayout::createButton(double cellsWidth, double cellsHeight) {
  return std::make_unique<LayoutTile>(*view, cellsWidth, cellsHeight);
}

void cellLayout::placeButton(LayoutTile& tile, const CellRect& cell) {
  tile.view->setPosition(cellCentreX(cell), cellCentreY(cell));
  const double s = zoomFor(spanHeight(cell));
  tile.zoomInX = tile.zoomInY = s;
  tile.zoomOutX = tile.zoomOutY = 1;
  tile.left = cell.left;
  tile.top = cell.top;
  tile.right = cell.right;
  tile.bottom = cell.bottom;
}

void cellLayout::widenBounds(const CellRect& cell) {
  cellsLeft = std::min(cellsLeft, cell.left);
  cellsTop = std::min(cellsTop, cell.top);
  cellsRight = std::max(cellsRight, cell.right);
  cellsBottom = std::max(cellsBottom, cell.bottom);
}

void cellLayout::clearButtons() {
  for (auto& tile : buttons) tile->removeSelf();
  for (auto& reflect : reflects) reflect->removeSelf();
  // Nothing of the old layout stays, the room of its lists included.
  buttons.clear();
  buttons.shrink_to_fit();
  reflects.clear();
  reflects.shrink_to_fit();
  focusedButton = nullptr;
  imageList.reset();
  hasButtons = false;
  cellsTop = cellsLeft = INT_MAX;
  cellsBottom = cellsRight = 0;
}

std::string cellLayout::dressButton(LayoutTile& tile, const CellDesc& record) const {
  tile.setControlType(record.ctrlType);
  tile.setPlatform(record.platform);
  std::string mode;
  std::string caption = record.caption;
  if (record.onClick == "topic") {
    mode = "t";
  } else if (const auto texts = summaryTexts(record.onClick, langString)) {
    // A summary tile shows its counts in place of a title bar.
    mode = "s";
    tile.titleBarBG->setVisible(false);
    caption = texts->prefix + record.gameCount + texts->suffix;
    const double newCount = countFrom(record.newCount);
    tile.setCorner(newCount > 0 ? texts->cornerPrefix + Value(newCount).toText() + texts->cornerSuffix : std::string());
  } else {
    mode = tile.right - tile.left + 1 <= kNarrowTile ? "c" : "c,p";
  }
  tile.setCaption(std::move(caption), mode);
  return mode;
}

ImageEntry cellLayout::imageEntryFor(const LayoutTile& tile, const CellDesc& record) {
  const bool portrait = tile.imageHeight > tile.imageWidth;
  const std::string& icon = portrait ? record.icon_1 : record.icon_3;
  const double height = portrait && tile.imageHeight > kLargePoster ? kLargePoster : kSmallPoster;
  return {tile.imageWidth, tile.imageHeight, icon + kPosterQuery + Value(height).toText()};
}

// The mirror shows the record's own caption in the tile's mode: a summary tile's mirror carries
// no counts and keeps its title bar.
void cellLayout::makeReflect(LayoutTile& tile, const CellDesc& record, const CellRect& cell, std::string_view mode) {
  auto reflect = std::make_unique<widgets::cellButton>(*reflectView, spanWidth(cell), spanHeight(cell));
  reflect->setControlType(record.ctrlType);
  reflect->setPlatform(record.platform);
  reflect->setCaption(record.caption, mode);
  reflect->view->setPosition(tile.view->x(), (cell.bottom - 1) * kCellHeight + spanHeight(cell) * kCellHeight / 2 - kReflectLift);
  reflect->view->setScale(1, -1);
  reflect->view->setAlpha(kReflectAlpha);
  const double s = zoomFor(spanHeight(cell));
  reflect->zoomInX = s;
  reflect->zoomInY = -s;
  reflect->zoomOutX = 1;
  reflect->zoomOutY = -1;
  tile.reflectPair = static_cast<int>(reflects.size());
  reflects.push_back(std::move(reflect));
}

// The page is built for one layout; a new layout replaces the old one entirely, so a host that
// sends the layout again never leaves stale tiles behind.
void cellLayout::createBasicButtons(const std::vector<CellDesc>& list) {
  clearButtons();
  std::vector<ImageEntry> images;
  for (size_t index = 0; index < list.size(); ++index) {
    const CellDesc& record = list[index];
    if (!record.cell || !isOnGrid(*record.cell)) continue;  // its number stays unused
    if (buttons.size() == kMaxTiles) {
      // Every tile covers a cell of the grid, so a longer list overlaps itself: the tiles past
      // the grid's cells could never be reached, and thousands of them would stall the screen.
      engine::log::debug(tag, ": layout holds more than ", kMaxTiles, " tiles; the rest are left out");
      break;
    }
    const CellRect& cell = *record.cell;
    widenBounds(cell);

    std::unique_ptr<LayoutTile> tile = createButton(spanWidth(cell), spanHeight(cell));
    placeButton(*tile, cell);
    const std::string mode = dressButton(*tile, record);
    tile->onClick = record.onClick;
    tile->appId = record.appId;
    tile->structId = record.structId;
    tile->name = record.caption;
    tile->recordNumber = static_cast<int>(index) + 1;
    images.push_back(imageEntryFor(*tile, record));
    if (cell.bottom == kRows) makeReflect(*tile, record, cell, mode);
    attachTouch(*tile);
    buttons.push_back(std::move(tile));
  }
  hasButtons = true;
  imageList = std::move(images);

  focusButtonByCellXY(1, 1, Direction::down);
  if (isOnFocus) {
    loadImages();
  } else {
    removeButtonFocus(focusedButton);
  }
}

void cellLayout::loadImages() {
  if (!imageList) return;
  model::ImageRequestList requests;
  requests.reserve(imageList->size());
  for (size_t i = 0; i < imageList->size(); ++i) {
    // Tiles are numbered from 1 wherever the host sees them: record i is tile i.
    model::ImageReceipt receipt;
    receipt.buttonId = static_cast<std::int64_t>(numberOf(i));
    receipt.scene = tag;
    requests.push_back({(*imageList)[i].icon, std::move(receipt)});
  }
  report(widgets::events::javaLoadImage, Value::of(std::move(requests)));
}

LayoutTile* cellLayout::button(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= buttons.size()) return nullptr;
  return buttons[static_cast<size_t>(index)].get();
}

int cellLayout::numberOf(size_t index) const {
  const int recorded = buttons[index]->recordNumber;
  return recorded != 0 ? recorded : static_cast<int>(index) + 1;
}

LayoutTile* cellLayout::tileNumber(int number) const {
  if (number < 1) return nullptr;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (numberOf(i) == number) return buttons[i].get();
  }
  return nullptr;
}

LayoutTile* cellLayout::tileWithView(const engine::DisplayObject* object) const {
  for (const auto& tile : buttons) {
    if (tile->view != nullptr && tile->view.get() == object) return tile.get();
  }
  return nullptr;
}

// A twin's index may be 0, so "has a twin" is any index inside `reflects`.
widgets::cellButton* cellLayout::reflectOf(const widgets::cellButton& tile) const {
  if (tile.reflectPair < 0 || static_cast<size_t>(tile.reflectPair) >= reflects.size()) return nullptr;
  return reflects[static_cast<size_t>(tile.reflectPair)].get();
}

void cellLayout::updateButtonImage(int buttonId, const std::string& path) {
  if (!hasButtons) return;
  LayoutTile* tile = tileNumber(buttonId);
  if (tile == nullptr) return;
  const engine::ImageSource image{engine::Folder::documents, path, 0};
  tile->fillPoster(image);
  if (widgets::cellButton* reflect = reflectOf(*tile)) reflect->fillPoster(image);
}

LayoutTile* cellLayout::focusButtonByCellXY(int x, int y, std::optional<Direction> direction) {
  // Every step moves one way, so the walk ends at the bounding box.
  while (x >= cellsLeft && x <= cellsRight && y >= cellsTop && y <= cellsBottom) {
    for (const auto& tile : buttons) {
      if (tile->view != nullptr && tile->view->isVisible() && tile->covers(x, y)) {
        setButtonFocus(tile.get());
        return tile.get();
      }
    }
    if (!direction) return nullptr;
    widgets::stepCell(x, y, *direction);
  }
  return nullptr;
}

// Vertical steps follow the tile's leftmost column, horizontal ones its top row.
void cellLayout::moveToButton(LayoutTile* tile, Direction direction) {
  if (tile == nullptr) {
    report(widgets::events::focusLost, widgets::directionName(Direction::up));
    return;
  }
  LayoutTile* found = nullptr;
  switch (direction) {
    case Direction::up: found = focusButtonByCellXY(tile->left, tile->top - 1, direction); break;
    case Direction::down: found = focusButtonByCellXY(tile->left, tile->bottom + 1, direction); break;
    case Direction::left: found = focusButtonByCellXY(tile->left - 1, tile->top, direction); break;
    case Direction::right: found = focusButtonByCellXY(tile->right + 1, tile->top, direction); break;
  }
  if (found == nullptr) report(widgets::events::focusLost, widgets::directionName(direction));
}

void cellLayout::setButtonFocus(LayoutTile* tile) {
  if (tile == nullptr) return;
  if (focusedButton != nullptr && focusedButton != tile) removeButtonFocus(focusedButton);
  tile->onFocus();
  focusedButton = tile;
  if (widgets::cellButton* reflect = reflectOf(*tile)) reflect->onFocus();
  // The enlarged tile covers its neighbours.
  tile->view->toFront();
}

void cellLayout::removeButtonFocus(LayoutTile* tile) {
  if (tile == nullptr) return;
  tile->lostFocus();
  if (widgets::cellButton* reflect = reflectOf(*tile)) reflect->lostFocus();
}

void cellLayout::clickButton() {
  if (focusedButton == nullptr || focusedButton->onClick.empty()) return;
  const LayoutTile& tile = *focusedButton;
  const std::string& action = tile.onClick;
  if (action == "game_detail") {
    report(widgets::events::loadGameDetail, tile.appId);
  } else if (action == "topic") {
    report(kLoadTopic, Value::Record{{"structId", tile.structId}, {"topicName", tile.name}});
  } else if (action == "remote_more") {
    report(widgets::events::loadPanel, panelRequest("categories"));
  } else if (action == "gamepad_more") {
    report(widgets::events::loadPanel, panelRequest("platforms"));
  } else {
    report(widgets::events::onClick, action);
  }
}

void cellLayout::onKeyEvent(const widgets::KeyEvent& event) {
  if (!isOnFocus) return;
  if (const auto direction = widgets::directionOf(event)) {
    moveToButton(focusedButton, *direction);
  } else if (event.value == Key::enter) {
    clickButton();
  } else if (event.value == Key::back) {
    dealWithBack();
  }
}

void cellLayout::onFocus(std::optional<Direction> from) {
  isOnFocus = true;
  if (from == Direction::right) {
    focusButtonByCellXY(kColumns, 1, Direction::left);
  } else if (from == Direction::left) {
    focusButtonByCellXY(1, 1, Direction::right);
  } else {
    setButtonFocus(focusedButton);
  }
}

void cellLayout::lostFocus() {
  isOnFocus = false;
  removeButtonFocus(focusedButton);
}

void cellLayout::dealWithBack() { report(widgets::events::back, "cellLayout"); }

void cellLayout::attachTouch(LayoutTile& tile) {
  tile.touchSubscription = tile.view->setTouchListener([this](const engine::TouchEvent& event) {
    if (LayoutTile* touched = tileWithView(event.target)) onButtonTouch(*touched, event);
    return false;  // what lies beneath (the page flipper's swipe area) sees the touch too
  });
}

bool cellLayout::beganOn(const LayoutTile& tile, const engine::TouchEvent& event) {
  return event.xStart == tile.touchX && event.yStart == tile.touchY;
}

bool cellLayout::isOnPoster(const LayoutTile& tile, const engine::TouchEvent& event) {
  const engine::Point local = tile.view->worldTransform().inverse().apply({event.x, event.y});
  return std::abs(local.x) <= tile.imageWidth / 2 && std::abs(local.y) <= tile.imageHeight / 2;
}

bool cellLayout::takeTap() {
  if (tapTaken_) return false;
  tapTaken_ = true;
  return true;
}

// Only sideways movement cancels a tap: a vertical drift is not a swipe of the page flipper.
// A touch that began elsewhere (a swipe ending over the tile) is not a tap on it, nor is one that
// ends on the glow ring of a focused tile reaching over this one.
void cellLayout::onButtonTouch(LayoutTile& tile, const engine::TouchEvent& event) {
  switch (event.phase) {
    case engine::TouchPhase::began:
      tile.touchX = event.x;
      tile.touchY = event.y;
      tapTaken_ = false;
      reportTouch(event);
      break;
    case engine::TouchPhase::moved: break;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled:
      if (beganOn(tile, event) && isOnPoster(tile, event) && std::abs(event.x - tile.touchX) < widgets::kTapSlop && takeTap()) {
        setButtonFocus(&tile);
        clickButton();  // may replace the layout: the tile is not used after this
      }
      reportTouch(event);
      break;
  }
}

void cellLayout::reportTouch(const engine::TouchEvent& event) const {
  widgets::reportTouch(*view, widgets::cellButton::kChannel, event);
}

}  // namespace pages
