#pragma once
// The contract every focusable component follows. A component reports upward only by
// dispatching ComponentEvents on its own view; its owner drives it by calling these operations.
//
// A component owns its view's lifetime: the view lives in its parent's tree, and destroying the
// component removes it, with every handler and tween registered on it. Handlers a component
// registers on objects it does not own are Subscriptions it keeps, so none outlives it.
#include <optional>
#include <string>

#include "engine/display.h"
#include "widgets/key_event.h"

namespace widgets {

// A touch that ends closer than this (in canvas pixels) to where it began is a tap.
inline constexpr double kTapSlop = engine::kTapSlop;

// Event types that many components report, with the meaning the contract gives them; each
// component's header declares the types only it reports.
namespace events {
inline constexpr engine::EventName focused{"focused"};              // a touch took the focus; the owner takes it from the others
inline constexpr engine::EventName focusLost{"focusLost"};          // "up", "down", "left" or "right": the focus left over that edge
inline constexpr engine::EventName back{"back"};                    // the back key in the component
inline constexpr engine::EventName javaLoadImage{"javaLoadImage"};  // a list of image requests
inline constexpr engine::EventName loadGameDetail{"loadGameDetail"};  // a game id: open its detail
inline constexpr engine::EventName updatePage{"updatePage"};        // the visible page changed
inline constexpr engine::EventName reportPage{"reportPage"};        // a page word for the host
inline constexpr engine::EventName onClick{"onClick"};              // a click action the component leaves to its owner
inline constexpr engine::EventName loadPanel{"loadPanel"};          // a panel name, or a record with `panel` and `para`
}  // namespace events

class FocusComponent {
 public:
  FocusComponent() = default;
  virtual ~FocusComponent() = default;
  FocusComponent(const FocusComponent&) = delete;
  FocusComponent& operator=(const FocusComponent&) = delete;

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
  virtual void dealWithBack() { report(events::back, std::string()); }
  // Components live for the whole run: removal does nothing unless a component says otherwise
  // (destroying a component always removes its view).
  virtual void removeSelf() {}

  // Dispatches a component event on the view under the component's channel.
  void report(engine::EventName evtType, engine::Value value = {}) const {
    if (view != nullptr) view->dispatchEvent({std::string(channel.text()), std::string(evtType.text()), std::move(value)});
  }
  // Passes a child's event on under this component's channel, keeping its type and value.
  void forward(const engine::ComponentEvent& event) const {
    if (view != nullptr) view->dispatchEvent({std::string(channel.text()), event.evtType, event.value});
  }

  engine::Owned<engine::Group> view;  // the component's display group, in its parent's tree
  bool isOnFocus = false;
  bool isReady = true;
  bool isLoading = false;
  std::string tag;                    // names a page or grid; the scene of its image receipts
  engine::EventName channel{""};      // the name its events carry
};

}  // namespace widgets
