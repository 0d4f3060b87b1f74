/*
 * Lays out a heading, a line and one button on the dialog's view and turns keys and touches into
 * reports. Enter and a tap both end in clickButton, which sends the event handed over at
 * construction, while back goes through dealWithBack. Keys count only while the dialog has the
 * focus; touches do not depend on it.
 */
#include "device/guide_notice.h"

#include <cmath>
#include <utility>

#include "engine/stage.h"

namespace device {

using engine::Stage;

guideNotice::guideNotice(engine::Group& parent, engine::EventName eventChannel, std::string headingText,
                         std::string buttonText, engine::EventName confirm)
    : subDialog(parent), confirm_(confirm) {
  channel = eventChannel;
  heading = view->add<engine::Text>(std::move(headingText), engine::TextStyle{.fontSize = 48, .align = engine::TextAlign::center});
  heading->setName("heading");
  heading->setPosition(Stage::kWidth / 2, kHeadingY);
  auto* separator = view->add<engine::Rect>(kSeparatorWidth, kSeparatorHeight);
  separator->setName("separator");
  separator->setFill({1, 1, 1, 1});
  separator->setPosition(Stage::kWidth / 2, kSeparatorY);

  // The button never shows a focus look: nobody calls its onFocus.
  button = std::make_unique<widgets::staticButton>(*view, kButtonCellsWidth, kButtonCellsHeight, engine::Color{0, 0, 0, 0.5f});
  button->view->setPosition(Stage::kWidth / 2, kButtonY);
  button->setCaption(std::move(buttonText));
  button->caption->setPosition(0, 0);
  // A touch on the button is held by it; lifting the finger near where it went down confirms.
  buttonTouch_ = button->view->setTouchListener([this](const engine::TouchEvent& event) {
    if (event.phase == engine::TouchPhase::began) {
      touchX_ = event.x;
      view->stage().setTouchFocus(button->view, event.id);
    } else if (event.phase == engine::TouchPhase::ended || event.phase == engine::TouchPhase::cancelled) {
      view->stage().setTouchFocus(nullptr, event.id);
      // A cancelled touch gives up the hold but confirms nothing. Only the horizontal distance
      // from the starting point is compared with kTapSlop, so vertical movement does not spoil a
      // tap.
      if (event.phase == engine::TouchPhase::ended && std::abs(event.x - touchX_) < widgets::kTapSlop) clickButton();
    }
    return true;
  });
}

void guideNotice::onKeyEvent(const widgets::KeyEvent& event) {
  // The key value is optional, and this test is what permits the dereferences below.
  if (!isOnFocus || !event.value) return;
  if (*event.value == widgets::Key::back) {
    dealWithBack();
  } else if (*event.value == widgets::Key::enter) {
    clickButton();
  }
}

void guideNotice::clickButton() { report(confirm_, std::string()); }

}  // namespace device
