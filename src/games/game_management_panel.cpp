#include "games/game_management_panel.h"

#include "engine/log.h"
#include "games/status_text.h"
#include "model/game_state.h"
#include "widgets/cell_button.h"
#include "widgets/progress_bar.h"

namespace games {

namespace {

using widgets::Direction;

constexpr int kDownloading = model::codeOf(model::GameState::downloading);
constexpr int kPaused = model::codeOf(model::GameState::paused);

bool isStateCode(int code) { return model::gameStateOf(code).has_value(); }

}  // namespace

gameManagementPanel::gameManagementPanel(engine::Group& parent, std::string_view lang)
    // The grid's window leaves the focused tile room for its zoom and glow on every side.
    : PagedGridPanel(grids::panelConfig(grids::PanelKind::gameManager), parent, lang),
      lang_(lang) {
  // Each tile carries a bar, hidden until its game downloads.
  for (int number = 1; number <= config.poolSize(); ++number) {
    grids::PanelTile& poolTile = *tile(number);
    poolTile.cornerText->setFontSize(kCornerTextSize);
    const double width = poolTile.imageWidth;
    poolTile.zoomInX = poolTile.zoomInY = (width + 2 * (widgets::cellButton::kGutter - kFocusClearance)) / width;
    auto bar = std::make_unique<widgets::progressBar>(*poolTile.view);
    bar->view->setPosition(kBarX, kBarY);
    bar->view->setVisible(false);
    bars_.push_back(std::move(bar));
    tileStates_.push_back(0);
  }
}

gameManagementPanel::~gameManagementPanel() = default;

std::string_view gameManagementPanel::stateLabel(int code, std::string_view lang) {
  const auto state = model::gameStateOf(code);
  if (!state) return {};
  return model::gameStateRow(*state).label(lang);
}

int gameManagementPanel::tileState(int number) const {
  if (number < 1 || number > static_cast<int>(tileStates_.size())) return 0;
  return tileStates_[static_cast<size_t>(number - 1)];
}

widgets::progressBar* gameManagementPanel::bar(int number) const {
  if (number < 1 || number > static_cast<int>(bars_.size())) return nullptr;
  return bars_[static_cast<size_t>(number - 1)].get();
}

// ---- the list -----------------------------------------------------------------------------------

void gameManagementPanel::setResult(const model::GameList& list) {
  // A place far past any list is taken as missing, so that one stray number cannot send the
  // window to an empty page thousands of pages down; both maps read the same places.
  model::GameList games = list;
  managed_.clear();
  for (size_t k = 0; k < games.size(); ++k) {
    model::GameEntry& game = games[k];
    const auto position = model::wholeNumber(game.position);
    if (position && *position > kMaxPosition) {
      engine::log::debug("game manager: place ", *position, " of ", game.appId, " taken as its place in the list");
      game.position.reset();
    }
    Managed item;
    item.appState = game.appState.value_or(0);
    if (game.downloadProgress) {
      const auto percent = percentOf(*game.downloadProgress);
      if (percent) {
        item.progress = *percent;
      } else {
        engine::log::debug("game manager: progress of ", game.appId, " is not a percentage");
      }
    }
    managed_[placeOf(game, k)] = item;
  }
  // The focus follows its game: a list that comes back in another order (after an update, an
  // uninstall) keeps it on the same game where the game is still listed.
  const pages::LayoutTile* focused = focusedButton;
  if (focused != nullptr && focused->view->isVisible() && !focused->appId.empty()) followed_ = focused->appId;
  PagedGridPanel::setResult(games);
  followed_.reset();
}

std::optional<int> gameManagementPanel::itemOf(const std::string& appId) const {
  if (!buttonInfo) return std::nullopt;
  for (const auto& [item, info] : *buttonInfo) {
    if (info.appId == appId) return item;
  }
  return std::nullopt;
}

void gameManagementPanel::fillTile(int item) {
  grids::PanelTile& poolTile = referenceButton(item);
  const auto found = managed_.find(item);
  if (found == managed_.end() || !buttonInfo || !buttonInfo->contains(item)) {
    PagedGridPanel::fillTile(item);
    return;
  }
  // Compared before the base class fills the tile, which may overwrite the icon. A tile that
  // changes games has its bar emptied below, so the former game's progress does not show through.
  const bool newGame = poolTile.icon != buttonInfo->at(item).icon;
  PagedGridPanel::fillTile(item);
  widgets::progressBar& itsBar = *bar(poolTile.number);
  tileStates_[static_cast<size_t>(poolTile.number - 1)] = found->second.appState;
  showState(poolTile.number, found->second.appState);
  if (newGame) {
    itsBar.setProgress(0);
    itsBar.setProgressInfo("");
  }
  if (found->second.progress > 0) {
    itsBar.setProgress(found->second.progress);
    itsBar.setProgressInfo(numberText(found->second.progress) + "%");
  }
}

void gameManagementPanel::updatePage() {
  PagedGridPanel::updatePage();
  if (refocusing_ || managed_.empty() || focusedButton == nullptr) return;
  if (const auto item = followed_ ? itemOf(*followed_) : std::nullopt) {
    followed_.reset();
    if (&referenceButton(*item) != focusedButton) focusItem(*item);
    return;
  }
  if (!focusedButton->view->isVisible()) focusItem(managed_.rbegin()->first);
}

void gameManagementPanel::focusItem(int item) {
  refocusing_ = true;
  // Bring the item's display page into the window first, so that its tile shows it.
  visibleCellTop = (item - 1) / config.pageSize() * config.pageCellRows + 1;
  updateScrollView();
  grids::PanelTile& target = referenceButton(item);
  setButtonFocus(&target);
  if (!isOnFocus) removeButtonFocus(&target);
  refocusing_ = false;
}

// ---- states -------------------------------------------------------------------------------------

void gameManagementPanel::showState(int number, int code) {
  grids::PanelTile* poolTile = tile(number);
  if (poolTile == nullptr) return;
  poolTile->setCorner(std::string(stateLabel(code, lang_)));
  setButtonState(number, code);
}

// The bar as the state's row says: preparing empties it (a download starts over), installing
// hides it, as the detail page does.
void gameManagementPanel::setButtonState(int number, int code) {
  widgets::progressBar* itsBar = bar(number);
  const auto state = model::gameStateOf(code);
  if (itsBar == nullptr || !state) return;
  showGauge(*itsBar, model::gameStateRow(*state).managerBar);
}

// Changes the look alone: neither tileStates_ nor the game's stored state is touched, so a click
// still reports the state last received.
void gameManagementPanel::showDownloading(int number) {
  if (grids::PanelTile* poolTile = tile(number)) poolTile->setCorner(std::string(stateLabel(kDownloading, lang_)));
  setButtonState(number, kDownloading);
}

// A game off the window keeps its new state for when its tile shows it again; its tile, bound to
// another game meanwhile, is left alone.
void gameManagementPanel::updateDownloadState(const model::DownloadStatus& status) {
  auto found = managed_.end();
  if (buttonInfo) {
    for (auto it = managed_.begin(); it != managed_.end(); ++it) {
      const auto info = buttonInfo->find(it->first);
      if (info != buttonInfo->end() && info->second.appId == status.appId) {
        found = it;
        break;
      }
    }
  }
  if (found == managed_.end()) {
    engine::log::debug("game manager: status of a game not listed ignored: ", status.appId);
    return;
  }
  const model::DownloadStatus record = readablePart(status, "game manager");
  const int item = found->first;
  Managed& game = found->second;
  const auto [first, last] = boundItems();
  const int number = referenceButton(item).number;
  const bool drawn = item >= first && item <= last;

  if (const auto code = model::wholeNumber(record.stateCode); code && *code < 100) {
    if (isStateCode(*code)) {
      game.appState = *code;
      if (drawn) {
        tileStates_[static_cast<size_t>(number - 1)] = *code;
        showState(number, *code);
      }
    } else {
      engine::log::debug("game manager: unknown state ", *code, " of ", record.appId, " ignored");
    }
  }
  if (!drawn) return;
  widgets::progressBar& itsBar = *bar(number);
  if (record.downloadProgress) {
    const std::string digits = percentDigits(*record.downloadProgress);
    itsBar.setProgress(*percentOf(*record.downloadProgress));
    if (game.appState == kPaused) {
      itsBar.setProgressInfo(digits + "%");
    } else {
      itsBar.setProgressInfo(digits + "%\n" + record.downloadSpeed);
      if (game.appState != kDownloading) showDownloading(number);
    }
  }
  if (record.dzipProgress) {
    itsBar.setProgress(*percentOf(*record.dzipProgress));
    itsBar.setProgressInfo(percentDigits(*record.dzipProgress) + "%");
  }
}

// ---- keys ---------------------------------------------------------------------------------------

void gameManagementPanel::moveToButton(pages::LayoutTile* from, Direction direction) {
  // A tile whose next row lies past the last one gives the focus away: with cellsBottom 6, a tile
  // ending in row 6 leaves the panel, while one ending in row 5 moves on inside it.
  if (from != nullptr && direction == Direction::down && from->bottom + 1 > cellsBottom) {
    report(widgets::events::focusLost, widgets::directionName(Direction::up));
    return;
  }
  PagedGridPanel::moveToButton(from, direction);
}

// A hidden tile or one without an app id has no game to act on and reports nothing. The cast
// relies on the focused tile being one of the grid's own PanelTile objects, whose number leads to
// its state.
void gameManagementPanel::clickButton() {
  const pages::LayoutTile* focused = focusedButton;
  if (focused == nullptr || !focused->view->isVisible() || focused->appId.empty()) return;
  const int number = static_cast<const grids::PanelTile*>(focused)->number;
  report(widgets::events::onClick, engine::Value::Record{{"type", kClickType}, {"appId", focused->appId}, {"appState", tileState(number)}});
}

}  // namespace games
