#pragma once
// The contract every focusable component follows. A component reports upward only by
// dispatching ComponentEvents on its own view; its owner drives it by calling these operations.
#include <optional>
#include <string>

#include "engine/display.h"
#include "widgets/key_event.h"

namespace widgets {

// A touch that ends closer than this (in canvas pixels) to where it began is a tap.
inline constexpr double kTapSlop = 10;

class FocusComponent {
 public:
  virtual ~FocusComponent() = default;

  // Takes the focus and shows it; pages and grids are told the side the focus enters from.
  virtual void onFocus(std::optional<Direction> direction = std::nullopt) {
    (void)direction;
    isOnFocus = true;
  }
  // Gives up the focus and hides it.
  virtual void lostFocus() { isOnFocus = false; }
  // Handles one key; widgets act only while they hold the focus.
  virtual void onKeyEvent(const KeyEvent& event) { (void)event; }
  // The back key inside the component: as a rule, reports "back".
  virtual void dealWithBack() { report("back", std::string()); }
  // Components live for the whole run: removal does nothing unless a component says otherwise.
  virtual void removeSelf() {}

  // Dispatches a component event on the view under the component's channel.
  void report(const std::string& evtType, engine::Value value = {}) const {
    if (view != nullptr) view->dispatchEvent({channel, evtType, std::move(value)});
  }

  engine::Group* view = nullptr;  // the component's display group (owned by its parent group)
  bool isOnFocus = false;
  bool isReady = true;
  bool isLoading = false;
  std::string tag;      // names a page or grid; the scene of its image receipts
  std::string channel;  // the name its events carry
};

}  // namespace widgets
