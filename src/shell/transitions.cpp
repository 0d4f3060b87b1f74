#include "shell/transitions.h"

namespace shell {

using engine::TweenProperty;

void ScreenTransitions::loadLayoutAnimation(widgets::popUpWindow& screen) {
  forgetVanishedScreens();
  if (opening_.screen == &screen) {
    // Its opening still runs; whoever opens it again wants the keys on it, whatever took them
    // meanwhile.
    if (!screen.isOnFocus) screen.onFocus();
    return;
  }
  finishOpening();  // another screen still opening ends open at once
  if (closing_.screen == &screen) closing_.clear();  // the screen stays visible and fades in again
  opening_.screen = &screen;
  screen.onFocus();
  screen.isReady = false;
  engine::Group& outer = *screen.outerView;
  outer.setAlpha(0);
  outer.setVisible(true);
  isTransAni_ = true;
  opening_.tween = outer.tweenTo({{TweenProperty::xScale, 1}, {TweenProperty::yScale, 1}, {TweenProperty::alpha, 1}},
                                 {.time = kDuration, .easing = engine::Easing::easeOutCirc, .onComplete = [this] {
                                    endOpening();
                                    isTransAni_ = false;
                                  }});
}

void ScreenTransitions::backLayoutAnimation(widgets::popUpWindow& screen) {
  forgetVanishedScreens();
  if (closing_.screen == &screen) return;
  finishClosing();  // another screen still closing ends hidden at once
  // Dropped without endOpening, so the shrink starts from the scale and alpha reached so far.
  if (opening_.screen == &screen) opening_.clear();
  closing_.screen = &screen;
  screen.lostFocus();
  screen.isReady = false;
  isTransAni_ = true;
  engine::Group& outer = *screen.outerView;
  closing_.tween = outer.tweenTo(
      {{TweenProperty::xScale, kClosedScale}, {TweenProperty::yScale, kClosedScale}, {TweenProperty::alpha, 0}},
      {.time = kDuration, .easing = engine::Easing::easeOutCirc, .onComplete = [this] {
         endClosing();
         isTransAni_ = false;
       }});
}

// Also runs after a cancelled tween, which may stop midway, so the final scale and alpha are set
// explicitly.
void ScreenTransitions::endOpening() {
  widgets::popUpWindow* screen = opening_.screen;
  opening_.screen = nullptr;
  screen->outerView->setScale(1);
  screen->outerView->setAlpha(1);
  screen->isReady = true;
}

void ScreenTransitions::endClosing() {
  widgets::popUpWindow* screen = closing_.screen;
  closing_.screen = nullptr;
  screen->outerView->setVisible(false);
}

void ScreenTransitions::forgetVanishedScreens() {
  if (!opening_.isRunning()) opening_.clear();
  if (!closing_.isRunning()) closing_.clear();
}

void ScreenTransitions::finishOpening() {
  if (opening_.screen == nullptr) return;
  opening_.tween.cancel();
  endOpening();
}

void ScreenTransitions::finishClosing() {
  if (closing_.screen == nullptr) return;
  closing_.tween.cancel();
  endClosing();
}

}  // namespace shell
