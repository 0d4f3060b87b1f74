/*
 * Draws a framed title and turns key presses into focusLost or back events, while the frame's
 * stroke shows whether the page is focused. Reporting does not clear isOnFocus; that waits for a
 * call to lostFocus.
 */
#include "pages/stand_in_page.h"

namespace pages {

namespace {
constexpr double kWidth = 1728, kHeight = 648;
}

StandInPage::StandInPage(engine::Group& parent, const std::string& title) {
  channel = widgets::kPageChannel;
  view = parent.add<engine::Group>();
  view->setName("standInPage");
  frame_ = view->add<engine::Rect>(kWidth, kHeight, 24);
  // With this anchor the frame spans 0 to 1728 by 0 to 648, so the caption's 864, 324 is its
  // centre.
  frame_->setAnchor(0, 0);
  frame_->setFill({1, 1, 1, 0.04f});
  frame_->setStroke({1, 1, 1, 0.12f}, 2);
  auto* caption = view->add<engine::Text>(title, engine::TextStyle{.fontSize = 48, .align = engine::TextAlign::center,
                                                                  .color = {1, 1, 1, 0.6f}});
  caption->setPosition(kWidth / 2, kHeight / 2);
}

void StandInPage::onFocus(std::optional<widgets::Direction> direction) {
  (void)direction;
  isOnFocus = true;
  frame_->setStroke({0.35f, 0.75f, 1, 0.9f}, 4);
}

void StandInPage::lostFocus() {
  isOnFocus = false;
  frame_->setStroke({1, 1, 1, 0.12f}, 2);
}

void StandInPage::onKeyEvent(const widgets::KeyEvent& event) {
  if (!isOnFocus) return;
  const auto direction = widgets::directionOf(event);
  // Down fails this test and is not back either, so it ends here without a report.
  if (direction && direction != widgets::Direction::down) {
    report(widgets::events::focusLost, widgets::directionName(*direction));
  } else if (event.value == widgets::Key::back) {
    dealWithBack();
  }
}

}  // namespace pages
