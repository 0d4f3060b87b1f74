#pragma once
// Turns the host's key presses and releases into logical keys: names them by the key code
// table, repeats held direction keys (at 0, 600, 1000, 1200, 1400 ms and every 200 ms after,
// until any key is released), blocks a second enter for 1000 ms while the game detail holds the
// focus, handles X and Y globally and hands every other key to the first focused component in
// priority order. Before all of that, a system alert on the screen takes every key pressed.
#include <functional>
#include <optional>
#include <vector>

#include "engine/scheduler.h"
#include "widgets/focus_component.h"

namespace shell {

// The logical key of an Android key code, if the code has one.
std::optional<widgets::Key> keyForCode(int keyCode);

class KeyPipeline {
 public:
  static constexpr engine::Millis kFirstRepeat = 600, kSecondRepeat = 400, kRepeat = 200, kEnterBlock = 1000;

  // What the pipeline needs from the shell.
  struct Shell {
    std::function<bool(const widgets::KeyEvent&)> alert;  // the system alert takes the key if shown: true if it did
    std::function<bool()> keysOpen;                 // the main screen is built and no transition runs
    std::function<void()> userCentre;               // the X key
    std::function<bool()> deviceManagerFocused;     // the Y key does nothing while it is
    std::function<void()> openDeviceManager;        // the Y key otherwise
    std::function<bool()> gameDetailFocused;        // enter is blocked after an enter while it is
    std::function<std::vector<widgets::FocusComponent*>()> priority;  // unbuilt ones are null
  };

  KeyPipeline(engine::Scheduler& scheduler, Shell shell);

  // A key event from the host: action 0 is a press, anything else a release (of any key).
  void hostKeyEvent(int keyAction, int keyCode);
  // The dispatch: the system alert, the gate, X and Y, then the first focused component in
  // priority order.
  void pesdoJavaEventHandler(const widgets::KeyEvent& event);

  bool isContinus() const { return isContinus_; }
  bool isBlockingEnter() const { return isBlockingEnter_; }

 private:
  // Hands the key to the system alert if one is shown; true if it took it.
  bool alertTakes(const widgets::KeyEvent& event);
  void pressEnterKey(const widgets::KeyEvent& event);
  void continusKeyStart(const widgets::KeyEvent& event);
  void continusKeyStop();
  void repeat(engine::Millis next);

  engine::Scheduler& scheduler_;
  Shell shell_;
  bool isContinus_ = false;
  widgets::KeyEvent repeated_;
  engine::Timer repeatTimer_;
  bool isBlockingEnter_ = false;
  engine::Timer unblockTimer_;
};

}  // namespace shell
