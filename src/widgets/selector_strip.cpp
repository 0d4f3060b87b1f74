/*
 * Keeps one button of a row current and moves the highlight with it. Left and right steps and
 * touches end in setButtonFocusById, which changes the looks, stores the id, moves the highlight
 * and then calls the currentButtonSet hook, so a subclass finds the new id already in place. An id
 * is the button's index in the vector plus one, and 0 matches no button.
 */
#include "widgets/selector_strip.h"

#include <cmath>
#include <utility>

#include "engine/stage.h"

namespace widgets {

// Selected and focused share one look; the stored mode still tells them apart.
void StripButton::setMode(ButtonMode newMode) {
  mode = newMode;
  if (normal != nullptr) normal->setVisible(mode == ButtonMode::normal);
  if (highlighted != nullptr) highlighted->setVisible(mode != ButtonMode::normal);
}

void StripButton::replaceLooks(engine::DisplayObject& newNormal, engine::DisplayObject& newHighlighted) {
  // A look that is passed in again is kept, not removed. The closing setMode leaves just one of
  // the two visible.
  if (normal != nullptr && normal != &newNormal) normal->removeSelf();
  if (highlighted != nullptr && highlighted != &newHighlighted) highlighted->removeSelf();
  normal = &newNormal;
  highlighted = &newHighlighted;
  setMode(mode);
}

SelectorStrip::SelectorStrip(engine::Group& parent, engine::EventName channelName, Looks looks) : looks_(looks) {
  channel = channelName;
  view = parent.add<engine::Group>();
  view->setName(std::string(channel.text()));
  // Added before any button, so that it lies beneath them.
  highlight = view->add<engine::Group>();
  highlight->setName("highlight");
}

StripButton& SelectorStrip::addButton(const engine::ImageSource& normal, const engine::ImageSource& highlighted,
                                      double width, double height, double x, double y) {
  StripButton next;
  next.id = static_cast<int>(buttons.size()) + 1;
  next.view = view->add<engine::Group>();
  next.view->setName("button" + std::to_string(next.id));
  next.view->setPosition(x, y);
  auto* normalImage = next.view->add<engine::Image>(normal, width, height);
  auto* highlightedImage = next.view->add<engine::Image>(highlighted, width, height);
  next.replaceLooks(*normalImage, *highlightedImage);
  // The handler captures the id, not a pointer, because push_back may move the buttons in memory;
  // for the same reason the returned reference holds only until the next addButton.
  const int id = next.id;
  buttonTouches_.push_back(next.view->setTouchListener([this, id](const engine::TouchEvent& e) { return onButtonTouch(id, e); }));
  buttons.push_back(next);
  return buttons.back();
}

StripButton* SelectorStrip::button(int id) {
  if (id < 1 || id > static_cast<int>(buttons.size())) return nullptr;
  return &buttons[static_cast<size_t>(id - 1)];
}

const StripButton* SelectorStrip::button(int id) const {
  if (id < 1 || id > static_cast<int>(buttons.size())) return nullptr;
  return &buttons[static_cast<size_t>(id - 1)];
}

void SelectorStrip::setButtonFocusById(int id) {
  StripButton* next = button(id);
  if (next == nullptr) return;
  if (id != focusedButtonId) {
    if (StripButton* old = button(focusedButtonId)) old->setMode(ButtonMode::normal);
  }
  next->setMode(currentMode());
  // Stored before the slide, since the first placement looks up the current button by this id.
  focusedButtonId = id;
  slideHighlightTo(next->view->x());
  currentButtonSet(id);
}

void SelectorStrip::goLeft() {
  const int count = static_cast<int>(buttons.size());
  if (count == 0) return;
  // With six buttons, 1 goes to 6; 0, when none is current yet, also goes to the last.
  setButtonFocusById(focusedButtonId <= 1 ? count : focusedButtonId - 1);
}

void SelectorStrip::goRight() {
  const int count = static_cast<int>(buttons.size());
  if (count == 0) return;
  // With six buttons, 6 goes to 1, and so does 0.
  setButtonFocusById(focusedButtonId >= count ? 1 : focusedButtonId + 1);
}

void SelectorStrip::placeHighlightAtCurrent() {
  if (const StripButton* current = button(focusedButtonId)) placeHighlightAt(current->view->x());
}

void SelectorStrip::placeHighlightAt(double x) {
  // A slide left running would pull the highlight away from x again.
  slide_.cancel();
  highlight->setX(x);
  highlightPlaced_ = true;
}

void SelectorStrip::slideHighlightTo(double x) {
  if (!highlightPlaced_) {
    placeHighlightAtCurrent();
    return;
  }
  // A newer slide starts from wherever the running one has got to.
  slide_ = highlight->tweenTo({{engine::TweenProperty::x, x}},
                              {.time = looks_.slideTime, .easing = engine::Easing::easeInOutExpo});
}

bool SelectorStrip::onButtonTouch(int id, const engine::TouchEvent& event) {
  switch (event.phase) {
    case engine::TouchPhase::began:
      // The button holds the touch until it ends, wherever the finger goes.
      if (StripButton* touched = button(id)) view->stage().setTouchFocus(touched->view, event.id);
      // Done before the report, so a listener to events::focused already finds the touched button
      // in focusedButtonId.
      setButtonFocusById(id);
      report(events::focused);
      break;
    case engine::TouchPhase::moved:
      break;
    case engine::TouchPhase::ended:
      // Straight-line distance from the start: 30 across and 40 down count as 50.
      if (std::hypot(event.x - event.xStart, event.y - event.yStart) < kTapSlop) buttonTapped();
      break;
    case engine::TouchPhase::cancelled:
      break;  // a cancelled touch is no tap
  }
  return true;
}

}  // namespace widgets
