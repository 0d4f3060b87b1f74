#pragma once
// The application shell: start-up, the one handler of host messages, the key pipeline and the
// components of the main screen. Only the shell talks to the host; components report to it by
// events and it drives them by calls. Both directions are tables: host messages by (action, key),
// component events by (channel, event type).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input.h"
#include "engine/stage.h"
#include "shell/feature.h"
#include "shell/gamepad_indicator.h"
#include "shell/java_emu.h"
#include "shell/key_pipeline.h"
#include "protocol/host_link.h"
#include "protocol/jl_communication.h"
#include "protocol/records.h"
#include "shell/splash.h"
#include "shell/transitions.h"

namespace widgets {
class Page;
class pageFlipper;
class pageSelector;
class topSelector;
}  // namespace widgets
namespace pages {
class cellLayout;
}
namespace grids {
class PagedGridPanel;
}
namespace games {
class gameInfoLayout;
class EngineVideoPlatform;
class VideoPlatform;
}  // namespace games

namespace shell {

class Shell : private ShellContext {
 public:
  // The video platform, if given, plays the game detail's previews in place of the engine's video
  // views and system alert; it must outlive the shell. The features are this build's unless given.
  Shell(engine::Stage& stage, protocol::HostLink& link, games::VideoPlatform* videoPlatform = nullptr,
        std::vector<std::unique_ptr<ShellFeature>> features = makeFeatures());
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Handles one message from the host (the inbound event's action, key and data).
  void javaEventHandler(const protocol::HostMessage& message) { router_.dispatch(message); }
  // The table of host messages (for tests: how often messages were decoded).
  const HostRouter& hostMessages() const { return router_; }
  // The desktop keyboard, for the development key source (off unless enabled).
  void onKeyboard(const engine::KeyboardInput& input) { keyboardSource_->onKeyboard(input); }
  void setDevKeys(bool enabled) { keyboardSource_->enabled = enabled; }

  const std::string& language() const override { return language_; }
  bool isInitReady() const { return isInitReady_; }
  bool isTransAni() const { return transitions_.isTransAni(); }
  const splash* splashScreen() const { return splash_.get(); }
  const gamePadIndicator* gamepadIndicator() const { return gamepadIndicator_.get(); }
  KeyPipeline& keys() override { return keys_; }
  // The main screen's components (null until start-up has built them).
  widgets::topSelector* topStrip() const { return topSelector_.get(); }
  widgets::pageSelector* tabStrip() const { return pageSelector_.get(); }
  widgets::pageFlipper* flipper() const { return pageFlipper_.get(); }
  widgets::Page* page(int id) const;
  games::gameInfoLayout* gameDetail() const { return gameInfoLayout_.get(); }

  // Where each opened game detail came from: back walks this stack.
  struct DetailRecord {
    std::string appId;
    std::string prevPanel;  // "pageFlipper", "category", "topic", "gameOptions" or "gameInfo"
    friend bool operator==(const DetailRecord&, const DetailRecord&) = default;
  };
  const std::vector<DetailRecord>& gameDetailStack() const { return gameDetailStack_; }

  // What is wrong with the focus, if anything: once the main screen stands, the component the
  // keys would go to must exist, hold the focus and be shown (the system alert aside, which
  // takes every key while shown). A screen's opening gives it the focus as it starts.
  std::optional<std::string> focusProblem() const;
  bool focusInvariantHolds() const { return !focusProblem(); }

  // The focus flag of every component the shell holds, by its name.
  std::vector<std::pair<std::string, bool>> focusStates() const;

  // The feature of this type, if the build has it (for tests and tools).
  template <class T>
  T* feature() const {
    for (const auto& f : features_) {
      if (auto* found = dynamic_cast<T*>(f.get())) return found;
    }
    return nullptr;
  }

 private:
  // The context features use (feature.h).
  engine::Stage& stage() override { return stage_; }
  protocol::JLCommunication& sender() override { return sender_; }
  ScreenTransitions& transitions() override { return transitions_; }
  HostRouter& hostRouter() override { return router_; }
  void onEvent(engine::EventName channel, engine::EventName type, EventHandler handler, Order order) override;
  void listenTo(engine::DisplayObject& view, engine::EventName channel) override;
  void onImageScene(std::string scene, ImageHandler handler) override;
  void onStructImageScene(std::string scene, StructImageHandler handler) override;
  void onLoadPanel(std::string panel, EventHandler handler) override;
  void assignSlot(const char* name, widgets::FocusComponent* component) override;
  void setDeviceManagerKeys(std::function<bool()> isFocused, std::function<void()> open) override;
  void setGamepadCount(int count) override { gamepadIndicator_->setGamepadCount(count); }
  engine::Group& overlayLayer(OverlayLevel level) override {
    return level == OverlayLevel::dialogs ? *dialogsLayer_ : *screensLayer_;
  }
  widgets::topSelector& mainTopStrip() override { return *topSelector_; }
  widgets::pageSelector& mainTabStrip() override { return *pageSelector_; }
  widgets::pageFlipper& mainFlipper() override { return *pageFlipper_; }
  games::gameInfoLayout& detailScreen() override { return *gameInfoLayout_; }
  void loadGameDetail(const std::string& gameId, const std::string& prevPanel) override;
  void onDetailClosed(std::string prevPanel, DetailClosedHandler handler) override;
  void reportPage(std::string_view page) override;
  void reportMainPage() override;
  void requestInstalledGames() override;

  // The gate of keys and touches: the main screen stands and no transition runs.
  bool inputOpen() const;
  bool alertKey(const widgets::KeyEvent& event);
  void buildRoutes();
  void onLanguage(const std::string& lang);
  void onLoginProgress(const protocol::LoginProgress& progress);
  void onDeviceCount(const std::vector<protocol::GamepadInfo>& pads);
  void onGamepadKey(const protocol::GamepadKey& key);
  void onUserInfo(const protocol::UserInfo& user);
  void onLayout(pages::cellLayout* page, bool loadNow, const std::vector<protocol::CellDesc>& cells);
  void onHotLayout(const std::vector<protocol::CellDesc>& cells);
  void onRemoteLayout(const std::vector<protocol::CellDesc>& cells);
  void onGamepadLayout(const std::vector<protocol::CellDesc>& cells);
  void onImageData(const protocol::ImageReply& reply);
  void onTopListFirstPage(const protocol::GameList& games);
  void onTopListPage(const protocol::TopListPage& page);
  void onDetailData(const protocol::DetailReply& reply);
  void onDetailGuess(const protocol::GuessReply& reply);
  void onDownloadStatus(const protocol::DownloadStatus& status);
  // Puts an arrived image on the receiver named by the receipt's scene tag.
  void updateImage(const std::string& scene, int buttonId, const std::string& path);
  // The game detail's two posters, whose receipts carry the game's id.
  void updateDetailImage(const std::string& scene, const std::string& appId, const std::string& path);

  // Builds the main screen once, in the given language.
  void initWithLang(const std::string& lang);
  void buildStrips(const std::string& suffix);
  void buildPages(const std::string& lang);
  void buildFrame(const std::string& suffix);
  // The screens that open above the main screen, built hidden and centred.
  void buildOverlays(const std::string& lang);

  // Component events (shell_routes.cpp). One listener per channel hands every event to the table.
  using EventMember = void (Shell::*)(const engine::Value& value);
  void buildEventRoutes();
  void onComponentEvent(const engine::ComponentEvent& event);
  void onDevKey(const engine::Value& key);
  void onTopStripFocused(const engine::Value& value);
  void onTopStripFocusLost(const engine::Value& side);
  void onTopStripPanel(const engine::Value& panel);
  void onFlipperPanel(const engine::Value& value);
  // Runs the handlers of a "loadPanel" panel; false if no feature opens it.
  bool openPanel(const std::string& panel, const engine::Value& value);
  void onTabStripFocused(const engine::Value& value);
  void onTabStripFocusLost(const engine::Value& side);
  void onFlipPage(const engine::Value& tab);
  void onFlipperFocused(const engine::Value& value);
  void onFlipperFocusLost(const engine::Value& side);
  void onFlipperPageChanged(const engine::Value& page);
  void onTopListPageWanted(const engine::Value& page);
  void onImagesWanted(const engine::Value& list);
  void onSearchGame(const engine::Value& search);
  void onRequestInfo(const engine::Value& what);
  void onStartGame(const engine::Value& gameId);
  void onFlipperReportPage(const engine::Value& page);
  void onFlipperGameDetail(const engine::Value& gameId);
  void onDetailBack(const engine::Value& value);
  void onDetailGuessGame(const engine::Value& gameId);
  void onDetailDownload(const engine::Value& gameId);
  void onDetailPause(const engine::Value& gameId);
  void onDetailInstall(const engine::Value& gameId);
  void onDetailStart(const engine::Value& gameId);

  std::optional<DetailRecord> pullDetail();
  // Puts the background over the whole screen and the footer on its bottom edge.
  void fitToScreen(const engine::Value& screen = {});

  std::vector<widgets::FocusComponent*> keyPriority() const;

  engine::Stage& stage_;
  protocol::JLCommunication sender_;
  std::string language_ = "EN";
  bool isInitReady_ = false;
  std::unique_ptr<games::EngineVideoPlatform> engineVideo_;  // unless another platform was given
  games::VideoPlatform* videoPlatform_;
  ScreenTransitions transitions_;
  std::unique_ptr<splash> splash_;
  std::unique_ptr<javaEmu> keyboardSource_;
  std::unique_ptr<gamePadIndicator> gamepadIndicator_;
  KeyPipeline keys_;
  // Handler lists run in order; `Order::first` puts a handler at the front.
  template <class F>
  static void addHandler(std::vector<F>& list, F handler, Order order) {
    if (order == Order::first) {
      list.insert(list.begin(), std::move(handler));
    } else {
      list.push_back(std::move(handler));
    }
  }
  HostRouter router_;                           // host messages by (action, key)
  std::vector<engine::Subscription> hostRoutes_;  // the shell's own receivers of host messages
  // (channel, event type); the names are the dispatching components' constants.
  std::map<std::pair<std::string, std::string>, std::vector<EventHandler>> eventRoutes_;
  std::map<std::string, std::vector<ImageHandler>, std::less<>> imageScenes_;
  std::map<std::string, std::vector<StructImageHandler>, std::less<>> structImageScenes_;
  std::map<std::string, std::vector<EventHandler>, std::less<>> panels_;
  std::map<std::string, std::vector<DetailClosedHandler>, std::less<>> detailClosed_;
  std::function<bool()> deviceManagerFocused_;
  std::function<void()> openDeviceManager_;
  std::vector<engine::Subscription> listeners_;  // the shell's listeners on its components' views

  // Layers of the main screen, bottom to top: background, pages and strips, overlay screens,
  // header and footer (drawn above every overlay).
  engine::Group* backgroundLayer_ = nullptr;
  engine::Group* contentLayer_ = nullptr;
  engine::Group* overlayLayer_ = nullptr;
  engine::Group* screensLayer_ = nullptr;  // in the overlay layer, beneath the game detail
  engine::Group* dialogsLayer_ = nullptr;  // in the overlay layer, above the game detail
  engine::Group* chromeLayer_ = nullptr;
  engine::Image* background_ = nullptr;
  engine::Group* footer_ = nullptr;

  // The components of the key priority order; a slot stays empty until its component exists.
  struct Slot {
    const char* name;
    widgets::FocusComponent* component;
  };
  std::vector<Slot> prioritySlots_;

  std::unique_ptr<widgets::topSelector> topSelector_;
  std::unique_ptr<widgets::pageSelector> pageSelector_;
  std::unique_ptr<widgets::pageFlipper> pageFlipper_;
  std::vector<std::unique_ptr<widgets::Page>> pages_;  // pages 1 to 6 of the flipper
  pages::cellLayout* recommendedGames_ = nullptr;     // page 3
  pages::cellLayout* remoteGames_ = nullptr;          // page 4
  pages::cellLayout* controllerGames_ = nullptr;      // page 5
  grids::PagedGridPanel* topGameList_ = nullptr;      // page 6
  std::unique_ptr<games::gameInfoLayout> gameInfoLayout_;
  std::vector<DetailRecord> gameDetailStack_;
  // Last, so that the features' screens go before the shell's own components and layers.
  std::vector<std::unique_ptr<ShellFeature>> features_;
};

}  // namespace shell
