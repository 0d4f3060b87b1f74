// The shell's component events: what each event does across component borders, which component
// gets the focus and which message goes to the host. One table, (channel, event type) to handler;
// an event without a row does nothing.
#include "engine/log.h"
#include "games/game_info_layout.h"
#include "grids/panel_config.h"
#include "shell/shell.h"
#include "widgets/page.h"
#include "widgets/page_flipper.h"
#include "widgets/page_selector.h"
#include "widgets/top_selector.h"

namespace shell {

using C = protocol::JLCommunication;
namespace events = widgets::events;

namespace {
constexpr int kMyGamesTab = 2;
}  // namespace

void Shell::buildEventRoutes() {
  const auto route = [this](engine::EventName channel, engine::EventName type, EventMember handler) {
    onEvent(channel, type, [this, handler](const engine::Value& value) { (this->*handler)(value); }, Order::last);
  };
  using widgets::pageFlipper;
  using widgets::pageSelector;
  using widgets::topSelector;
  route(javaEmu::kChannel, javaEmu::kKey, &Shell::onDevKey);

  route(topSelector::kChannel, events::focused, &Shell::onTopStripFocused);
  route(topSelector::kChannel, events::focusLost, &Shell::onTopStripFocusLost);
  route(topSelector::kChannel, events::loadPanel, &Shell::onTopStripPanel);

  route(pageSelector::kChannel, events::focused, &Shell::onTabStripFocused);
  route(pageSelector::kChannel, events::focusLost, &Shell::onTabStripFocusLost);
  route(pageSelector::kChannel, pageSelector::kFlipPage, &Shell::onFlipPage);

  // The flipper's own events and those of its pages, which it passes on under its channel. A
  // page's "back" and "onClick" do nothing on the main screen; "loadPanel" opens what a feature
  // registered for the panel.
  route(pageFlipper::kChannel, events::focused, &Shell::onFlipperFocused);
  route(pageFlipper::kChannel, events::focusLost, &Shell::onFlipperFocusLost);
  route(pageFlipper::kChannel, events::updatePage, &Shell::onFlipperPageChanged);
  route(pageFlipper::kChannel, grids::events::requestAllPeoplePage, &Shell::onTopListPageWanted);
  route(pageFlipper::kChannel, events::javaLoadImage, &Shell::onImagesWanted);
  route(pageFlipper::kChannel, events::searchGame, &Shell::onSearchGame);
  route(pageFlipper::kChannel, events::requestInfo, &Shell::onRequestInfo);
  route(pageFlipper::kChannel, events::startGame, &Shell::onStartGame);
  route(pageFlipper::kChannel, events::reportPage, &Shell::onFlipperReportPage);
  route(pageFlipper::kChannel, events::loadGameDetail, &Shell::onFlipperGameDetail);
  route(pageFlipper::kChannel, events::loadPanel, &Shell::onFlipperPanel);

  // The game detail, with the events of its related games passed on under its channel; their
  // "focusLost", "search", "loadTopic", "loadPanel" and "onClick" do nothing.
  using games::gameInfoLayout;
  route(gameInfoLayout::kChannel, events::back, &Shell::onDetailBack);
  route(gameInfoLayout::kChannel, events::javaLoadImage, &Shell::onImagesWanted);
  route(gameInfoLayout::kChannel, games::events::downloadGame, &Shell::onDetailDownload);
  route(gameInfoLayout::kChannel, games::events::resumeDownload, &Shell::onDetailDownload);
  route(gameInfoLayout::kChannel, games::events::updateGame, &Shell::onDetailDownload);
  route(gameInfoLayout::kChannel, games::events::pauseDownload, &Shell::onDetailPause);
  route(gameInfoLayout::kChannel, games::events::install, &Shell::onDetailInstall);
  route(gameInfoLayout::kChannel, events::startGame, &Shell::onDetailStart);
  route(gameInfoLayout::kChannel, events::loadGameDetail, &Shell::onDetailGuessGame);

  route(engine::Stage::kScreenChannel, engine::Stage::kResizeEvent, &Shell::fitToScreen);
}

void Shell::listenTo(engine::DisplayObject& view, engine::EventName channel) {
  listeners_.push_back(view.addEventListener(channel, [this](const engine::ComponentEvent& e) { onComponentEvent(e); }));
}

void Shell::onComponentEvent(const engine::ComponentEvent& event) {
  const auto it = eventRoutes_.find({event.name, event.evtType});
  if (it == eventRoutes_.end()) {
    engine::log::debug("component event not handled: ", event.name, " / ", event.evtType);
    return;
  }
  // A handler may register others; the list it runs from is a copy.
  const std::vector<EventHandler> handlers = it->second;
  for (const auto& handler : handlers) handler(event.value);
}

bool Shell::openPanel(const std::string& panel, const engine::Value& value) {
  const auto it = panels_.find(panel);
  if (it == panels_.end()) return false;
  const std::vector<EventHandler> handlers = it->second;
  for (const auto& handler : handlers) handler(value);
  return true;
}

void Shell::onDevKey(const engine::Value& key) { keys_.pesdoJavaEventHandler({widgets::keyNamed(key.asString()), std::nullopt}); }

// ---- the top strip ------------------------------------------------------------------------------

void Shell::onTopStripFocused(const engine::Value&) {
  pageSelector_->lostFocus();
  pageSelector_->hideRed();
  pageFlipper_->lostFocus();
  topSelector_->onFocus();
}

void Shell::onTopStripFocusLost(const engine::Value& side) {
  topSelector_->lostFocus();
  if (side.asString() == "down") {
    pageSelector_->onFocus();
    pageSelector_->showRed();
  }
}

void Shell::onTopStripPanel(const engine::Value& panel) {
  if (panel.asString() == "userLogin") {
    sender_.send(protocol::outbound::userCentre());
  } else if (!openPanel(panel.asString(), panel)) {
    engine::log::debug("panel not part of this build: ", panel.asString());
  }
}

// ---- the tab strip ------------------------------------------------------------------------------

void Shell::onTabStripFocused(const engine::Value&) {
  pageFlipper_->lostFocus();
  topSelector_->lostFocus();
  pageSelector_->onFocus();
  pageSelector_->showRed();
}

void Shell::onTabStripFocusLost(const engine::Value& side) {
  if (side.asString() == "up") {
    topSelector_->onFocus();
    pageSelector_->lostFocus();
    pageSelector_->hideRed();
  } else if (side.asString() == "down") {
    pageFlipper_->onFocus(widgets::Direction::left);
    pageSelector_->lostFocus();
  }
}

void Shell::onFlipPage(const engine::Value& tab) {
  const int id = tab.asInt(-1);
  pageFlipper_->goToPageById(id);
  if (id == kMyGamesTab) requestInstalledGames();
}

// ---- the page flipper ---------------------------------------------------------------------------

void Shell::onFlipperFocused(const engine::Value&) {
  pageFlipper_->onFocus();
  pageSelector_->lostFocus();
  topSelector_->lostFocus();
}

void Shell::onFlipperFocusLost(const engine::Value& side) {
  if (side.asString() != "up") return;
  pageFlipper_->lostFocus();
  pageSelector_->onFocus();  // reports "flipPage" for its current tab
}

void Shell::onFlipperPageChanged(const engine::Value& page) { pageSelector_->setButtonFocusById(page.asInt(-1)); }

void Shell::onTopListPageWanted(const engine::Value& page) { sender_.send(protocol::outbound::topListPage(page.toText())); }

// Sends the typed image request list the event carries as it is, an empty one too (as "[]"):
// the page decides what it asks for.
void Shell::onImagesWanted(const engine::Value& list) {
  const auto* requests = list.as<protocol::ImageRequestList>();
  if (requests == nullptr) {
    engine::log::debug("image request event without a request list ignored");
    return;
  }
  sender_.send(protocol::outbound::imageRequests(*requests));
}

void Shell::onSearchGame(const engine::Value& search) {
  sender_.send(protocol::outbound::searchResultPage(search["key"].toText(), search["page"].toText()));
}

void Shell::onRequestInfo(const engine::Value& what) {
  if (what.asString() == "installedGames") requestInstalledGames();
}

void Shell::onStartGame(const engine::Value& gameId) { sender_.send(protocol::outbound::gameAction(protocol::GameAction::play, gameId.toText())); }

void Shell::onFlipperReportPage(const engine::Value& page) {
  const std::string& word = page.asString();
  if (word == "work") reportPage(C::PAGE_WORK_PAGE);
  if (word == "main") reportPage(C::PAGE_MAIN);
  if (word == "gameManager") reportPage(C::PAGE_GAME_MANAGEMENT);
}

// A page's "loadPanel" carries a record with the panel's name; it acts only while the flipper
// has the focus, which the flipper gives up before the panel opens.
void Shell::onFlipperPanel(const engine::Value& value) {
  if (!pageFlipper_->isOnFocus) return;
  const std::string& panel = value["panel"].asString();
  if (panels_.find(panel) == panels_.end()) {
    engine::log::debug("panel not part of this build: ", panel);
    return;
  }
  pageFlipper_->lostFocus();
  openPanel(panel, value);
}

void Shell::onFlipperGameDetail(const engine::Value& gameId) {
  pageFlipper_->lostFocus();
  loadGameDetail(gameId.toText(), "pageFlipper");
}

// ---- the game detail ----------------------------------------------------------------------------

void Shell::loadGameDetail(const std::string& gameId, const std::string& prevPanel) {
  gameDetailStack_.push_back({gameId, prevPanel});
  reportPage(C::PAGE_GAME_DETAIL);
  sender_.send(protocol::outbound::detailRequest(gameId));
  gameInfoLayout_->setLoadingMode(true);
  gameInfoLayout_->gameId = gameId;
  gameInfoLayout_->prevPanel = prevPanel;
  transitions_.loadLayoutAnimation(*gameInfoLayout_);
  sender_.send(protocol::outbound::guessRequest(gameId));
}

std::optional<Shell::DetailRecord> Shell::pullDetail() {
  if (gameDetailStack_.empty()) return std::nullopt;
  DetailRecord record = std::move(gameDetailStack_.back());
  gameDetailStack_.pop_back();
  return record;
}

void Shell::onDetailBack(const engine::Value&) {
  const auto record = pullDetail();
  if (!record) return;
  if (record->prevPanel == "pageFlipper") {
    pageFlipper_->onFocus();
    transitions_.backLayoutAnimation(*gameInfoLayout_);
    reportMainPage();
  } else if (record->prevPanel == "gameInfo") {
    // The earlier game comes back into the same screen, which fades in anew.
    if (const auto earlier = pullDetail()) {
      gameInfoLayout_->lostFocus();
      loadGameDetail(earlier->appId, earlier->prevPanel);
    }
  } else if (const auto it = detailClosed_.find(record->prevPanel); it != detailClosed_.end()) {
    const std::vector<DetailClosedHandler> handlers = it->second;
    for (const auto& handler : handlers) handler();
  } else {
    // A screen of a feature this build does not have: the detail just closes.
    engine::log::debug("game detail closed towards ", record->prevPanel);
    transitions_.backLayoutAnimation(*gameInfoLayout_);
  }
}

void Shell::onDetailGuessGame(const engine::Value& gameId) {
  gameInfoLayout_->lostFocus();
  loadGameDetail(gameId.toText(), "gameInfo");
}

void Shell::onDetailDownload(const engine::Value& gameId) { sender_.send(protocol::outbound::gameAction(protocol::GameAction::download, gameId.toText())); }
void Shell::onDetailPause(const engine::Value& gameId) { sender_.send(protocol::outbound::gameAction(protocol::GameAction::pause, gameId.toText())); }
void Shell::onDetailInstall(const engine::Value& gameId) { sender_.send(protocol::outbound::gameAction(protocol::GameAction::install, gameId.toText())); }
void Shell::onDetailStart(const engine::Value& gameId) { sender_.send(protocol::outbound::gameAction(protocol::GameAction::play, gameId.toText())); }

void Shell::reportMainPage() { reportPage(C::PAGE_MAIN); }

}  // namespace shell
