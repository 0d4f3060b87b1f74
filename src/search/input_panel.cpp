/*
 * Builds a grid of keys and turns arrow keys, enter and taps into focus moves and events for the
 * owner. The constructor fills the key list through addKey; nothing here adds or removes keys
 * later, so raw pointers to them can serve as the remembered focus and as lookup results. Arrows
 * pass from onKeyEvent through moveToButton and focusButtonByCellXY to setButtonFocus, while enter
 * and taps both end in clickButton. That method reads the remembered key, so the key to click must
 * be focused first.
 */
#include "search/input_panel.h"

#include <cmath>

#include "engine/stage.h"

namespace search {

using engine::Easing;
using engine::TweenProperty;
using widgets::Direction;
using widgets::Key;

namespace {
constexpr double kCornerRadius = 9;
constexpr double kFontSize = 40;
constexpr double kOutline = 2;
constexpr double kBorderFocused = 0.1;  // the fill of a focused key all but fades away
// The wide key fills columns 6 and 7. Column and width must together end at kColumns, or cells
// would stay uncovered or the key would stick out of the grid.
constexpr int kWideKeyColumn = 6;
constexpr int kWideKeyWidth = 2;

struct CommandKey {
  const char* english;
  const char* chinese;
  engine::EventName action;
};
// The order matters: the constructor takes the entry at row - 4, so row 4 gets Search, row 5
// Delete and row 6 Reset.
constexpr CommandKey kCommandKeys[] = {
    {"Search", "搜索", events::search}, {"Delete", "删除", events::delete_}, {"Reset", "清除", events::clean}};
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "1234567890";
}  // namespace

inputPanel::inputPanel(engine::Group& parent, std::string_view lang) {
  channel = kChannel;
  view = parent.add<engine::Group>();
  view->setName("inputPanel");
  const bool chinese = lang == "CHN";
  // Rows 1 to 3 hold seven letters each; rows 4 to 6 five letters or digits, then a wide key.
  const auto character = [](std::string_view chars, size_t i) { return std::string(1, chars[i]); };
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      // Cells count from 1 and the string from 0: row 2, column 3 gives 7 + 3 - 1 = 9, the letter
      // J.
      const std::string c = character(kLetters, static_cast<size_t>((row - 1) * kColumns + column - 1));
      addKey(c, events::input, c, column, row, 1);
    }
  }
  for (int row = 4; row <= kRows; ++row) {
    for (int column = 1; column < kWideKeyColumn; ++column) {
      const size_t i = static_cast<size_t>(column - 1);
      // Row 4 goes on at index 21, after three rows of seven, and shows V to Z; row 5 takes the
      // digits 1 to 5, row 6 the digits 6 to 0.
      const std::string c = row == 4 ? character(kLetters, 21 + i) : character(kDigits, (row == 5 ? 0 : 5) + i);
      addKey(c, events::input, c, column, row, 1);
    }
    const CommandKey& command = kCommandKeys[row - 4];
    addKey(chinese ? command.chinese : command.english, command.action, "", kWideKeyColumn, row, kWideKeyWidth);
  }
  focusedButton = buttons.front().get();
}

inputPanel::~inputPanel() = default;

void inputPanel::addKey(std::string caption, engine::EventName action, std::string value, int left, int top, int width) {
  auto key = std::make_unique<InputKey>();
  key->view = view->add<engine::Group>();
  key->view->setName("key:" + caption);
  // This is the key's centre. For the wide key of row 4, x = 5 * 110 + 2 * 110 / 2 = 660 and y = 3
  // * 88 + 44 = 308.
  key->view->setPosition((left - 1) * kCellWidth + width * kCellWidth / 2, (top - 1) * kCellHeight + kCellHeight / 2);
  const double w = kCellWidth * width - 20, h = kCellHeight - 12;
  key->posterBorder = key->view->add<engine::Rect>(w, h, kCornerRadius);
  key->posterBorder->setFill({1, 1, 1, 0.4f});
  key->posterBorder2 = key->view->add<engine::Rect>(w, h, kCornerRadius);
  key->posterBorder2->setFill({0, 0, 0, 0});
  key->posterBorder2->setStroke({1, 1, 1, 1}, kOutline);
  key->posterBorder2->setAlpha(0);
  key->caption = key->view->add<engine::Text>(caption, engine::TextStyle{.fontSize = kFontSize, .align = engine::TextAlign::center});
  key->action = action;
  key->value = std::move(value);
  key->left = left;
  key->top = top;
  // The right edge is inclusive, as covers expects: left 6 with width 2 ends at 7.
  key->right = left + width - 1;
  key->bottom = top;
  // Keys claim their touches: nothing beneath a key sees them.
  key->touchSubscription = key->view->setTouchListener([this](const engine::TouchEvent& event) {
    if (InputKey* touched = keyWithView(event.target)) onKeyTouch(*touched, event);
    return true;
  });
  buttons.push_back(std::move(key));
}

