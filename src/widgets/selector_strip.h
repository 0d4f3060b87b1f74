#pragma once
// What the main screen's two button strips share: a row of buttons with a normal and a
// highlighted look, one current button, a highlight group beneath the buttons that slides to
// the current one, left / right with wrap-around, and touches that make a button current.
// The tab strip (pageSelector) and the top strip (topSelector) add their own looks and events.
#include <string>
#include <vector>

#include "engine/display.h"
#include "widgets/focus_component.h"

namespace widgets {

// What a button shows: its normal look, or its highlighted one (selected or focused).
enum class ButtonMode { normal = 0, selected = 1, focused = 2 };

// One button: a group holding its two looks, of the same size, one of them shown.
struct StripButton {
  int id = 0;  // 1-based, left to right
  engine::Group* view = nullptr;
  engine::DisplayObject* normal = nullptr;
  engine::DisplayObject* highlighted = nullptr;
  ButtonMode mode = ButtonMode::normal;

  // Shows the look of the mode.
  void setMode(ButtonMode newMode);
  // Puts two new looks (children of view) in place of the old ones, keeping the mode.
  void replaceLooks(engine::DisplayObject& newNormal, engine::DisplayObject& newHighlighted);
};

class SelectorStrip : public FocusComponent {
 public:

  // Makes button id current: the old one goes back to normal, the new one shows the current
  // look, the highlight slides under it. Ids without a button are ignored.
  void setButtonFocusById(int id);
  // The previous / next button, wrapping around at the ends.
  void goLeft();
  void goRight();
  // Back has nothing to go back to on the main screen's strips.
  void dealWithBack() override {}

  // The button with this id, if there is one.
  StripButton* button(int id);
  const StripButton* button(int id) const;

  std::vector<StripButton> buttons;
  int focusedButtonId = 0;             // 0 until a button is first made current
  engine::Group* highlight = nullptr;  // beneath the buttons; follows the current one

 protected:
  struct Looks {
    engine::Millis slideTime;         // of the highlight, from one button to the next
    ButtonMode currentWithFocus;      // the current button's mode while the strip has the focus
    ButtonMode currentWithoutFocus;   // ... and while it has not
  };
  SelectorStrip(engine::Group& parent, engine::EventName channelName, Looks looks);

  // Adds the next button at (x, y) with two sheet frames drawn at width x height.
  StripButton& addButton(const engine::ImageSource& normal, const engine::ImageSource& highlighted, double width,
                         double height, double x, double y);
  // The mode the current button shows now.
  ButtonMode currentMode() const { return isOnFocus ? looks_.currentWithFocus : looks_.currentWithoutFocus; }
  // Puts the highlight under the current button at once.
  void placeHighlightAtCurrent();
  // Puts the highlight at x at once, stopping a running slide.
  void placeHighlightAt(double x);

  // Called after a button became current (or was set current again).
  virtual void currentButtonSet(int id) { (void)id; }
  // Called when a touch on the current button ends as a tap.
  virtual void buttonTapped() {}

 private:
  bool onButtonTouch(int id, const engine::TouchEvent& event);
  void slideHighlightTo(double x);

  Looks looks_;
  bool highlightPlaced_ = false;  // the first placement is immediate, later ones slide
  engine::TweenHandle slide_;
  std::vector<engine::Subscription> buttonTouches_;  // the buttons' handlers call this strip
};

}  // namespace widgets
