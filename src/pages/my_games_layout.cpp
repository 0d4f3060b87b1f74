/*
 * Runs a page with two focusable parts, a game grid and a manager button, and keeps at most one of
 * them focused. focused_ decides which part gets the keys now, recentFocus which one gets the
 * focus on the next return. Game lists come in through setResult, which may have to move the
 * focus, and the button's counts through setUpdateAndInstall. The grid's own events pass through
 * onGridEvent, which handles them here or sends them on to the page's listeners.
 */
#include "pages/my_games_layout.h"

#include <cmath>

#include "engine/log.h"
#include "engine/stage.h"
#include "pages/scroll_cell_layout.h"
#include "widgets/static_button.h"

namespace pages {

namespace {

using engine::Value;
using widgets::Direction;
using widgets::Key;

constexpr engine::Color kButtonFill{0.16f, 0.20f, 0.42f, 1};
constexpr int kGridRightColumn = 12;  // the grid's last cell column

constexpr myGamesLayout::Texts kEnglish{
    .emptyNotice = "Oops! you have no game installed.\nDownload some and have fun!",
    .buttonCaption = "Game Manager",
    .update = " games to Update",
    .install = " games to Install",
    .downloading = " games downloading",
    .paused = " downloads paused",
};
constexpr myGamesLayout::Texts kChinese{
    .emptyNotice = "哎呀，人家心里空空的，去下载点游戏吧！",
    .buttonCaption = "管理游戏",
    .update = " 款游戏可更新",
    .install = " 款游戏待安装",
    .downloading = " 款游戏下载中",
    .paused = " 款游戏下载暂停中",
};

// A count as the line shows it, when it is a whole number above 0.
std::optional<std::string> countText(const std::optional<model::HostNumber>& count) {
  // A missing, broken, zero or negative count gives nullopt, so the caller drops the line instead
  // of showing a 0; just the broken one is logged.
  if (!count) return std::nullopt;
  const auto whole = count->whole();
  if (!whole) {
    engine::log::debug("my games: a count that is no whole number counts 0");
    return std::nullopt;
  }
  if (*whole <= 0) return std::nullopt;
  return std::to_string(*whole);
}

Value gameManagerPanel() { return Value::Record{{"panel", "gameManager"}}; }

}  // namespace

const myGamesLayout::Texts& myGamesLayout::textsFor(std::string_view lang) { return lang == "CHN" ? kChinese : kEnglish; }

myGamesLayout::myGamesLayout(engine::Group& parent, std::string_view lang, const GridMaker& makeGrid) : langString(textsFor(lang)) {
  channel = widgets::kPageChannel;
  tag = "myGames";
  view = parent.add<engine::Group>();
  view->setName("myGamesLayout");

  // makeGrid must return a grid, never null. It stays hidden until setResult brings games, so
  // before that the focus goes to the button.
  grid_ = makeGrid(*view);
  grid_->view->setVisible(false);
  // The callback holds this. gridEvents_ and buttonTouch_ are declared last in the class, so they
  // are destroyed before the grid and the button they listen to.
  gridEvents_ = grid_->view->addEventListener(grid_->channel, [this](const engine::ComponentEvent& e) { onGridEvent(e); });

  button_ = std::make_unique<widgets::staticButton>(*view, kButtonCells, kButtonCells, kButtonFill);
  button_->view->setName("managerButton");
  button_->view->setPosition(kButtonX, kButtonY);
  auto* icon = button_->view->add<engine::Image>(engine::ImageSource{engine::Folder::assets, kManagerIcon, 0}, kIconSize, kIconSize);
  icon->setName("managerIcon");
  icon->setY(kButtonIconY);
  button_->setCaption(langString.buttonCaption);
  button_->setStatus("");
  button_->zoomInX = button_->zoomInY = kButtonZoom;
  button_->zoomOutX = button_->zoomOutY = 1;
  buttonTouch_ = button_->view->setTouchListener([this](const engine::TouchEvent& event) { return onButtonTouch(event); });
}

// Defined here because the header only forward-declares the grid and button classes, and
// unique_ptr needs the full types to delete them.
myGamesLayout::~myGamesLayout() = default;

bool myGamesLayout::gridShown() const { return grid_->view->isVisible(); }

// ---- data ---------------------------------------------------------------------------------------

void myGamesLayout::setResult(const model::GameList& data) {
  if (!data.empty()) {
    grid_->showGames(data);
    // A focused grid has just asked for them in its fill pass.
    if (!grid_->isOnFocus) grid_->loadImages();
    // The next empty list builds a new notice. The focus is left alone: a button focused while the
    // grid was hidden keeps it.
    notice_.reset();
    grid_->view->setVisible(true);
    return;
  }
  if (notice_ == nullptr) {
    notice_ = view->add<engine::Group>();
    notice_->setName("emptyNotice");
    // The group sits at 648, 324, so the offsets -110 and 110 put icon and text at y 214 and 434
    // of the page.
    notice_->setPosition(kGridW / 2, kGridH / 2);
    auto* icon = notice_->add<engine::Image>(engine::ImageSource{engine::Folder::assets, kNoGameIcon, 0}, kIconSize, kIconSize);
    icon->setY(kNoticeIconY);
    auto* text = notice_->add<engine::Text>(langString.emptyNotice, engine::TextStyle{.fontSize = kNoticeSize, .align = engine::TextAlign::center});
    text->setName("noticeText");
    text->setY(kNoticeTextY);
  }
  grid_->view->setVisible(false);
  // The focus never stays on the hidden grid.
  if (focused_ == Part::grid) focusPart(Part::managerButton);
}

void myGamesLayout::setUpdateAndInstall(const std::optional<model::HostNumber>& toUpdate,
                                        const std::optional<model::HostNumber>& toInstall,
                                        const std::optional<model::HostNumber>& paused,
                                        const std::optional<model::HostNumber>& downloading) {
  std::string status;
  // Adds nothing when countText gives no text. In English, 2 downloading, 0 paused, none to
  // install and 3 to update give "2 games downloading\n3 games to Update\n"; with no count above 0
  // the empty string replaces the earlier status.
  const auto line = [&status](const std::optional<model::HostNumber>& count, const char* suffix) {
    if (const auto text = countText(count)) status += *text + suffix + "\n";
  };
  line(downloading, langString.downloading);
  line(paused, langString.paused);
  line(toInstall, langString.install);
  line(toUpdate, langString.update);
  button_->setStatus(std::move(status));
}

void myGamesLayout::loadImages() { grid_->loadImages(); }

void myGamesLayout::updateButtonImage(int buttonId, const std::string& path) { grid_->updateButtonImage(buttonId, path); }

// ---- focus --------------------------------------------------------------------------------------

void myGamesLayout::focusPart(Part part, std::optional<Direction> from) {
  // The other part loses the focus before this one gains it. The direction matters to the grid
  // alone, and recentFocus is left to the callers.
  if (part == Part::grid) {
    button_->lostFocus();
    grid_->onFocus(from);
    grid_->view->toFront();
  } else {
    grid_->lostFocus();
    button_->onFocus();
    button_->view->toFront();
  }
  focused_ = part;
}

void myGamesLayout::onFocus(std::optional<Direction> from) {
  isOnFocus = true;
  // The cases go in order: entry from the right, the remembered part, the default. A remembered
  // grid that an empty list has since hidden fails the second test, and the default then lands on
  // the button.
  if (from == Direction::right) {
    focusPart(Part::managerButton);
  } else if (recentFocus && !(recentFocus == Part::grid && !gridShown())) {
    focusPart(*recentFocus, Direction::left);
  } else {
    focusPart(gridShown() ? Part::grid : Part::managerButton, Direction::left);
  }
  // Asked last, when focused_ is already set: if the answer is an empty list, setResult can then
  // move the focus off the grid.
  report(widgets::events::requestInfo, "installedGames");
}

void myGamesLayout::lostFocus() {
  isOnFocus = false;
  // The test keeps recentFocus when lostFocus runs twice in a row; without it the second call
  // would erase the memory.
  if (focused_) recentFocus = focused_;
  focused_.reset();
  grid_->lostFocus();
  button_->lostFocus();
}

// ---- keys ---------------------------------------------------------------------------------------

void myGamesLayout::onKeyEvent(const widgets::KeyEvent& event) {
  if (!isOnFocus || !event.value) return;
  if (focused_ == Part::grid) {
    grid_->onKeyEvent(event);
  } else if (focused_ == Part::managerButton) {
    onButtonKey(*event.value);
  }
}

void myGamesLayout::onButtonKey(Key key) {
  switch (key) {
    case Key::left:
      if (gridShown()) {
        focusPart(Part::grid);  // its remembered tile
        recentFocus = Part::grid;
      } else {
        report(widgets::events::focusLost, widgets::directionName(Direction::left));
      }
      break;
    case Key::up: report(widgets::events::focusLost, widgets::directionName(Direction::up)); break;
    case Key::right: report(widgets::events::focusLost, widgets::directionName(Direction::right)); break;
    case Key::enter: openManager(true); break;
    default: break;  // down and back lead nowhere
  }
}

void myGamesLayout::openManager(bool withReport) {
  report(widgets::events::loadPanel, gameManagerPanel());
  // Enter passes true and a tap false, so just the key press sends this report, after the panel
  // request.
  if (withReport) report(widgets::events::reportPage, "gameManager");
}

// The grid's events: its edges lead to the button or off the page, enter on a game starts it.
void myGamesLayout::onGridEvent(const engine::ComponentEvent& event) {
  if (event.is(widgets::events::focusLost)) {
    const auto side = widgets::directionNamed(event.value.asString());
    // Right stays inside the page. Down matches no branch and is dropped, so the grid keeps the
    // focus.
    if (side == Direction::right) {
      focusPart(Part::managerButton);
    } else if (side == Direction::up || side == Direction::left) {
      // Leaving, the grid goes back to its first row: the rightmost game of it.
      grid_->focusButtonByCellXY(kGridRightColumn, 1, Direction::left);
      report(widgets::events::focusLost, event.value);
    }
  } else if (event.is(widgets::events::loadGameDetail)) {
    report(widgets::events::startGame, event.value);
  } else if (event.is(widgets::events::javaLoadImage)) {
    forward(event);
  }
}

// ---- touch --------------------------------------------------------------------------------------

// The button holds a touch until it ends or strays more than the tap slop; a release close by
// opens the game manager. The touch goes on beneath, so the page flipper takes the focus too.
bool myGamesLayout::onButtonTouch(const engine::TouchEvent& event) {
  engine::Stage& stage = view->stage();
  switch (event.phase) {
    case engine::TouchPhase::began:
      touchX_ = event.x;
      touchY_ = event.y;
      touchHeld_ = true;
      // Straying, release and cancel each hand the touch back with nullptr; touchHeld_ keeps that
      // from happening twice.
      stage.setTouchFocus(button_->view, event.id);
      focusPart(Part::managerButton);
      recentFocus = Part::managerButton;
      break;
    case engine::TouchPhase::moved:
      // Straying on either axis ends the hold for good: moving back near the start does not
      // restore it, so the later release opens nothing.
      if (touchHeld_ && (std::abs(event.x - touchX_) > widgets::kTapSlop || std::abs(event.y - touchY_) > widgets::kTapSlop)) {
        touchHeld_ = false;
        stage.setTouchFocus(nullptr, event.id);
      }
      break;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled:
      if (touchHeld_) stage.setTouchFocus(nullptr, event.id);
      // This test needs touchHeld_, so the flag is cleared after it. A cancelled touch gives up
      // the touch focus but opens nothing.
      if (touchHeld_ && event.phase == engine::TouchPhase::ended && std::abs(event.x - touchX_) < widgets::kTapSlop) openManager(false);
      touchHeld_ = false;
      break;
  }
  return false;
}

}  // namespace pages