// Compares addresses of the keys' own groups, so an object inside a group, such as its caption,
// gives null.
InputKey* inputPanel::keyWithView(const engine::DisplayObject* object) const {
  for (const auto& key : buttons) {
    if (key->view.get() == object) return key.get();
  }
  return nullptr;
}

// Compares the text on display, so with Chinese captions "Delete" finds nothing.
InputKey* inputPanel::keyCaptioned(std::string_view caption) const {
  for (const auto& key : buttons) {
    if (key->caption->text() == caption) return key.get();
  }
  return nullptr;
}

// A cell outside the grid matches no key and leaves the focus where it was.
void inputPanel::focusButtonByCellXY(int x, int y) {
  for (const auto& key : buttons) {
    if (key->covers(x, y)) {
      setButtonFocus(key.get());
      return;
    }
  }
}

// Up, down and left wrap around the grid; right leaves it from the last column. A wide key moves
// up and down from its left column.
void inputPanel::moveToButton(InputKey* key, Direction direction) {
  if (key == nullptr) return;
  int x = key->left, y = key->top;
  switch (direction) {
    // Up from A lands in row 6 on the digit 6.
    case Direction::up: y = key->top - 1 < cellsTop ? cellsBottom : key->top - 1; break;
    case Direction::down: y = key->bottom + 1 > cellsBottom ? cellsTop : key->bottom + 1; break;
    // Left from V wraps to cell (7, 4), which the wide Search key covers.
    case Direction::left: x = key->left - 1 < cellsLeft ? cellsRight : key->left - 1; break;
    case Direction::right:
      if (key->right + 1 > cellsRight) {
        // The key keeps its focused look here: the owner may ignore the report, and calls
        // lostFocus if the focus does leave.
        report(widgets::events::focusLost, widgets::directionName(Direction::right));
        return;
      }
      x = key->right + 1;
      break;
  }
  focusButtonByCellXY(x, y);
}

void inputPanel::setButtonFocus(InputKey* key) {
  if (key == nullptr) return;
  // Focusing the remembered key again, as onFocus does, skips the fade-out and only fades it in.
  if (focusedButton != nullptr && focusedButton != key) removeButtonFocus(focusedButton);
  keyFocused(*key);
  focusedButton = key;
  // This changes the drawing order only; buttons keeps its order, so lookups by cell are
  // unaffected.
  key->view->toFront();
}

void inputPanel::removeButtonFocus(InputKey* key) {
  if (key != nullptr) keyUnfocused(*key);
}

// Each fade replaces the running one of the same rectangle, so a quick focus and unfocus ends
// at the unfocused look.
void inputPanel::keyFocused(InputKey& key) {
  key.posterBorder->animateTo({{TweenProperty::alpha, kBorderFocused}}, kFadeTime, Easing::easeOutBack);
  key.posterBorder2->animateTo({{TweenProperty::alpha, 1.0}}, kFadeTime, Easing::easeOutBack);
}

void inputPanel::keyUnfocused(InputKey& key) {
  key.posterBorder->animateTo({{TweenProperty::alpha, 1.0}}, kFadeTime, Easing::easeOutBack);
  key.posterBorder2->animateTo({{TweenProperty::alpha, 0.0}}, kFadeTime, Easing::easeOutBack);
}

void inputPanel::clickButton() {
  if (focusedButton == nullptr || focusedButton->action.empty()) return;
  if (focusedButton->action == events::input) {
    report(events::input, focusedButton->value);
  } else {
    report(focusedButton->action);
  }
}

void inputPanel::onKeyEvent(const widgets::KeyEvent& event) {
  if (!isOnFocus) return;
  if (const auto direction = widgets::directionOf(event)) {
    moveToButton(focusedButton, *direction);
  } else if (event.value == Key::enter) {
    clickButton();
  } else if (event.value == Key::back) {
    dealWithBack();
  }
}

void inputPanel::onFocus(std::optional<Direction> /*direction*/) {
  isOnFocus = true;
  setButtonFocus(focusedButton);
}

void inputPanel::lostFocus() {
  isOnFocus = false;
  removeButtonFocus(focusedButton);
}

// The key holds the touch from its start, so the end comes here wherever the finger goes; a touch
// that ends within the tap slop sideways of its start clicks the key, focused or not.
void inputPanel::onKeyTouch(InputKey& key, const engine::TouchEvent& event) {
  switch (event.phase) {
    case engine::TouchPhase::began:
      view->stage().setTouchFocus(key.view, event.id);
      key.touchX = event.x;
      break;
    case engine::TouchPhase::moved: break;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled:
      // The hold ends before the distance is checked, so a slide that clicks nothing releases the
      // touch too.
      view->stage().setTouchFocus(nullptr, event.id);
      if (std::abs(event.x - key.touchX) < widgets::kTapSlop) {
        // The focus must move first, since clickButton reports whichever key is remembered.
        setButtonFocus(&key);
        clickButton();
      }
      break;
  }
}

}  // namespace search
