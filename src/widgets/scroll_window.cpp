#include "widgets/scroll_window.h"

#include <utility>

namespace widgets {

ScrollWindow::ScrollWindow(engine::Group& outer, engine::Bounds window, WindowReach reach, std::string contentName)
    : outer_(outer), window_(window) {
  clip_ = outer.add<engine::Group>();
  clip_->setName("windowClip");
  clip_->setMask(maskOver({window.x - kContentMargin, window.y - kContentMargin, window.width + 2 * kContentMargin,
                           window.height + 2 * kContentMargin}));
  content_ = clip_->add<engine::Group>();
  content_->setName(std::move(contentName));
  raised_ = outer.add<engine::Group>();
  raised_->setName("focusLayer");
  setReach(reach);
}

engine::Mask ScrollWindow::maskOver(const engine::Bounds& area) {
  return engine::Mask{{engine::Folder::assets, kMaskFile, 0},
                      area.x + area.width / 2,
                      area.y + area.height / 2,
                      area.width / kMaskSize,
                      area.height / kMaskSize};
}

void ScrollWindow::setReach(const WindowReach& reach) {
  reach_ = reach;
  outer_.setMask(maskOver({window_.x - reach.left, window_.y - reach.top, window_.width + reach.left + reach.right,
                           window_.height + reach.top + reach.bottom}));
}

void ScrollWindow::setPosition(double x, double y) {
  stop();
  content_->setPosition(x, y);
  raised_->setPosition(x, y);
}

void ScrollWindow::setY(double y) { setPosition(content_->x(), y); }

engine::TweenHandle ScrollWindow::scrollTo(double y, engine::Millis time, engine::Easing easing, std::function<void()> done) {
  // Both start from the same place with the same curve, so they move as one.
  raisedScroll_ = raised_->tweenTo({{engine::TweenProperty::y, y}}, {.time = time, .easing = easing});
  return content_->tweenTo({{engine::TweenProperty::y, y}}, {.time = time, .easing = easing, .onComplete = std::move(done)});
}

void ScrollWindow::stop() {
  raisedScroll_.cancel();
  // The content's own tween belongs to its handle; a position set now replaces it anyway.
  content_->cancelTweens();
  raised_->setY(content_->y());
}

void ScrollWindow::raise(engine::DisplayObject& tileView) {
  if (tileView.parent() == raised_) return;
  if (tileView.parent() != content_) return;  // not one of this window's tiles
  lower();
  raised_->adopt(tileView);
}

void ScrollWindow::lower() {
  while (raised_->numChildren() > 0) content_->adopt(raised_->child(0));
}

engine::DisplayObject* ScrollWindow::raised() const { return raised_->numChildren() > 0 ? &raised_->child(0) : nullptr; }

}  // namespace widgets
