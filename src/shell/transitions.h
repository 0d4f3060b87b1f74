#pragma once
// Opening and closing of overlay screens: a 300 ms fade and zoom of the screen's outer view,
// during which keys are dropped. One opening slot and one closing slot; a screen opened while
// it closes (or closed while it opens) takes over from where the other transition left it;
// a second screen's transition ends the first one's at once.
//
// Lifetimes: the tweens call back into this object, so their handles live in it and destroying
// it cancels them. A tween runs on its screen's outer view, so a screen that is destroyed takes
// its tween with it; its slot then counts as empty, and never touches the screen again.
#include <functional>

#include "engine/tween.h"
#include "widgets/pop_up_window.h"

namespace shell {

class ScreenTransitions {
 public:
  static constexpr engine::Millis kDuration = 300;
  static constexpr double kClosedScale = 0.5;

  // Fades the screen in (growing back to full size if it was closed), giving it the focus; a
  // screen already opening keeps its transition and gets the focus back if it lost it.
  void loadLayoutAnimation(widgets::popUpWindow& screen);
  // Takes the focus away and fades the screen out while it shrinks to half size, then hides it.
  void backLayoutAnimation(widgets::popUpWindow& screen);
  // True while a transition runs: the key gate.
  bool isTransAni() const { return isTransAni_ && (opening_.isRunning() || closing_.isRunning()); }

 private:
  struct Slot {
    widgets::popUpWindow* screen = nullptr;
    engine::TweenHandle tween;
    // The screen is only valid while its tween runs (or from inside the tween's completion).
    bool isRunning() const { return screen != nullptr && tween.isRunning(); }
    void clear() {
      tween.cancel();
      screen = nullptr;
    }
  };
  // Empties the slots whose tween went without ending, with the screen it ran on.
  void forgetVanishedScreens();
  void endOpening();
  void endClosing();
  // A transition replaced by one of another screen ends at once, so every screen ends open or hidden.
  void finishOpening();
  void finishClosing();

  Slot opening_, closing_;
  bool isTransAni_ = false;
};

}  // namespace shell
