#pragma once
// The system alert: a title, a message and one button "OK" in a box in the middle of the
// screen, over a shade that dims everything else, drawn in the stage's system layer above all
// content and the video views. It is modal: while shown it takes every touch (a tap on "OK"
// dismisses it), and the key pipeline hands it every key first (enter and back dismiss it).
// Nothing else changes, so when it goes the keys go where they went before.
//
// An alert asked for while one is shown waits for it to be dismissed; the same alert twice in
// a row is shown once.
#include <deque>
#include <string>
#include <utility>

#include "engine/display.h"
#include "engine/subscription.h"

namespace engine {

class Stage;

class SystemAlert {
 public:
  static constexpr const char* kButtonText = "OK";

  explicit SystemAlert(Stage& stage);
  ~SystemAlert();
  SystemAlert(const SystemAlert&) = delete;
  SystemAlert& operator=(const SystemAlert&) = delete;

  // Shows an alert, or queues it behind the one shown.
  void show(std::string title, std::string message);
  // Closes the alert shown; the next one waiting, if any, takes its place.
  void dismiss();
  bool isShown() const { return shown_; }
  // The alert shown now (empty texts when none is).
  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  // Alerts waiting behind the one shown.
  size_t waiting() const { return waiting_.size(); }

 private:
  void present(std::string title, std::string message);
  void layOut();
  void coverScreen();

  Stage& stage_;
  bool shown_ = false;
  std::string title_, message_;
  std::deque<std::pair<std::string, std::string>> waiting_;
  Group* view_ = nullptr;  // in the stage's system layer, which outlives this
  Rect* shade_ = nullptr;
  Rect* box_ = nullptr;
  Text* titleText_ = nullptr;
  Text* messageText_ = nullptr;
  Rect* button_ = nullptr;
  Text* buttonText_ = nullptr;
  Subscription shadeTouch_, buttonTouch_, screenChanges_;
};

}  // namespace engine
