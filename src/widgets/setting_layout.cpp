#include "widgets/setting_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/log.h"
#include "engine/stage.h"
#include "widgets/cell_button.h"
#include "widgets/touch_report.h"

namespace widgets {

namespace {

constexpr double kCellWidth = cellButton::kCellWidth;
constexpr double kCellHeight = cellButton::kCellHeight;
constexpr double kStatusSize = settingLayout::kStatusSize;

int spanWidth(const model::CellRect& cell) { return cell.right - cell.left + 1; }
int spanHeight(const model::CellRect& cell) { return cell.bottom - cell.top + 1; }

double centreX(const model::CellRect& cell) { return (cell.left - 1) * kCellWidth + spanWidth(cell) * kCellWidth / 2; }
double centreY(const model::CellRect& cell) { return (cell.top - 1) * kCellHeight + spanHeight(cell) * kCellHeight / 2; }

// A focused button grows by kFocusGrowth px in height.
double zoomFor(const staticButton& button) {
  return (button.imageHeight + settingLayout::kFocusGrowth) / button.imageHeight;
}

// Lists are the owners' own tables, but a rectangle turned inside out would make a button of
// negative size and a bounding box that no search could walk.
bool isRectangle(const model::CellRect& cell) { return cell.left <= cell.right && cell.top <= cell.bottom; }

// Wraps a coordinate that has left [low, high] round to the far end.
int wrap(int value, int low, int high) {
  if (value < low) return high;
  if (value > high) return low;
  return value;
}

}  // namespace

SettingButton::SettingButton(engine::Group& parent, double cellsWidth, double cellsHeight, engine::Color fillColor)
    : staticButton(parent, cellsWidth, cellsHeight, fillColor) {
  statusLook = {.fontSize = kStatusSize, .yPerHalfHeight = 0.7, .color = engine::Color{0, 0, 0, 1}};
}

settingLayout::settingLayout(engine::Group& parent, std::string_view language) : lang(language) {
  channel = kChannel;
  view = parent.add<engine::Group>();
  view->setName("settingLayout");
  reflectView = view->add<engine::Group>();
  reflectView->setName("reflectView");
  reflectView->setY(kReflectShift);
}

std::unique_ptr<SettingButton> settingLayout::createButton(double cellsWidth, double cellsHeight, engine::Color fillColor) {
  return std::make_unique<SettingButton>(*view, cellsWidth, cellsHeight, fillColor);
}

void settingLayout::clearButtons() {
  for (auto& b : buttons) b->removeSelf();
  for (auto& r : reflects) r->removeSelf();
  buttons.clear();
  reflects.clear();
  focusedButton = nullptr;
  cellsTop = cellsLeft = INT_MAX;
  cellsBottom = cellsRight = 0;
}

// The mirror is a plain button of the same span and colour, flipped, its top edge 4 px under
// the button's bottom edge; it takes no touches.
void settingLayout::makeReflect(SettingButton& button, const SettingButtonDesc& record) {
  const model::CellRect& cell = record.cell;
  auto reflect = std::make_unique<staticButton>(*reflectView, spanWidth(cell), spanHeight(cell), record.fillColor);
  reflect->view->setPosition(button.view->x(), (cell.bottom - 1) * kCellHeight + spanHeight(cell) * kCellHeight / 2 - kReflectLift);
  reflect->view->setScale(1, -1);
  reflect->view->setAlpha(kReflectAlpha);
  const double s = zoomFor(*reflect);
  reflect->zoomInX = s;
  reflect->zoomInY = -s;
  reflect->zoomOutX = 1;
  reflect->zoomOutY = -1;
  reflects.push_back(std::move(reflect));
  button.reflectPair = static_cast<int>(reflects.size());
}

void settingLayout::createBasicButtons(const std::vector<SettingButtonDesc>& list) {
  clearButtons();
  for (const SettingButtonDesc& record : list) {
    const model::CellRect& cell = record.cell;
    if (!isRectangle(cell)) {
      engine::log::debug("settings grid: a button whose cells are no rectangle is left out");
      continue;
    }
    cellsLeft = std::min(cellsLeft, cell.left);
    cellsTop = std::min(cellsTop, cell.top);
    cellsRight = std::max(cellsRight, cell.right);
    cellsBottom = std::max(cellsBottom, cell.bottom);

    std::unique_ptr<SettingButton> b = createButton(spanWidth(cell), spanHeight(cell), record.fillColor);
    b->setCaption(lang == "CHN" ? record.caption.chs : record.caption.eng);
    b->onClick = record.onClick;
    b->view->setPosition(centreX(cell), centreY(cell));
    const double s = zoomFor(*b);
    b->zoomInX = b->zoomInY = s;
    b->zoomOutX = b->zoomOutY = 1;
    b->left = cell.left;
    b->top = cell.top;
    b->right = cell.right;
    b->bottom = cell.bottom;
    if (cell.bottom == kReflectRow) makeReflect(*b, record);
    attachTouch(*b);
    buttons.push_back(std::move(b));
  }
  if (focusedButton == nullptr && !buttons.empty()) focusedButton = buttons.front().get();
}

SettingButton* settingLayout::button(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= buttons.size()) return nullptr;
  return buttons[static_cast<size_t>(index)].get();
}

