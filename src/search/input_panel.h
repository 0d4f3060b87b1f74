#pragma once
// The on-screen keyboard of the search page: 26 letters, 10 digits and the three wide command
// keys "Search", "Delete" and "Reset", on a grid of 7 x 6 cells. The arrow keys move over it
// (wrapping at three edges; "right" from the last column leaves it), enter or a tap clicks a key,
// and the keyboard reports the key's action to its owner, which edits the input line.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/focus_component.h"

namespace search {

// The events the keyboard reports besides "focusLost" "right" and "back" "inputPanel".
namespace events {
inline constexpr engine::EventName input{"input"};    // a letter or digit key: the character
inline constexpr engine::EventName search{"search"};  // "Search"
inline constexpr engine::EventName delete_{"delete"};  // "Delete"
inline constexpr engine::EventName clean{"clean"};    // "Reset"
}  // namespace events

// One key: its rectangles, caption, cell rectangle and click action.
struct InputKey {
  engine::Owned<engine::Group> view;  // centred on the key
  engine::Rect* posterBorder = nullptr;   // the faint fill, faded out while focused
  engine::Rect* posterBorder2 = nullptr;  // the white outline, faded in while focused
  engine::Text* caption = nullptr;
  engine::EventName action{""};  // the event a click reports
  std::string value;             // its value: the character of a letter or digit key
  int left = 0, top = 0, right = 0, bottom = 0;
  double touchX = 0;
  engine::Subscription touchSubscription;

  bool covers(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

class inputPanel : public widgets::FocusComponent {
 public:
  static constexpr engine::EventName kChannel{"inputPanel"};
  static constexpr double kCellWidth = 110, kCellHeight = 88;
  static constexpr int kColumns = 7, kRows = 6;
  static constexpr engine::Millis kFadeTime = 300;

  // Builds every key inside parent, its origin at the grid's top-left corner; lang "CHN" gives
  // the Chinese captions of the command keys. "A" is remembered, without a visible focus.
  inputPanel(engine::Group& parent, std::string_view lang);
  ~inputPanel() override;

  // Focuses the first key covering cell (x, y); every cell of the grid has one.
  void focusButtonByCellXY(int x, int y);
  // One arrow step from key.
  void moveToButton(InputKey* key, widgets::Direction direction);
  // Shows key's focus, takes it from the key remembered before, and remembers key.
  void setButtonFocus(InputKey* key);
  // Takes key's visible focus away; none is ignored.
  void removeButtonFocus(InputKey* key);
  // Reports the remembered key's action.
  void clickButton();

  // Arrows move, enter clicks, back reports "back"; only while focused.
  void onKeyEvent(const widgets::KeyEvent& event) override;
  // Shows the remembered key's focus again.
  void onFocus(std::optional<widgets::Direction> direction = std::nullopt) override;
  // Hides the remembered key's focus; the key stays remembered.
  void lostFocus() override;
  void dealWithBack() override { report(widgets::events::back, kChannel.text()); }

  // The key whose caption this is, for tests and the automation bridge.
  InputKey* keyCaptioned(std::string_view caption) const;

  std::vector<std::unique_ptr<InputKey>> buttons;  // in list order
  InputKey* focusedButton = nullptr;
  int cellsTop = 1, cellsBottom = kRows, cellsLeft = 1, cellsRight = kColumns;

 private:
  void addKey(std::string caption, engine::EventName action, std::string value, int left, int top, int width);
  static void keyFocused(InputKey& key);
  static void keyUnfocused(InputKey& key);
  void onKeyTouch(InputKey& key, const engine::TouchEvent& event);
  InputKey* keyWithView(const engine::DisplayObject* object) const;
};

}  // namespace search
