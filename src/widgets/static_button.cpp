#include "widgets/static_button.h"

#include <utility>
#include <vector>

#include "widgets/cell_button.h"

namespace widgets {

namespace {

constexpr double kCaptionSize = 36;
constexpr double kCaptionYPerHalfHeight = 0.25;

}  // namespace

staticButton::staticButton(engine::Group& parent, double cellsWidth, double cellsHeight, engine::Color fillColor) {
  channel = kChannel;
  imageWidth = cellButton::kCellWidth * cellsWidth - cellButton::kGutter;
  imageHeight = cellButton::kCellHeight * cellsHeight - cellButton::kGutter;
  halfH_ = imageHeight / 2;

  view = parent.add<engine::Group>();
  view->setName("staticButton");

  buildGlow(*view, imageWidth, imageHeight);

  posterBody = view->add<engine::Rect>(imageWidth, imageHeight, kCornerRadius);
  posterBody->setName("posterBody");
  posterBody->setFill(fillColor);
  posterBody->setStroke(kOutlineGrey, kOutlineWidth);
}

staticButton::~staticButton() = default;

// Both texts wrap inside the body, 10 px from either side: the ring around the body is not room
// for text.
void staticButton::setCaption(std::string text) {
  if (view == nullptr) return;
  if (caption != nullptr) {
    caption->setText(std::move(text));
    return;
  }
  caption = view->add<engine::Text>(std::move(text), engine::TextStyle{.fontSize = kCaptionSize,
                                                                        .wrapWidth = imageWidth - kTextInset,
                                                                        .align = engine::TextAlign::center});
  caption->setName("caption");
  caption->setPosition(0, halfH_ * kCaptionYPerHalfHeight);
}

void staticButton::setStatus(std::string text) {
  if (view == nullptr) return;
  if (status != nullptr) {
    status->setText(std::move(text));
    return;
  }
  engine::TextStyle style{.fontSize = statusLook.fontSize, .wrapWidth = imageWidth - kTextInset,
                          .align = engine::TextAlign::center};
  if (statusLook.color) style.color = *statusLook.color;
  status = view->add<engine::Text>(std::move(text), style);
  status->setName("status");
  status->setPosition(0, halfH_ * statusLook.yPerHalfHeight);
}

// A button without zoom targets still waits the transition's time before its outline changes,
// as a scaling one does: the transition then holds the scale where it is.
void staticButton::focusTransition(const std::optional<double>& sx, const std::optional<double>& sy, engine::Color outline) {
  std::vector<engine::TweenTarget> targets;
  if (sx) targets.push_back({engine::TweenProperty::xScale, *sx});
  if (sy) targets.push_back({engine::TweenProperty::yScale, *sy});
  if (targets.empty()) targets.push_back({engine::TweenProperty::xScale, view->xScale()});
  // Replacing the handle cancels a running transition, whose outline then never comes.
  transition_ = view->tweenTo(std::move(targets), {.time = kFocusTime, .easing = engine::Easing::easeOutBack,
                                                   .onComplete = [this, outline] { posterBody->setStroke(outline, kOutlineWidth); }});
}

void staticButton::onFocus(std::optional<Direction> /*direction*/) {
  if (view == nullptr) return;
  isOnFocus = true;
  posterGlow->setVisible(true);
  focusTransition(zoomInX, zoomInY, kOutlineFocused);
}

void staticButton::lostFocus() {
  if (view == nullptr) return;
  isOnFocus = false;
  posterGlow->setVisible(false);
  focusTransition(zoomOutX, zoomOutY, kOutlineGrey);
}

void staticButton::removeSelf() {
  if (view == nullptr) return;
  transition_.cancel();
  view.reset();  // with every layer and tween under it
  isOnFocus = false;
  posterGlow = nullptr;
  glowLT = glowT = glowTR = glowL = glowR = glowBT = glowB = glowBR = nullptr;
  posterBody = nullptr;
  caption = status = nullptr;
}

}  // namespace widgets