staticButton* settingLayout::reflectOf(const SettingButton& b) const {
  if (b.reflectPair < 1 || static_cast<size_t>(b.reflectPair) > reflects.size()) return nullptr;
  return reflects[static_cast<size_t>(b.reflectPair) - 1].get();
}

// Each step moves one cell along one line of the box and wraps at its ends, so as many cells as
// the line has are all of it: a search that found nothing there stops.
SettingButton* settingLayout::focusButtonByCellXY(int x, int y, std::optional<Direction> direction) {
  if (buttons.empty()) return nullptr;
  const bool vertical = direction == Direction::up || direction == Direction::down;
  const int lineLength = vertical ? cellsBottom - cellsTop + 1 : cellsRight - cellsLeft + 1;
  for (int step = 0; step < lineLength; ++step) {
    y = wrap(y, cellsTop, cellsBottom);
    x = wrap(x, cellsLeft, cellsRight);
    for (const auto& b : buttons) {
      if (b->view != nullptr && b->view->isVisible() && b->covers(x, y)) {
        setButtonFocus(b.get());
        return b.get();
      }
    }
    if (!direction) return nullptr;
    stepCell(x, y, *direction);
  }
  return nullptr;
}

// Vertical steps follow the button's leftmost column, horizontal ones its top row.
void settingLayout::moveToButton(SettingButton* from, Direction direction) {
  if (from == nullptr) {
    report(events::focusLost, directionName(Direction::up));
    return;
  }
  int x = from->left, y = from->top;
  bool leaves = false;
  switch (direction) {
    case Direction::up: y = from->top - 1; leaves = y < cellsTop; break;
    case Direction::down: y = from->bottom + 1; leaves = y > cellsBottom; break;
    case Direction::left: x = from->left - 1; leaves = x < cellsLeft; break;
    case Direction::right: x = from->right + 1; leaves = x > cellsRight; break;
  }
  if (leaves) {
    report(events::focusLost, directionName(direction));
  } else {
    focusButtonByCellXY(x, y, direction);
  }
}

void settingLayout::setButtonFocus(SettingButton* b) {
  if (b == nullptr) return;
  if (focusedButton != nullptr && focusedButton != b) removeButtonFocus(focusedButton);
  b->onFocus();
  focusedButton = b;
  if (staticButton* reflect = reflectOf(*b)) reflect->onFocus();
  // The enlarged button covers its neighbours.
  b->view->toFront();
}

void settingLayout::removeButtonFocus(SettingButton* b) {
  if (b == nullptr) return;
  b->lostFocus();
  if (staticButton* reflect = reflectOf(*b)) reflect->lostFocus();
}

void settingLayout::clickButton() {
  if (focusedButton == nullptr || focusedButton->onClick.isNull()) return;
  report(events::onClick, focusedButton->onClick);
}

void settingLayout::onKeyEvent(const KeyEvent& event) {
  if (!isOnFocus) return;
  if (const auto direction = directionOf(event)) {
    moveToButton(focusedButton, *direction);
  } else if (event.value == Key::enter) {
    clickButton();
  } else if (event.value == Key::back) {
    dealWithBack();
  }
}

void settingLayout::onFocus(std::optional<Direction> /*direction*/) {
  isOnFocus = true;
  setButtonFocus(focusedButton);
}

void settingLayout::lostFocus() {
  isOnFocus = false;
  removeButtonFocus(focusedButton);
}

void settingLayout::dealWithBack() { report(events::back, "settingLayout"); }

void settingLayout::attachTouch(SettingButton& b) {
  b.touchSubscription = b.view->setTouchListener([this](const engine::TouchEvent& event) {
    if (SettingButton* touched = buttonWithView(event.target)) onButtonTouch(*touched, event);
    return true;
  });
}

SettingButton* settingLayout::buttonWithView(const engine::DisplayObject* object) const {
  for (const auto& b : buttons) {
    if (b->view != nullptr && b->view.get() == object) return b.get();
  }
  return nullptr;
}

// The button holds the touch from its start, so every later phase comes here wherever the finger
// goes; a touch that ends within the tap slop sideways of its start is a tap, taken whether or
// not the grid has the focus.
void settingLayout::onButtonTouch(SettingButton& b, const engine::TouchEvent& event) {
  switch (event.phase) {
    case engine::TouchPhase::began:
      view->stage().setTouchFocus(b.view, event.id);
      b.touchX = event.x;
      break;
    case engine::TouchPhase::moved: break;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled:
      if (std::abs(event.x - b.touchX) < kTapSlop) {
        setButtonFocus(&b);
        clickButton();  // may rebuild the buttons: b is not used after this
      }
      view->stage().setTouchFocus(nullptr, event.id);
      break;
  }
  reportTouch(*view, staticButton::kChannel, event);
}

}  // namespace widgets
