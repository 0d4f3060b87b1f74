#pragma once
// A family of screens that plugs into the shell from its own files (src/shell/features): it builds
// its components when the main screen is built and registers, through the shell's context, what it
// handles. The shell stays the one place that talks to the host and that moves the focus across
// component borders; a feature is the part of it that belongs to one family of screens.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event_name.h"
#include "engine/stage.h"
#include "engine/subscription.h"
#include "engine/value.h"
#include "shell/host_router.h"
#include "widgets/page.h"

namespace widgets {
class FocusComponent;
class pageFlipper;
class pageSelector;
class topSelector;
}  // namespace widgets
namespace games {
class gameInfoLayout;
}

namespace protocol {
class JLCommunication;
}

namespace shell {

class KeyPipeline;
class ScreenTransitions;

// What a feature may use and register. Handlers registered for the same message, event, scene or
// panel all run, in the order they were registered (a handler registered with `first` runs before
// the others).
class ShellContext {
 public:
  using HostHandler = HostRouter::RawHandler;
  using EventHandler = std::function<void(const engine::Value& value)>;
  using ImageHandler = std::function<void(int buttonId, const std::string& path)>;
  // With the receipt's `structId` too (none when the receipt carries none).
  using StructImageHandler =
      std::function<void(const std::optional<std::string>& structId, int buttonId, const std::string& path)>;
  using DetailClosedHandler = std::function<void()>;
  using Order = HostRouter::Order;

  virtual engine::Stage& stage() = 0;
  virtual protocol::JLCommunication& sender() = 0;
  virtual const std::string& language() const = 0;
  virtual ScreenTransitions& transitions() = 0;
  virtual KeyPipeline& keys() = 0;

  // Host messages, registered while the main screen is built, so nothing reaches a feature before
  // its components stand. The feature keeps the subscription: delivery ends with it.
  // A message of protocol/inbound.h, decoded once for every handler.
  template <class Message>
  [[nodiscard]] engine::Subscription onMessage(HostRouter::Handler<Message> handler, Order order = Order::last) {
    return hostRouter().onMessage<Message>(std::move(handler), order);
  }
  // The data text of a message by (action, key), for messages whose data is not decoded; an
  // empty key stands for every key of the action that has no handler of its own.
  [[nodiscard]] engine::Subscription onHostMessage(std::string_view action, std::string_view key, HostHandler handler,
                                                   Order order = Order::last) {
    return hostRouter().onRaw(action, key, std::move(handler), order);
  }
  // Component events by (channel, event type); `listenTo` hands a view's events of a channel to them.
  virtual void onEvent(engine::EventName channel, engine::EventName type, EventHandler handler, Order order = Order::last) = 0;
  virtual void listenTo(engine::DisplayObject& view, engine::EventName channel) = 0;
  // Image replies whose receipt names this scene, with the tile number of the receipt.
  virtual void onImageScene(std::string scene, ImageHandler handler) = 0;
  // Image replies of a scene whose receipts carry a `structId` (the category screen's).
  virtual void onStructImageScene(std::string scene, StructImageHandler handler) = 0;
  // A panel opened by "loadPanel": from a page of the flipper (only while the flipper has the
  // focus, which it loses first) or from the top strip. The handler gets the event's value.
  virtual void onLoadPanel(std::string panel, EventHandler handler) = 0;
  // A component of the key priority order joins its slot by name.
  virtual void assignSlot(const char* name, widgets::FocusComponent* component) = 0;
  // The Y key: whether the device manager has the focus, and how to open it.
  virtual void setDeviceManagerKeys(std::function<bool()> isFocused, std::function<void()> open) = 0;
  // The footer's gamepad indicator lights this many gamepads.
  virtual void setGamepadCount(int count) = 0;

  // Where overlay screens are built, hidden, centred on the canvas: screens beneath the game
  // detail, which opens above them (the catalogue, the game manager), or dialogs above it (the
  // device manager, the no-space warning).
  enum class OverlayLevel { screens, dialogs };
  virtual engine::Group& overlayLayer(OverlayLevel level = OverlayLevel::screens) = 0;
  virtual widgets::topSelector& mainTopStrip() = 0;
  virtual widgets::pageSelector& mainTabStrip() = 0;
  virtual widgets::pageFlipper& mainFlipper() = 0;
  virtual games::gameInfoLayout& detailScreen() = 0;

  // Opens the game detail for a game, remembering where it was opened from.
  virtual void loadGameDetail(const std::string& gameId, const std::string& prevPanel) = 0;
  // What "back" on a detail opened from `prevPanel` does; the handler runs the detail's closing
  // transition itself, in its place among the other steps.
  virtual void onDetailClosed(std::string prevPanel, DetailClosedHandler handler) = 0;
  virtual void reportPage(std::string_view page) = 0;
  virtual void reportMainPage() = 0;
  virtual void requestInstalledGames() = 0;

 protected:
  virtual ~ShellContext() = default;
  virtual HostRouter& hostRouter() = 0;
};

class ShellFeature {
 public:
  virtual ~ShellFeature() = default;
  // The page of the main screen's flipper this feature provides in place of the stand-in
  // (1 search, 2 my games), or null. Called before `build`, while the flipper is built.
  virtual std::unique_ptr<widgets::Page> makePage(ShellContext&, int /*pageId*/, engine::Group& /*parent*/,
                                                  const std::string& /*lang*/) {
    return nullptr;
  }
  // Builds the feature's screens (hidden) and registers its handlers; once, in the main screen's
  // language, after the strips, the pages and the game detail stand.
  virtual void build(ShellContext& context, const std::string& lang) = 0;
};

// Every feature of this build, in the order they are built (features/features.cpp).
std::vector<std::unique_ptr<ShellFeature>> makeFeatures();

}  // namespace shell
