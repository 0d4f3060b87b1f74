#pragma once
// The settings grid: static buttons on the layout grid's cells (108 x 162 px, counted from 1)
// built from a fixed button list, with a faint mirror image under the buttons that end on row 4.
// The arrow keys move the focus between the buttons, passing over empty cells and hidden buttons
// and wrapping around inside the bounding box of the buttons' cells; a step over the box's edge,
// enter, back and taps are reported on the channel "settingLayout".
//
// The device manager, the gamepad search dialog and the storage and advanced settings are built
// on it. Owners change captions and status lines, add icons to a button's view, hide buttons (by
// hiding their view; they keep their place) and change a button's `onClick`.
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "engine/value.h"
#include "model/layout_cell.h"
#include "widgets/focus_component.h"
#include "widgets/static_button.h"

namespace widgets {

// One record of a button list.
struct SettingButtonDesc {
  struct Caption {
    std::string chs;  // shown when the grid's language is "CHN"
    std::string eng;  // shown otherwise
  };
  model::CellRect cell;      // left, top, right, bottom; from 1, both ends included
  Caption caption;
  engine::Color fillColor;
  engine::Value onClick;     // reported on a click; null for a button that does nothing
};

// A button of the settings grid: a static button with the grid's status line, and what the grid
// keeps about it.
class SettingButton : public staticButton {
 public:
  SettingButton(engine::Group& parent, double cellsWidth, double cellsHeight, engine::Color fillColor);

  // Whether the button's cell rectangle covers cell (x, y).
  bool covers(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }

  engine::Value onClick;   // the click action; null: the button does nothing
  int left = 0, top = 0, right = 0, bottom = 0;  // cell rectangle
  double touchX = 0;       // where the last touch on the button began
  int reflectPair = 0;     // 0 for none, otherwise the mirror image's number in `reflects` (from 1)
  engine::Subscription touchSubscription;  // the grid's handler of the button's touches
};

class settingLayout : public FocusComponent {
 public:
  static constexpr engine::EventName kChannel{"settingLayout"};
  static constexpr int kReflectRow = 4;         // buttons ending on this row get a mirror image
  static constexpr double kReflectShift = 186;  // a cell height plus 24 px
  static constexpr double kReflectAlpha = 0.2;
  static constexpr double kReflectLift = 40;    // puts the mirror's top edge 4 px under its button
  static constexpr double kFocusGrowth = 48;    // a focused button grows by this many px in height
  static constexpr double kStatusSize = 36;     // the buttons' status line, in px

  // Makes the empty grid inside parent; lang "CHN" selects the Chinese captions.
  settingLayout(engine::Group& parent, std::string_view lang);
  settingLayout(const settingLayout&) = delete;
  settingLayout& operator=(const settingLayout&) = delete;

  // A button of the span on top of the grid's view, with the grid's status line (36 px, black).
  std::unique_ptr<SettingButton> createButton(double cellsWidth, double cellsHeight, engine::Color fillColor);
  // Builds the buttons of a list in its order, replacing any earlier ones, and remembers the
  // first one without showing its focus. Records whose cells are not a rectangle are left out.
  void createBasicButtons(const std::vector<SettingButtonDesc>& list);
  // Destroys every button and mirror image and forgets the remembered button.
  void clearButtons();

  // The wrapping cell search: the cell is wrapped into the bounding box, then the first visible
  // button covering it gets the focus; else the search steps one cell in the direction. A line
  // without a visible button ends the search with nothing focused.
  SettingButton* focusButtonByCellXY(int x, int y, std::optional<Direction> direction = std::nullopt);
  // One arrow-key step from button; reports "focusLost" when the step leaves the bounding box,
  // and "focusLost" "up" when no button is given.
  void moveToButton(SettingButton* button, Direction direction);
  // Gives button (and its mirror image) the visible focus and remembers it; none is ignored.
  void setButtonFocus(SettingButton* button);
  // Takes the visible focus from button and its mirror image; none is ignored.
  void removeButtonFocus(SettingButton* button);
  // Reports "onClick" with the remembered button's action, when it has one.
  void clickButton();

  // Arrows move, enter clicks, back reports; only while the grid has the focus.
  void onKeyEvent(const KeyEvent& event) override;
  // Takes the focus and shows it on the remembered button.
  void onFocus(std::optional<Direction> direction = std::nullopt) override;
  // Gives up the focus; the button stays remembered.
  void lostFocus() override;
  // Reports "back" with the value "settingLayout".
  void dealWithBack() override;

  // The button at a position of `buttons` (from 0), if there is one.
  SettingButton* button(int index) const;
  // The mirror image of a button, if it has one.
  staticButton* reflectOf(const SettingButton& button) const;

  engine::Group* reflectView = nullptr;  // beneath the buttons; holds the mirror images
  std::vector<std::unique_ptr<SettingButton>> buttons;  // in list order
  std::vector<std::unique_ptr<staticButton>> reflects;  // in the order they were made
  SettingButton* focusedButton = nullptr;               // the remembered button
  // Bounding box of the buttons' cells; empty (left above right) while there are no buttons.
  int cellsTop = INT_MAX, cellsBottom = 0, cellsLeft = INT_MAX, cellsRight = 0;
  std::string lang;

 private:
  // Makes the mirror image of a button that ends on the mirror row.
  void makeReflect(SettingButton& button, const SettingButtonDesc& record);
  // Routes the button's touches to onButtonTouch; buttons claim their touches.
  void attachTouch(SettingButton& button);
  // The button whose view this is, if it is one of the current buttons.
  SettingButton* buttonWithView(const engine::DisplayObject* object) const;
  // A button's touch: began captures it, an end close by sideways focuses and clicks; every
  // phase is reported on the channel "staticButton" with phase, x and y.
  void onButtonTouch(SettingButton& button, const engine::TouchEvent& event);
};

}  // namespace widgets
