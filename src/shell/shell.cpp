#include "shell/shell.h"

#include "engine/log.h"
#include "engine/system_alert.h"
#include "games/engine_video.h"
#include "games/game_info_layout.h"
#include "grids/paged_grid_panel.h"
#include "pages/cell_layout.h"
#include "pages/stand_in_page.h"
#include "shell/language.h"
#include "protocol/inbound.h"
#include "widgets/page_flipper.h"
#include "widgets/page_selector.h"
#include "widgets/pop_up_window.h"
#include "widgets/top_selector.h"

namespace shell {

using C = protocol::JLCommunication;

namespace {
// Frames of the main sheet.
constexpr int kHintA = 1, kLogo = 5, kFooterShade = 6;
constexpr double kHintW = 225, kHintH = 45, kLogoW = 350, kLogoH = 60, kShadeH = 168;
// Shared by both sides of the frame: the logo and the key hints start this far from the left edge,
// and the gamepad indicator is placed from the right edge less this distance.
constexpr double kMargin = 60;
// Where the main screen's parts stand.
constexpr double kTopStripX = 1920 - 560, kTopStripY = 22;
constexpr double kTabStripX = 150, kTabStripY = 190;
constexpr double kFlipperY = 275;
// Used for both the tab strip and the flipper, so the two start on the same page. Ids count from
// 1, so 3 is pages_[2], the recommendedGames layout, which is also the one layout that loads its
// posters at once.
constexpr int kFirstPage = 3;
}  // namespace

Shell::Shell(engine::Stage& stage, protocol::HostLink& link, games::VideoPlatform* videoPlatform,
             std::vector<std::unique_ptr<ShellFeature>> features)
    : stage_(stage),
      sender_(link),
      engineVideo_(videoPlatform == nullptr ? std::make_unique<games::EngineVideoPlatform>(stage) : nullptr),
      videoPlatform_(videoPlatform != nullptr ? videoPlatform : engineVideo_.get()),
      keys_(stage.scheduler(), KeyPipeline::Shell{
                                   .alert = [this](const widgets::KeyEvent& event) { return alertKey(event); },
                                   .keysOpen = [this] { return inputOpen(); },
                                   .userCentre = [this] { sender_.send(protocol::outbound::userCentre()); },
                                   .deviceManagerFocused = [this] { return deviceManagerFocused_ && deviceManagerFocused_(); },
                                   .openDeviceManager =
                                       [this] {
                                         if (openDeviceManager_) openDeviceManager_();
                                       },
                                   .gameDetailFocused = [this] { return gameInfoLayout_ && gameInfoLayout_->isOnFocus; },
                                   .priority = [this] { return keyPriority(); },
                               }) {
  // The key priority order; components join their slots as they are built.
  for (const char* name : {"deviceManager", "noSpaceWarning", "gameInfoLayout", "pageSelector", "pageFlipper", "emuPanel2",
                           "categoryLayout", "topSelector", "gameManager", "topicLayout", "gameOptions"}) {
    prioritySlots_.push_back({name, nullptr});
  }
  keyboardSource_ = std::make_unique<javaEmu>(stage_.root());
  features_ = std::move(features);
  buildRoutes();
  buildEventRoutes();
  listenTo(*keyboardSource_->view, javaEmu::kChannel);
  // Touches wait for the same gate as keys; the system alert, drawn above all, takes them whenever shown.
  stage_.setTouchGate([this] {
    const auto* alert = stage_.alertIfMade();
    return inputOpen() || (alert != nullptr && alert->isShown());
  });
}

Shell::~Shell() { stage_.setTouchGate(nullptr); }

bool Shell::inputOpen() const { return isInitReady_ && !transitions_.isTransAni(); }

// The shell's receivers come first: a feature's handlers of the same message run after them.
void Shell::buildRoutes() {
  namespace in = protocol::inbound;
  const auto route = [this]<class Message>(Message, void (Shell::*handler)(const typename Message::Record&)) {
    hostRoutes_.push_back(router_.onMessage<Message>([this, handler](const auto& record) { (this->*handler)(record); }));
  };
  route(in::Language{}, &Shell::onLanguage);
  route(in::LoginProgressed{}, &Shell::onLoginProgress);
  route(in::ConnectedGamepads{}, &Shell::onDeviceCount);
  route(in::KeyEvent{}, &Shell::onGamepadKey);
  route(in::User{}, &Shell::onUserInfo);
  route(in::HotLayout{}, &Shell::onHotLayout);
  route(in::RemoteLayout{}, &Shell::onRemoteLayout);
  route(in::GamepadLayout{}, &Shell::onGamepadLayout);
  route(in::Image{}, &Shell::onImageData);
  route(in::TopListFirstPage{}, &Shell::onTopListFirstPage);
  route(in::TopListPageReply{}, &Shell::onTopListPage);
  route(in::Detail{}, &Shell::onDetailData);
  route(in::Guess{}, &Shell::onDetailGuess);
  route(in::GameStatus{}, &Shell::onDownloadStatus);
}

// While the system alert is shown it takes every key; enter and back dismiss it.
bool Shell::alertKey(const widgets::KeyEvent& event) {
  engine::SystemAlert& alert = stage_.alert();
  if (!alert.isShown()) return false;
  // The key that closes the alert is still reported as taken, so the same enter or back does not
  // also act on the screen beneath.
  if (event.value == widgets::Key::enter || event.value == widgets::Key::back) alert.dismiss();
  return true;
}

void Shell::onEvent(engine::EventName channel, engine::EventName type, EventHandler handler, Order order) {
  addHandler(eventRoutes_[{std::string(channel.text()), std::string(type.text())}], std::move(handler), order);
}

void Shell::onImageScene(std::string scene, ImageHandler handler) { imageScenes_[std::move(scene)].push_back(std::move(handler)); }

// A scene registered here takes precedence in onImageData: handlers added for the same scene
// through onImageScene would not be reached.
void Shell::onStructImageScene(std::string scene, StructImageHandler handler) {
  structImageScenes_[std::move(scene)].push_back(std::move(handler));
}

void Shell::onLoadPanel(std::string panel, EventHandler handler) { panels_[std::move(panel)].push_back(std::move(handler)); }

void Shell::onDetailClosed(std::string prevPanel, DetailClosedHandler handler) {
  detailClosed_[std::move(prevPanel)].push_back(std::move(handler));
}

// Until this is called both functions are empty, and the key pipeline's callbacks then treat the
// device manager as not focused and its opening as a no-op.
void Shell::setDeviceManagerKeys(std::function<bool()> isFocused, std::function<void()> open) {
  deviceManagerFocused_ = std::move(isFocused);
  openDeviceManager_ = std::move(open);
}

void Shell::onLanguage(const std::string& lang) {
  if (isInitReady_) {
    // The main screen is built once; a later language event changes nothing shown.
    engine::log::debug("language event after start-up ignored");
    return;
  }
  language_ = lang;
  // A repeated language event remakes the splash in the new language (the old one removes itself).
  splash_ = std::make_unique<splash>(stage_.root(), language_);
}

void Shell::onLoginProgress(const protocol::LoginProgress& progress) {
  if (!splash_) return;  // before the language, or after start-up
  splash_->setProgress(progress.progress.value * 0.01);
  if (progress.endsStartup()) {
    splash_.reset();  // removes its images
    initWithLang(language_);
  }
}

void Shell::onDeviceCount(const std::vector<protocol::GamepadInfo>& pads) {
  if (!isInitReady_) return;
  gamepadIndicator_->setGamepadCount(static_cast<int>(pads.size()));
}

void Shell::onGamepadKey(const protocol::GamepadKey& key) {
  // Presses start and releases stop the repeat even before the main screen stands.
  keys_.hostKeyEvent(key.press ? 0 : 1, key.keyCode.value_or(-1));
}

void Shell::onUserInfo(const protocol::UserInfo& user) {
  if (!topSelector_) return;
  if (user.state == protocol::UserState::loggedIn) {
    topSelector_->login(user.name, user.icon);
  } else {
    topSelector_->logout();
  }
}

void Shell::onLayout(pages::cellLayout* page, bool loadNow, const std::vector<protocol::CellDesc>& cells) {
  if (page == nullptr) return;
  page->createBasicButtons(cells);
  // The first page shown asks for its posters at once; the others when they become current.
  if (loadNow) page->loadImages();
}

void Shell::onHotLayout(const std::vector<protocol::CellDesc>& cells) { onLayout(recommendedGames_, true, cells); }
void Shell::onRemoteLayout(const std::vector<protocol::CellDesc>& cells) { onLayout(remoteGames_, false, cells); }
void Shell::onGamepadLayout(const std::vector<protocol::CellDesc>& cells) { onLayout(controllerGames_, false, cells); }

void Shell::onTopListFirstPage(const protocol::GameList& games) {
  if (topGameList_ != nullptr) topGameList_->setResult(games);
}

void Shell::onTopListPage(const protocol::TopListPage& page) {
  if (topGameList_ == nullptr) return;
  // A reply without a whole page number would land on page 1 and overwrite it.
  const auto number = model::wholeNumber(page.pageCount);
  if (!number) return;
  topGameList_->setResult(page.games, *number);
}

void Shell::onImageData(const protocol::ImageReply& reply) {
  if (!isInitReady_) return;
  const std::string& scene = reply.receipt.scene;
  if (scene == "gameInfoLayout" || scene == "gameInfoLayout_big") {
    // The detail's posters carry the game's id, a text.
    const auto* appId = std::get_if<std::string>(&reply.receipt.buttonId);
    if (appId == nullptr) {
      engine::log::debug("detail image reply without a game id ignored: ", scene);
      return;
    }
    updateDetailImage(scene, *appId, reply.path);
    return;
  }
  // Tiles are numbered from 1; no grid holds anywhere near the upper bound.
  const auto* number = std::get_if<std::int64_t>(&reply.receipt.buttonId);
  if (number == nullptr || *number < 1 || *number > 100000) {
    engine::log::debug("image reply without a tile number ignored: ", scene);
    return;
  }
  if (const auto it = structImageScenes_.find(scene); it != structImageScenes_.end()) {
    const std::vector<StructImageHandler> handlers = it->second;
    for (const auto& handler : handlers) handler(reply.receipt.structId, static_cast<int>(*number), reply.path);
    return;
  }
  updateImage(scene, static_cast<int>(*number), reply.path);
}

// Tries the receivers in a fixed order: handlers registered for the scene, then the flipper pages,
// then the guess list of the game detail. A registered scene therefore overrides a built-in one of
// the same name.
void Shell::updateImage(const std::string& scene, int buttonId, const std::string& path) {
  if (const auto it = imageScenes_.find(scene); it != imageScenes_.end()) {
    for (const auto& handler : it->second) handler(buttonId, path);
    return;
  }
  // Ties scene tags to page ids. The first three tags repeat those buildPages gives to pages 3 to
  // 5, so a renamed tag or a moved page must be changed in both places.
  static const std::pair<const char*, int> kPagesByScene[] = {
      {"recommendedGames", 3}, {"remoteGames", 4}, {"controllerGames", 5}, {"topGameList", 6}};
  for (const auto& [tag, pageId] : kPagesByScene) {
    if (scene == tag) {
      if (widgets::Page* receiver = page(pageId)) receiver->updateButtonImage(buttonId, path);
      return;
    }
  }
  if (scene == "guess") {
    gameInfoLayout_->setGuessIcon(buttonId, path);
    return;
  }
  engine::log::debug("image reply for an unknown scene ignored: ", scene);
}

void Shell::updateDetailImage(const std::string& scene, const std::string& appId, const std::string& path) {
  if (scene == "gameInfoLayout") {
    gameInfoLayout_->setIcon(appId, path);
  } else {
    // The caller lets only two scene tags through, so this branch means "gameInfoLayout_big".
    gameInfoLayout_->setVideoIcon(appId, path);
  }
}

// A reply for a game no longer shown is stale: the page has moved on.
void Shell::onDetailData(const protocol::DetailReply& reply) {
  if (!gameInfoLayout_) return;
  if (!reply.detail) {
    gameInfoLayout_->onError();
    return;
  }
  if (reply.detail->appId != gameInfoLayout_->gameId || !gameInfoLayout_->isOnFocus) {
    engine::log::debug("detail of a game not shown ignored: ", reply.detail->appId);
    return;
  }
  if (gameInfoLayout_->setData(*reply.detail)) gameInfoLayout_->setLoadingMode(false);
}

void Shell::onDetailGuess(const protocol::GuessReply& reply) {
  if (!gameInfoLayout_) return;
  if (!gameInfoLayout_->isOnFocus) {
    engine::log::debug("related games after the detail closed ignored");
    return;
  }
  gameInfoLayout_->setGuessYouLike(reply.appId, model::wholeNumber(reply.pageCount), reply.games);
}

void Shell::onDownloadStatus(const protocol::DownloadStatus& status) {
  if (gameInfoLayout_) gameInfoLayout_->updateStatus(status);
}

void Shell::initWithLang(const std::string& lang) {
  if (isInitReady_) return;
  const std::string suffix = sheetSuffix(lang);
  backgroundLayer_ = stage_.root().add<engine::Group>();
  backgroundLayer_->setName("background");
  auto* background = backgroundLayer_->add<engine::Image>(engine::ImageSource{engine::Folder::assets, "background.png", 0},
                                                         engine::Stage::kWidth, engine::Stage::kHeight);
  background->setName("backgroundImage");
  background_ = background;
  // What the screens draw stays on the canvas; on a screen taller than 16:9 only the background
  // and the footer reach into the bands above and below it.
  auto canvasWindow = [this](const char* name) {
    auto* layer = stage_.root().add<engine::Container>(engine::Stage::kWidth, engine::Stage::kHeight);
    layer->setAnchor(0, 0);
    layer->setName(name);
    return layer;
  };
  contentLayer_ = canvasWindow("content");
  overlayLayer_ = canvasWindow("overlays");
  chromeLayer_ = stage_.root().add<engine::Group>();
  chromeLayer_->setName("chrome");
  buildStrips(suffix);
  buildPages(lang);
  buildOverlays(lang);
  buildFrame(suffix);
  fitToScreen();
  listenTo(*topSelector_->view, topSelector_->channel);
  listenTo(*pageSelector_->view, pageSelector_->channel);
  listenTo(*pageFlipper_->view, pageFlipper_->channel);
  listenTo(*gameInfoLayout_->view, gameInfoLayout_->channel);
  // The background and the footer follow the screen's edges when the window changes shape.
  listenTo(stage_.root(), engine::Stage::kScreenChannel);
  sender_.send(protocol::outbound::prepared());
  reportPage(C::PAGE_MAIN);
  isInitReady_ = true;
}

void Shell::buildFrame(const std::string& suffix) {
  using engine::Folder;
  using engine::Image;
  using engine::ImageSource;
  using engine::Stage;
  const std::string mainSheet = engine::sheetFileName("main", suffix);
  auto* logo = chromeLayer_->add<Image>(ImageSource{Folder::assets, mainSheet, kLogo}, kLogoW, kLogoH);
  logo->setName("headerLogo");
  // Positions are centres. The logo's centre is at (60 + 175, 40 + 30) = (235, 70), which puts its
  // top left corner at (60, 40).
  logo->setPosition(kMargin + kLogoW / 2, 40 + kLogoH / 2);

  // The footer stands on the screen's bottom edge (fitToScreen).
  auto* footer = chromeLayer_->add<engine::Group>();
  footer->setName("footer");
  footer_ = footer;
  auto* shade = footer->add<Image>(ImageSource{Folder::assets, mainSheet, kFooterShade}, Stage::kWidth, kShadeH);
  // The footer's origin lies on the bottom edge, so its children use negative y values. The shade
  // is 168 high and centred at -84, and so reaches from -168 to 0.
  shade->setPosition(Stage::kWidth / 2, -kShadeH / 2);
  for (int i = 0; i < 4; ++i) {
    // Takes four consecutive frames of the sheet, 1 to 4, so the hints must stay next to each
    // other there. The centres are 245 apart: 172.5, 417.5, 662.5 and 907.5.
    auto* hint = footer->add<Image>(ImageSource{Folder::assets, mainSheet, kHintA + i}, kHintW, kHintH);
    hint->setPosition(kMargin + kHintW / 2 + i * (kHintW + 20), -56);
  }
  gamepadIndicator_ = std::make_unique<gamePadIndicator>(*footer);
  gamepadIndicator_->view->setPosition(Stage::kWidth - kMargin - gamePadIndicator::kSize * 3.5, -56);
}

// On a screen taller than 16:9 the letterboxed canvas leaves bands above and below it: the
// background covers them too, and the footer stands on the screen's real bottom edge, below the
// canvas's.
void Shell::fitToScreen(const engine::Value&) {
  // The bounds are read from the stage and the event's value is ignored, so the direct call at
  // start-up and the later screen events follow the same path.
  const engine::Bounds& screen = stage_.screen();
  background_->setSize(screen.width, screen.height);
  // The screen's origin may be negative, so half the size alone is not the centre: with y = -60
  // and height 1200 the centre is at -60 + 600 = 540.
  background_->setPosition(screen.x + screen.width / 2, screen.y + screen.height / 2);
  footer_->setY(screen.bottom());
}

void Shell::buildStrips(const std::string& suffix) {
  topSelector_ = std::make_unique<widgets::topSelector>(*contentLayer_, suffix);
  topSelector_->view->setPosition(kTopStripX, kTopStripY);
  topSelector_->setButtonFocusById(widgets::topSelector::kUserButton);
  // The user button is selected but the strip gives up the focus, because the tab strip below
  // takes it and both stand in the key priority list.
  topSelector_->lostFocus();
  assignSlot("topSelector", topSelector_.get());

  pageSelector_ = std::make_unique<widgets::pageSelector>(*contentLayer_, suffix);
  pageSelector_->setButtons();
  pageSelector_->view->setPosition(kTabStripX, kTabStripY);
  pageSelector_->setButtonFocusById(kFirstPage);
  pageSelector_->onFocus();  // the tab strip holds the first focus
  assignSlot("pageSelector", pageSelector_.get());
}

void Shell::buildPages(const std::string& lang) {
  pageFlipper_ = std::make_unique<widgets::pageFlipper>(*contentLayer_);
  pageFlipper_->view->setY(kFlipperY);
  assignSlot("pageFlipper", pageFlipper_.get());
  const bool chinese = isChinese(lang);
  // Makes a placeholder page captioned in Chinese or English. The tag is the same in both
  // languages.
  auto standIn = [&](const char* english, const char* chinese_, const char* tag) {
    auto page = std::make_unique<pages::StandInPage>(*pageFlipper_->scrollView, chinese ? chinese_ : english);
    page->tag = tag;
    return page;
  };
  // Hands ownership to the caller and leaves a plain pointer in the given member. That pointer
  // stays valid after the move into pages_, since only the unique_ptr moves and not the page.
  auto layout = [&](const char* tag, pages::cellLayout*& slot) {
    auto page = std::make_unique<pages::cellLayout>(*pageFlipper_->scrollView, lang);
    page->tag = tag;
    slot = page.get();
    return page;
  };
  // Pages 1 and 2 come from their features; a build without one shows a stand-in.
  auto featurePage = [&](int id) -> std::unique_ptr<widgets::Page> {
    // The first feature that returns a page for the id wins. The overlay layers, the game detail
    // and the gamepad indicator do not exist yet, so makePage must not use them.
    for (const auto& feature : features_) {
      if (auto made = feature->makePage(*this, id, *pageFlipper_->scrollView, lang)) return made;
    }
    return nullptr;
  };
  auto searchPage = featurePage(1);
  pages_.push_back(searchPage ? std::move(searchPage) : standIn("Search", "搜索", "search"));
  auto myGamesPage = featurePage(2);
  pages_.push_back(myGamesPage ? std::move(myGamesPage) : standIn("My games", "我的游戏", "myGames"));
  pages_.push_back(layout("recommendedGames", recommendedGames_));
  pages_.push_back(layout("remoteGames", remoteGames_));
  pages_.push_back(layout("controllerGames", controllerGames_));
  auto topList = grids::scrollPanel_allpeople(*pageFlipper_->scrollView, lang);
  // Taken before the move below, which leaves topList empty.
  topGameList_ = topList.get();
  pages_.push_back(std::move(topList));
  // The order of the additions above is the numbering: pages_[0] becomes page 1 and pages_[5] page
  // 6. page(), kPagesByScene and kFirstPage depend on it.
  for (size_t i = 0; i < pages_.size(); ++i) pageFlipper_->addPage(*pages_[i], static_cast<int>(i) + 1);
  pageFlipper_->setPageFocusById(kFirstPage);
}

void Shell::buildOverlays(const std::string& lang) {
  // The creation order here sets the stacking: feature screens, then the game detail, then the
  // dialogs on top.
  screensLayer_ = overlayLayer_->add<engine::Group>();
  screensLayer_->setName("screens");
  gameInfoLayout_ = std::make_unique<games::gameInfoLayout>(*overlayLayer_, lang, videoPlatform_);
  dialogsLayer_ = overlayLayer_->add<engine::Group>();
  dialogsLayer_->setName("dialogs");
  gameInfoLayout_->outerView->setPosition(engine::Stage::kWidth / 2, engine::Stage::kHeight / 2);
  gameInfoLayout_->outerView->setVisible(false);
  assignSlot("gameInfoLayout", gameInfoLayout_.get());
  // Runs after the strips, pages, layers and game detail exist, so features may use them. The
  // gamepad indicator is still missing, because buildFrame comes later, so build must not call
  // setGamepadCount.
  for (const auto& feature : features_) feature->build(*this, lang);
}

// Ids run from 1 to the number of pages; 0, a negative id or 7 gives null. Before the pages are
// built every id does.
widgets::Page* Shell::page(int id) const {
  if (id < 1 || id > static_cast<int>(pages_.size())) return nullptr;
  return pages_[static_cast<size_t>(id - 1)].get();
}

void Shell::assignSlot(const char* name, widgets::FocusComponent* component) {
  for (auto& slot : prioritySlots_) {
    // Compares the text, not the pointers, so callers may pass their own literal. A name that is
    // not in the priority list changes nothing and is not reported.
    if (std::string_view(slot.name) == name) slot.component = component;
  }
}

void Shell::reportPage(std::string_view page) { sender_.send(protocol::outbound::pageReport(page)); }

void Shell::requestInstalledGames() { sender_.send(protocol::outbound::installedGames()); }

// Built afresh on each call, in slot order. Components that do not exist yet stay in the result as
// null, so its users must allow for null entries.
std::vector<widgets::FocusComponent*> Shell::keyPriority() const {
  std::vector<widgets::FocusComponent*> out;
  out.reserve(prioritySlots_.size());
  for (const auto& slot : prioritySlots_) out.push_back(slot.component);
  return out;
}

std::optional<std::string> Shell::focusProblem() const {
  // Before the main screen stands, and while the system alert takes every key, nothing needs it.
  if (!isInitReady_) return std::nullopt;
  if (const auto* alert = stage_.alertIfMade(); alert != nullptr && alert->isShown()) return std::nullopt;
  // Opening screens take the focus as they start, closing ones give it up as they start: at
  // every moment the component the keys go to holds it already.
  for (const auto& slot : prioritySlots_) {
    if (slot.component == nullptr || !slot.component->isOnFocus) continue;
    // An overlay screen is shown by its outer view (its work layer hides while it loads).
    const auto* screen = dynamic_cast<const widgets::popUpWindow*>(slot.component);
    const engine::Group* shown = screen != nullptr ? screen->outerView.get() : slot.component->view.get();
    if (shown == nullptr || !shown->isVisibleInTree()) return std::string(slot.name) + " has the focus but is not shown";
    return std::nullopt;
  }
  return std::string("nothing has the focus");
}

std::vector<std::pair<std::string, bool>> Shell::focusStates() const {
  std::vector<std::pair<std::string, bool>> out;
  for (const auto& slot : prioritySlots_) {
    // Leaves out empty slots, unlike keyPriority, so positions in this list do not match the
    // priority order's indexes.
    if (slot.component != nullptr) out.emplace_back(slot.name, slot.component->isOnFocus);
  }
  return out;
}

}  // namespace shell
