#include "search/search_topic_panel.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/log.h"
#include "widgets/cell_button.h"
#include "widgets/touch_report.h"

namespace search {

using engine::Easing;
using engine::TweenProperty;
using widgets::Direction;
using widgets::Key;

namespace {
constexpr double kCornerRadius = 9;
constexpr double kGutter = 20;
constexpr double kStripInset = 4;    // the caption strip is this much narrower than the button
constexpr double kCentredRoom = 8;   // a caption this much narrower than the button is centred
constexpr double kRestInset = 5;     // a wide caption rests this far inside the button's left edge
constexpr double kStripLift = 40;    // the strip's centre sits this far above the button's bottom edge
// The topic list is a handful of buttons beneath the input line; a rectangle beyond this would be
// drawn over the rest of the page, and a huge one would make an absurd rectangle.
constexpr int kMaxCell = 16;

bool isUsable(const model::CellRect& cell) {
  return cell.left >= 1 && cell.left <= cell.right && cell.right <= kMaxCell && cell.top >= 1 && cell.top <= cell.bottom &&
         cell.bottom <= kMaxCell;
}
}  // namespace

searchTopicPanel::searchTopicPanel(engine::Group& parent) {
  channel = kChannel;
  view = parent.add<engine::Group>();
  view->setName("searchTopicPanel");
}

searchTopicPanel::~searchTopicPanel() = default;

void searchTopicPanel::setButtons(const std::vector<model::TopicDesc>& list) {
  // The list is made for one topic message; a later one replaces it whole.
  if (!buttons.empty()) {
    focusedButton = nullptr;
    buttons.clear();
  }
  int top = INT_MAX, bottom = 0, left = INT_MAX, right = 0;
  for (const model::TopicDesc& topic : list) {
    if (!topic.cell || !isUsable(*topic.cell)) {
      engine::log::debug("search topic without a usable cell left out: ", topic.structId.substr(0, 40));
      continue;
    }
    const model::CellRect& cell = *topic.cell;
    top = std::min(top, cell.top);
    bottom = std::max(bottom, cell.bottom);
    left = std::min(left, cell.left);
    right = std::max(right, cell.right);
    makeButton(topic, cell);
  }
  if (focusedButton == nullptr && !buttons.empty()) focusedButton = buttons.front().get();
  if (!buttons.empty()) {
    cellsTop = top;
    cellsBottom = bottom;
    cellsLeft = left;
    cellsRight = right;
  }
  hasButtons = true;
  if (isOnFocus) setButtonFocus(focusedButton);
}

void searchTopicPanel::makeButton(const model::TopicDesc& topic, const model::CellRect& cell) {
  auto button = std::make_unique<TopicButton>();
  const int cellsWidth = cell.right - cell.left + 1;
  const int cellsHeight = cell.bottom - cell.top + 1;
  const double width = kCellWidth * cellsWidth - kGutter, height = kCellHeight * cellsHeight - kGutter;
  button->halfW = width / 2;
  button->halfH = height / 2;
  button->view = view->add<engine::Group>();
  button->view->setName("topic:" + topic.structId.substr(0, 40));
  button->view->setPosition((cell.left - 1) * kCellWidth + cellsWidth * kCellWidth / 2,
                            (cell.top - 1) * kCellHeight + cellsHeight * kCellHeight / 2);
  button->posterBorder = button->view->add<engine::Rect>(width, height, kCornerRadius);
  button->posterBorder->setFill({1, 1, 1, 1});
  button->posterBorder->setAlpha(0.4);
  button->posterBorder2 = button->view->add<engine::Rect>(width, height, kCornerRadius);
  button->posterBorder2->setFill({0.5f, 0, 0, 1});
  button->posterBorder2->setAlpha(0);
  button->capContainer = button->view->add<engine::Container>(std::max(0.0, width - kStripInset), kStripHeight);
  button->capContainer->setPosition(0, button->halfH - kStripLift);
  button->caption = button->capContainer->add<engine::Text>(topic.caption, engine::TextStyle{.fontSize = kFontSize});
  button->caption->setAnchor(0, 0.5);  // x is the caption's left end
  const double captionWidth = button->caption->width();
  button->isNeedLoop = captionWidth > width - kCentredRoom;
  button->caption->setX(button->isNeedLoop ? -button->halfW + kRestInset : -captionWidth / 2);
  button->onClick = topic.onClick;
  button->structId = topic.structId;
  button->topicName = topic.caption;
  button->left = cell.left;
  button->top = cell.top;
  button->right = cell.right;
  button->bottom = cell.bottom;
  // Buttons never claim their touches.
  button->touchSubscription = button->view->setTouchListener([this](const engine::TouchEvent& event) {
    if (TopicButton* touched = buttonWithView(event.target)) onButtonTouch(*touched, event);
    return false;
  });
  buttons.push_back(std::move(button));
}

TopicButton* searchTopicPanel::buttonWithView(const engine::DisplayObject* object) const {
  for (const auto& button : buttons) {
    if (button->view.get() == object) return button.get();
  }
  return nullptr;
}

void searchTopicPanel::focusButtonByCellXY(int x, int y) {
  for (const auto& button : buttons) {
    if (button->covers(x, y)) {
      setButtonFocus(button.get());
      return;
    }
  }
}

void searchTopicPanel::moveToButton(TopicButton* button, Direction direction) {
  if (button == nullptr) return;
  switch (direction) {
    case Direction::up:
      if (button->top - 1 < cellsTop) {
        report(widgets::events::focusLost, "up");
      } else {
        focusButtonByCellXY(button->left, button->top - 1);
      }
      break;
    case Direction::down:
      // The bottom row leads back to the top one.
      focusButtonByCellXY(button->left, button->bottom + 1 > cellsBottom ? cellsTop : button->bottom + 1);
      break;
    case Direction::left:
      if (button->left - 1 < cellsLeft) {
        report(widgets::events::focusLost, "left");
      } else {
        focusButtonByCellXY(button->left - 1, button->top);
      }
      break;
    case Direction::right:
      if (button->right + 1 > cellsRight) {
        report(widgets::events::focusLost, "right");
      } else {
        focusButtonByCellXY(button->right + 1, button->top);
      }
      break;
  }
}

void searchTopicPanel::setButtonFocus(TopicButton* button) {
  if (button == nullptr) return;
  if (focusedButton != nullptr && focusedButton != button) removeButtonFocus(focusedButton);
  buttonFocused(*button);
  focusedButton = button;
  button->view->toFront();
}

void searchTopicPanel::removeButtonFocus(TopicButton* button) {
  if (button != nullptr) buttonUnfocused(*button);
}

void searchTopicPanel::buttonFocused(TopicButton& button) {
  button.view->animateTo({{TweenProperty::xScale, button.zoomInX}, {TweenProperty::yScale, button.zoomInY}}, kZoomTime,
                         Easing::easeOutBack);
  button.posterBorder2->animateTo({{TweenProperty::alpha, 1.0}}, kFadeTime, Easing::easeOutBack);
  if (button.isNeedLoop) loopCaption(button);
}

void searchTopicPanel::buttonUnfocused(TopicButton& button) {
  button.view->animateTo({{TweenProperty::xScale, button.zoomOutX}, {TweenProperty::yScale, button.zoomOutY}}, kZoomTime,
                         Easing::easeOutBack);
  button.posterBorder2->animateTo({{TweenProperty::alpha, 0.0}}, kFadeTime, Easing::easeOutBack);
  if (button.isNeedLoop) stopLoopCaption(button);
}

// One leg of the marquee: the caption slides left at 50 px a second until it has left the button
// completely, then re-enters from the button's right edge and slides again.
void searchTopicPanel::loopCaption(TopicButton& button) {
  const double target = -button.halfW - button.caption->width();
  const double distance = button.caption->x() - target;
  if (distance <= 0) return;
  const auto time = static_cast<engine::Millis>(std::llround(distance * kMarqueeMsPerPx));
  TopicButton* looping = &button;  // buttons live until the list is rebuilt, which drops the handle
  button.marquee = button.caption->tweenTo({{TweenProperty::x, target}},
                                           {.time = time, .easing = Easing::linear, .onComplete = [this, looping] {
                                              looping->caption->setX(looping->halfW);
                                              loopCaption(*looping);
                                            }});
}

void searchTopicPanel::stopLoopCaption(TopicButton& button) {
  button.marquee.cancel();
  button.caption->setX(-button.halfW + kRestInset);
}

void searchTopicPanel::clickButton() {
  if (focusedButton == nullptr || focusedButton->onClick != "search") return;
  report(events::requestTopic,
         engine::Value::Record{{"structId", focusedButton->structId}, {"topicName", focusedButton->topicName}});
}

void searchTopicPanel::onKeyEvent(const widgets::KeyEvent& event) {
  if (!isOnFocus) return;
  if (const auto direction = widgets::directionOf(event)) {
    moveToButton(focusedButton, *direction);
  } else if (event.value == Key::enter) {
    clickButton();
  }
}

void searchTopicPanel::onFocus(std::optional<Direction> /*direction*/) {
  isOnFocus = true;
  setButtonFocus(focusedButton);
}

void searchTopicPanel::lostFocus() {
  isOnFocus = false;
  removeButtonFocus(focusedButton);
}

// Touches go on to what lies beneath; one that ends within the tap slop sideways of its start
// focuses and clicks the button.
void searchTopicPanel::onButtonTouch(TopicButton& button, const engine::TouchEvent& event) {
  switch (event.phase) {
    case engine::TouchPhase::began:
      button.touchX = event.x;
      button.touchY = event.y;
      break;
    case engine::TouchPhase::moved: break;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled:
      if (std::abs(event.x - button.touchX) < widgets::kTapSlop) {
        setButtonFocus(&button);
        clickButton();
      }
      break;
  }
  widgets::reportTouch(*view, widgets::cellButton::kChannel, event);
}

}  // namespace search
