/*
 * Builds the alert's objects once, hidden in the stage's system layer, and reuses them for each
 * alert. show() presents at once or queues behind the alert shown, and dismiss() presents the next
 * in the queue or hides the view. present() sets the texts before layOut(), which needs their
 * heights. Touch and screen handlers capture this and are held as subscriptions.
 */
#include "engine/system_alert.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/stage.h"

namespace engine {

namespace {

constexpr double kBoxWidth = 960, kPadding = 52, kTitleGap = 28, kButtonGap = 44, kCornerRadius = 24;
// 960 - 2 * 52 = 856, so wrapped lines stay inside the padding.
constexpr double kMessageWidth = kBoxWidth - 2 * kPadding;
constexpr double kButtonWidth = 260, kButtonHeight = 76;
constexpr double kTitleSize = 44, kMessageSize = 32, kButtonTextSize = 34;
constexpr Color kShade{0, 0, 0, 0.6f};
constexpr Color kBoxFill{0.12f, 0.13f, 0.16f, 0.98f};
constexpr Color kBoxOutline{1, 1, 1, 0.22f};
constexpr Color kTitleColor{1, 1, 1, 1};
constexpr Color kMessageColor{0.84f, 0.86f, 0.9f, 1};
constexpr Color kButtonFill{0.13f, 0.55f, 0.95f, 1};
constexpr Color kButtonTextColor{1, 1, 1, 1};
// Enough for every alert a screen could raise at once; more would only be a flood.
constexpr size_t kMaxWaiting = 8;

}  // namespace

SystemAlert::SystemAlert(Stage& stage) : stage_(stage) {
  view_ = stage.systemLayer().add<Group>();
  view_->setName("systemAlert");
  view_->setVisible(false);
  shade_ = view_->add<Rect>(Stage::kWidth, Stage::kHeight);
  shade_->setName("shade");
  shade_->setFill(kShade);
  // The height stays 0 until layOut() knows the texts.
  box_ = view_->add<Rect>(kBoxWidth, 0, kCornerRadius);
  box_->setName("box");
  box_->setFill(kBoxFill);
  box_->setStroke(kBoxOutline, 2);
  titleText_ = view_->add<Text>("", TextStyle{.fontSize = kTitleSize, .wrapWidth = kMessageWidth, .align = TextAlign::center,
                                              .color = kTitleColor});
  titleText_->setName("title");
  messageText_ = view_->add<Text>("", TextStyle{.fontSize = kMessageSize, .wrapWidth = kMessageWidth, .align = TextAlign::center,
                                                .color = kMessageColor});
  messageText_->setName("message");
  button_ = view_->add<Rect>(kButtonWidth, kButtonHeight, kButtonHeight / 2);
  button_->setName("button");
  button_->setFill(kButtonFill);
  buttonText_ = view_->add<Text>(kButtonText, TextStyle{.fontSize = kButtonTextSize, .align = TextAlign::center,
                                                        .color = kButtonTextColor});
  buttonText_->setName("buttonText");

  // Modal: every touch ends here, and only a tap on the button does anything.
  shadeTouch_ = shade_->setTouchListener([](const TouchEvent&) { return true; });
  buttonTouch_ = button_->setTouchListener([this](const TouchEvent& event) {
    if (event.phase == TouchPhase::began) {
      // Capturing the touch brings its release here even off the button. The distance from the
      // start then decides: from (960, 600) to (963, 604) is 5, a tap if that is below kTapSlop.
      // The stage drops the capture when the touch ends.
      stage_.setTouchFocus(button_, event.id);
    } else if (event.phase == TouchPhase::ended && std::hypot(event.x - event.xStart, event.y - event.yStart) < kTapSlop) {
      dismiss();
    }
    return true;
  });
  screenChanges_ = stage.root().addEventListener(Stage::kScreenChannel, [this](const ComponentEvent&) { coverScreen(); });
  // The alert is made on first use, when the screen may already have its final area and no further
  // resize would come.
  coverScreen();
}

// Dropping the subscriptions ends the handlers that capture this; the view itself belongs to the
// system layer.
SystemAlert::~SystemAlert() = default;

void SystemAlert::show(std::string title, std::string message) {
  if (shown_) {
    // Compared only with the alert shown and the last one waiting. With A shown and B, C waiting,
    // another A or C is dropped, but another B is queued.
    const bool repeated = (title == title_ && message == message_) ||
                          (!waiting_.empty() && waiting_.back().first == title && waiting_.back().second == message);
    if (repeated) return;
    if (waiting_.size() >= kMaxWaiting) {
      log::debug("alert dropped, too many waiting: ", title);
      return;
    }
    waiting_.emplace_back(std::move(title), std::move(message));
    return;
  }
  present(std::move(title), std::move(message));
}

void SystemAlert::dismiss() {
  if (!shown_) return;
  if (!waiting_.empty()) {
    // Moved into locals before pop_front() destroys the entry. The view stays visible and shown_
    // stays true between the two alerts.
    auto [title, message] = std::move(waiting_.front());
    waiting_.pop_front();
    present(std::move(title), std::move(message));
    return;
  }
  shown_ = false;
  title_.clear();
  message_.clear();
  view_->setVisible(false);
}

void SystemAlert::present(std::string title, std::string message) {
  shown_ = true;
  title_ = std::move(title);
  message_ = std::move(message);
  titleText_->setText(title_);
  messageText_->setText(message_);
  layOut();
  view_->setVisible(true);
}

// The box grows with its texts and stays in the middle of the canvas: title, message, button.
void SystemAlert::layOut() {
  const double titleH = titleText_->height(), messageH = messageText_->height();
  // Positions are centres, stacked down from top. With a title 50 high and a message 80 high, the
  // height is 52 + 50 + 28 + 80 + 44 + 76 + 52 = 382 and top is 540 - 191 = 349; the centres are
  // then 426 for the title, 519 for the message and 641 for the button.
  const double height = kPadding + titleH + kTitleGap + messageH + kButtonGap + kButtonHeight + kPadding;
  const double cx = Stage::kWidth / 2, top = Stage::kHeight / 2 - height / 2;
  box_->setSize(kBoxWidth, height);
  box_->setPosition(cx, Stage::kHeight / 2);
  titleText_->setPosition(cx, top + kPadding + titleH / 2);
  messageText_->setPosition(cx, top + kPadding + titleH + kTitleGap + messageH / 2);
  const double buttonY = top + height - kPadding - kButtonHeight / 2;
  button_->setPosition(cx, buttonY);
  buttonText_->setPosition(cx, buttonY);
}

// The shade covers the whole screen, the bands of a taller screen too.
void SystemAlert::coverScreen() {
  const Bounds& screen = stage_.screen();
  shade_->setSize(screen.width, screen.height);
  // The area may begin above the canvas: y = -60 with height 1200 puts the centre at 540.
  shade_->setPosition(screen.x + screen.width / 2, screen.y + screen.height / 2);
}

}  // namespace engine
