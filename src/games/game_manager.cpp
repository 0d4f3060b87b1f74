#include "games/game_manager.h"

#include "engine/stage.h"
#include "games/game_management_panel.h"

namespace games {

namespace {
constexpr const char* kEnglishNotice = "Oops! you have no game to manage.";
constexpr const char* kChineseNotice = "一个游戏都没有，什么都管不了！";
}  // namespace

gameManager::gameManager(engine::Group& parent, std::string_view lang)
    : popUpWindow(parent), langString(lang == "CHN" ? kChineseNotice : kEnglishNotice) {
  channel = kChannel;
  tag = "gameManager";
  outerView->setName("gameManager");
  engine::Group& work = *view;

  // The screen covers the main screen whole; nothing beneath it takes a touch.
  auto* background = work.add<engine::Image>(engine::ImageSource{engine::Folder::assets, kBackground, 0},
                                            engine::Stage::kWidth, engine::Stage::kHeight);
  background->setName("background");
  background->setAnchor(0, 0);
  backgroundTouch_ = background->setTouchListener([](const engine::TouchEvent&) { return true; });

  noGameNotice = work.add<engine::Text>(langString, engine::TextStyle{.fontSize = kNoticeSize, .align = engine::TextAlign::center});
  noGameNotice->setName("noGameNotice");
  noGameNotice->setPosition(kNoticeX, kNoticeY);

  grid_ = std::make_unique<gameManagementPanel>(work, lang);
  grid_->view->setPosition(kGridX, kGridY);
  grid_->view->setScale(kGridScale);
  grid_->view->setVisible(false);
  gridEvents_ = grid_->view->addEventListener(grid_->channel, [this](const engine::ComponentEvent& e) { onGridEvent(e); });

  // Until a list arrives the screen shows the last one, or the notice: never a loading text.
  setLoadingMode(false);
}

gameManager::~gameManager() = default;

void gameManager::setResult(const model::GameList& list) {
  if (list.empty()) {
    grid_->view->setVisible(false);
    noGameNotice->setVisible(true);
    hasData = false;
    return;
  }
  grid_->setResult(list);
  // A focused grid has just asked for them in its fill pass.
  if (!grid_->isOnFocus) grid_->loadImages();
  noGameNotice->setVisible(false);
  grid_->view->setVisible(true);
  hasData = true;
}

void gameManager::updateDownload(const model::DownloadStatus& record) { grid_->updateDownloadState(record); }

void gameManager::updateButtonImage(int tile, const std::string& path) { grid_->updateButtonImage(tile, path); }

void gameManager::loadImages() { grid_->loadImages(); }

void gameManager::onFocus(std::optional<widgets::Direction>) {
  isOnFocus = true;
  grid_->onFocus();
}

void gameManager::lostFocus() {
  isOnFocus = false;
  grid_->lostFocus();
}

void gameManager::onKeyEvent(const widgets::KeyEvent& event) {
  if (!isOnFocus || !event.value) return;
  switch (*event.value) {
    case widgets::Key::back: dealWithBack(); break;
    case widgets::Key::enter:
      if (hasData) {
        grid_->onKeyEvent(event);
      } else {
        report(widgets::events::back);
      }
      break;
    case widgets::Key::up:
    case widgets::Key::down:
    case widgets::Key::left:
    case widgets::Key::right: grid_->onKeyEvent(event); break;
    default: break;
  }
}

// The next opening starts at the first game, with the window back at the top of the list.
void gameManager::dealWithBack() {
  grid_->toTop();
  report(widgets::events::back);
}

// Clicks become the options menu of the game; posters pass on; the grid's edges lead nowhere.
void gameManager::onGridEvent(const engine::ComponentEvent& event) {
  if (event.evtType == widgets::events::javaLoadImage.text()) {
    forward(event);
  } else if (event.evtType == widgets::events::onClick.text() && event.value["type"].asString() == gameManagementPanel::kClickType) {
    report(events::showGameOptions, engine::Value::Record{{"appId", event.value["appId"]}, {"appState", event.value["appState"]}});
  }
}

}  // namespace games
