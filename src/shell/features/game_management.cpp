#include "shell/features/game_management.h"

#include <utility>

#include "engine/log.h"
#include "games/game_info_layout.h"
#include "games/game_manager.h"
#include "games/game_options.h"
#include "games/no_space_warning.h"
#include "grids/paged_grid_panel.h"
#include "pages/my_games_layout.h"
#include "protocol/inbound.h"
#include "protocol/jl_communication.h"
#include "protocol/outbound.h"
#include "shell/transitions.h"
#include "widgets/page_flipper.h"
#include "widgets/page_selector.h"

namespace shell {

namespace {

using C = protocol::JLCommunication;
using engine::Value;
namespace events = widgets::events;

constexpr int kMyGamesPage = 2;

// Screens stand hidden at the centre of the canvas until the shell opens them.
void placeOverlay(widgets::popUpWindow& screen) {
  screen.outerView->setPosition(engine::Stage::kWidth / 2, engine::Stage::kHeight / 2);
  screen.outerView->setVisible(false);
}

}  // namespace

GameManagementFeature::GameManagementFeature() = default;
GameManagementFeature::~GameManagementFeature() = default;

std::unique_ptr<widgets::Page> GameManagementFeature::makePage(ShellContext&, int pageId, engine::Group& parent,
                                                               const std::string& lang) {
  if (pageId != kMyGamesPage) return nullptr;
  // The grid factory keeps lang by reference, so it may run only while the caller's string is
  // alive.
  auto page = std::make_unique<pages::myGamesLayout>(
      parent, lang, [&lang](engine::Group& within) -> std::unique_ptr<pages::scrollCellLayout> { return grids::scrollPanel_3x6(within, lang); });
  // Ownership goes to the caller with the return; this plain pointer stays behind for the host
  // messages and is valid only as long as the flipper keeps the page.
  myGames_ = page.get();
  return page;
}

void GameManagementFeature::build(ShellContext& context, const std::string& lang) {
  context_ = &context;
  // The screens come first: both registrations below dereference them to listen to their views.
  buildScreens(lang);
  registerHostMessages();
  registerEvents();
}

// The manager and the menu lie beneath the game detail, which opens above them; the warning is a
// dialog above the detail.
void GameManagementFeature::buildScreens(const std::string& lang) {
  engine::Group& layer = context_->overlayLayer();
  manager_ = std::make_unique<games::gameManager>(layer, lang);
  options_ = std::make_unique<games::gameOptions>(layer, lang);
  placeOverlay(*manager_);
  placeOverlay(*options_);
  warning_ = std::make_unique<games::noSpaceWarning>(context_->overlayLayer(ShellContext::OverlayLevel::dialogs), lang);
  placeOverlay(*warning_);
  // The warning waits for no reply, as its content comes with the status record that opens it. The
  // manager's loading mode ends only when its list arrives.
  warning_->setLoadingMode(false);

  context_->assignSlot("gameManager", manager_.get());
  context_->assignSlot("gameOptions", options_.get());
  context_->assignSlot("noSpaceWarning", warning_.get());
}

void GameManagementFeature::registerHostMessages() {
  ShellContext& c = *context_;
  namespace in = protocol::inbound;
  hostMessages_.push_back(c.onMessage<in::MyGamesPage>([this](const protocol::MyGames& reply) { onMyGames(reply); }));
  hostMessages_.push_back(c.onMessage<in::ManagedGames>([this](const protocol::GameList& list) { onGameManagement(list); }));
  // A status record opens the warning first, then reaches the detail (the shell's) and the manager.
  hostMessages_.push_back(c.onMessage<in::GameStatus>(
      [this](const protocol::DownloadStatus& status) { onStatusWarning(status); }, ShellContext::Order::first));
  hostMessages_.push_back(
      c.onMessage<in::GameStatus>([this](const protocol::DownloadStatus& status) { manager_->updateDownload(status); }));
  c.onImageScene("myGames", [this](int tile, const std::string& path) { myGames_->updateButtonImage(tile, path); });
  c.onImageScene("gameManager", [this](int tile, const std::string& path) { manager_->updateButtonImage(tile, path); });
}

void GameManagementFeature::registerEvents() {
  ShellContext& c = *context_;
  using games::gameManager;
  using games::gameOptions;
  using games::noSpaceWarning;

  // Coming down from the page tabs, the my games page starts afresh on its grid; this runs
  // before the shell gives the flipper the focus.
  c.onEvent(
      widgets::pageSelector::kChannel, events::focusLost,
      [this](const Value& side) {
        if (side.asString() == "down" && myGames_ != nullptr) myGames_->recentFocus.reset();
      },
      ShellContext::Order::first);

  c.onLoadPanel("gameManager", [this](const Value&) { openManager(); });
  c.onDetailClosed("gameOptions", [this] { backToManagerFromDetail(); });

  c.listenTo(*manager_->view, gameManager::kChannel);
  c.onEvent(gameManager::kChannel, events::back, [this](const Value&) { closeManager(); });
  c.onEvent(gameManager::kChannel, events::javaLoadImage, [this](const Value& list) { sendImages(list); });
  c.onEvent(gameManager::kChannel, games::events::showGameOptions, [this](const Value& choice) { openOptions(choice); });

  c.listenTo(*options_->view, gameOptions::kChannel);
  c.onEvent(gameOptions::kChannel, events::back, [this](const Value&) { closeOptions(); });
  c.onEvent(gameOptions::kChannel, gameOptions::kDetail, [this](const Value& id) { openOptionsDetail(id); });
  const std::pair<engine::EventName, protocol::GameAction> actions[] = {
      {gameOptions::kStart, protocol::GameAction::play},           {gameOptions::kInstall, protocol::GameAction::install},
      {gameOptions::kPause, protocol::GameAction::pause},          {gameOptions::kUpdate, protocol::GameAction::download},
      {gameOptions::kResume, protocol::GameAction::download},      {gameOptions::kUninstall, protocol::GameAction::uninstall},
      {gameOptions::kCancel, protocol::GameAction::cancelDownload}, {gameOptions::kCancelUnzip, protocol::GameAction::cancelUnzip},
  };
  for (const auto& entry : actions) {
    const protocol::GameAction action = entry.second;  // a structured binding cannot be captured by every compiler we build with
    c.onEvent(gameOptions::kChannel, entry.first,
              [this, action](const Value& id) { context_->sender().send(protocol::outbound::gameAction(action, id.toText())); });
  }

  c.listenTo(*warning_->view, noSpaceWarning::kChannel);
  c.onEvent(noSpaceWarning::kChannel, events::back, [this](const Value&) { closeWarning(); });
}

// ---- host messages ------------------------------------------------------------------------------

void GameManagementFeature::onMyGames(const protocol::MyGames& reply) {
  if (myGames_ == nullptr) return;
  myGames_->setResult(reply.installed);
  myGames_->setUpdateAndInstall(reply.toBeUpdateCount, reply.toBeInstalledCount, reply.pausedCount, reply.downloadingCount);
}

void GameManagementFeature::onGameManagement(const protocol::GameList& list) {
  manager_->setResult(list);
  manager_->setLoadingMode(false);
}

void GameManagementFeature::onStatusWarning(const protocol::DownloadStatus& status) {
  const char* mode = status.errorState == model::kErrorNoSpaceToDownload ? "download"
                     : status.errorState == model::kErrorNoSpaceToUnpack ? "unzip"
                                                                          : nullptr;
  if (mode == nullptr) return;
  // The detail's video is drawn above everything: it steps aside for the warning, whichever
  // game the record is about.
  context_->detailScreen().hideVideo();
  context_->transitions().loadLayoutAnimation(*warning_);
  warning_->setInfo(status.needSpace, mode);
}

// ---- screens ------------------------------------------------------------------------------------

void GameManagementFeature::requestManagementList() { context_->sender().send(protocol::outbound::gameManagement()); }

void GameManagementFeature::openManager() {
  // The screen opens at once and the request follows; onGameManagement fills the list and ends the
  // loading mode when the reply comes.
  context_->transitions().loadLayoutAnimation(*manager_);
  requestManagementList();
  context_->reportPage(C::PAGE_GAME_MANAGEMENT);
}

void GameManagementFeature::closeManager() {
  // The manager lets go of the focus before the flipper takes it, so that two components are never
  // both waiting for the same key.
  manager_->lostFocus();
  context_->transitions().backLayoutAnimation(*manager_);
  context_->mainFlipper().onFocus();
  context_->reportMainPage();
}

void GameManagementFeature::openOptions(const Value& choice) {
  // The manager stays open beneath the menu and loses only its focus. No page is reported, so the
  // host still counts this as game management.
  manager_->lostFocus();
  options_->currentAppId = choice["appId"].toText();
  // A choice without a usable state gives the mode -1.
  options_->setMode(choice["appState"].asInt(-1));
  context_->transitions().loadLayoutAnimation(*options_);
  options_->setLoadingMode(false);
}

void GameManagementFeature::closeOptions() {
  options_->lostFocus();
  context_->transitions().backLayoutAnimation(*options_);
  // The manager is still open, so it needs only the focus, not another loading animation. The list
  // is asked for again because an action chosen in the menu may have changed it.
  manager_->onFocus();
  requestManagementList();
}

void GameManagementFeature::openOptionsDetail(const Value& gameId) {
  context_->loadGameDetail(gameId.toText(), "gameOptions");
}

void GameManagementFeature::backToManagerFromDetail() {
  // Closes the detail and hands the focus to the manager, not to the options menu the detail was
  // opened from. Unlike closeOptions this reports the page again, as the detail stood in between.
  context_->transitions().backLayoutAnimation(context_->detailScreen());
  manager_->onFocus();
  requestManagementList();
  context_->reportPage(C::PAGE_GAME_MANAGEMENT);
}

void GameManagementFeature::closeWarning() {
  context_->transitions().backLayoutAnimation(*warning_);
  // Undoes the hideVideo of onStatusWarning. It can be called whatever lay beneath the warning,
  // since the video returns only while the detail has the focus.
  context_->detailScreen().showVideo();
}

void GameManagementFeature::sendImages(const Value& list) {
  const auto* requests = list.as<protocol::ImageRequestList>();
  if (requests == nullptr) {
    engine::log::debug("game manager: image request event without a request list ignored");
    return;
  }
  context_->sender().send(protocol::outbound::imageRequests(*requests));
}

}  // namespace shell
