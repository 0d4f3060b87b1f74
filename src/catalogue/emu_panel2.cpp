#include "catalogue/emu_panel2.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>
#include <utility>

#include "engine/ellipsis.h"
#include "engine/log.h"
#include "engine/stage.h"
#include "engine/text_metrics.h"

namespace catalogue {

namespace {

using widgets::Direction;

// `langString` is a reference to one of these two constants, so they have to live as long as any
// panel. A count of 12 gives "12 new games added this week" in English and "本周新增 12 款" in Chinese.
constexpr emuPanel2::LangStrings kEnglish{" games", "", " new games added this week"};
constexpr emuPanel2::LangStrings kChinese{" 款", "本周新增 ", " 款"};

// Platform key to logo frame. Two arcade keys share one logo.
constexpr std::array<std::pair<std::string_view, int>, 31> kLogoFrames{{
    {"AFBA", 1},      {"MAME", 1},      {"ThreeDO", 2},   {"Atari2600", 6}, {"AtariLynx", 11}, {"SEGA-CD", 12},
    {"MD", 13},       {"SEGA-32X", 14}, {"DC", 15},       {"Vectrex", 59},  {"ANDROID", 60},   {"SMS", 16},
    {"Sega1000", 19}, {"GG", 20},       {"FC", 21},       {"SFC", 22},      {"GB", 23},        {"GBC", 24},
    {"GBA", 25},      {"N64", 30},      {"VB", 31},       {"ONS", 32},      {"PS", 36},        {"PSP", 37},
    {"MSDOS", 42},    {"PCE", 43},      {"PCECD", 44},    {"NGP", 49},      {"PCFX", 50},      {"WSC", 56},
    {"WS", 57},
}};

constexpr double kCellWidth = widgets::cellButton::kCellWidth;
constexpr double kCellHeight = widgets::cellButton::kCellHeight;
constexpr double kGamesTextSize = 28, kWeeklyTextSize = 20;
constexpr double kMinLogoHeight = 24;
constexpr double kTextInset = emuPanel2::kTextInset, kWeeklyDrop = emuPanel2::kWeeklyDrop;
constexpr double kTouchAreaAlpha = 0.01;
constexpr int kMaxTileRows = 4;  // a tile taller than one block could never be seen whole
// A light face, so that the black weekly line and the logos read at a distance.
constexpr engine::Color kTileFace{0.9f, 0.92f, 0.95f, 1};
constexpr engine::Color kCountColor{0.12f, 0.14f, 0.2f, 1};
constexpr engine::Color kBlack{0, 0, 0, 1};

// The cell rectangle of a platform when the list can place it: inside the 16 columns, on the
// rows a list may have, no taller than one block.
std::optional<model::CellRect> usableCell(const model::PlatformDesc& platform) {
  if (!platform.cell) return std::nullopt;
  const model::CellRect& c = *platform.cell;
  // The bounds are tested before the height, so the subtraction only sees rows from 1 to 256. Rows
  // 3 to 6 differ by 3 and pass as a tile of four rows; rows 3 to 7 are refused.
  const bool inside = c.left >= 1 && c.left <= c.right && c.right <= emuPanel2::kColumns && c.top >= 1 &&
                      c.top <= c.bottom && c.bottom <= emuPanel2::kMaxRows && c.bottom - c.top < kMaxTileRows;
  if (!inside) return std::nullopt;
  return c;
}

// The group moves up by the rows above the block: row 1 gives the home position 225, row 5 gives
// 225 less four cell heights.
double scrollYFor(int visibleCellTop) { return emuPanel2::kScrollY - (visibleCellTop - 1) * kCellHeight; }

}  // namespace

std::optional<int> emuPanel2::logoFrame(std::string_view platformId) {
  for (const auto& [key, frame] : kLogoFrames) {
    if (key == platformId) return frame;
  }
  return std::nullopt;
}

unsigned long long emuPanel2::newGamesCount(std::string_view newGames) {
  unsigned long long count = 0;
  const char* end = newGames.data() + newGames.size();
  const auto [stop, error] = std::from_chars(newGames.data(), end, count);
  // The number must fill the whole text. "12" gives 12, while "12+", " 12", "-3" and a number too
  // large for the type all give 0, and so no weekly line.
  if (newGames.empty() || error != std::errc() || stop != end) return 0;
  return count;
}

std::string emuPanel2::weeklyLine(unsigned long long count) const {
  if (count == 0) return {};
  return std::string(langString.weeklyPrefix) + std::to_string(count) + langString.weeklySuffix;
}

emuPanel2::emuPanel2(engine::Group& parent, std::string_view lang)
    : popUpWindow(parent), langString(lang == "CHN" ? kChinese : kEnglish) {
  channel = kChannel;
  tag = "emuPanel2";
  outerView->setName("emuPanel2");
  using engine::Stage;
  auto* background = view->add<engine::Image>(engine::ImageSource{engine::Folder::assets, kBackground, 0}, Stage::kWidth,
                                              Stage::kHeight);
  background->setAnchor(0, 0);
  backgroundTouch_ = background->setTouchListener([](const engine::TouchEvent&) { return true; });

  touchArea = view->add<engine::Rect>(kColumns * kCellWidth, 6 * kCellHeight);
  touchArea->setName("touchArea");
  touchArea->setAnchor(0, 0);
  touchArea->setPosition(kScrollX, 0);
  touchArea->setAlpha(kTouchAreaAlpha);
  dragTouch_ = touchArea->setTouchListener([this](const engine::TouchEvent& event) { return onDrag(event); });

  // One block of rows shows, from the scroll group's home down: the header above it, the footer's
  // hints below.
  auto* windowGroup = view->add<engine::Group>();
  windowGroup->setName("platformWindow");
  window_ = std::make_unique<widgets::ScrollWindow>(
      *windowGroup, engine::Bounds{kScrollX, kScrollY, kColumns * kCellWidth, kBlockRows * kCellHeight}, widgets::WindowReach{},
      "scrollGroup");
  window_->setPosition(kScrollX, kScrollY);
  scrollGroup = &window_->content();
}

emuPanel2::~emuPanel2() = default;

void emuPanel2::createBasicButtons(const std::vector<model::PlatformDesc>& desc) {
  removeAllButtons();
  for (const model::PlatformDesc& platform : desc) {
    if (buttons.size() == kMaxPlatforms) {
      engine::log::debug("emuPanel2: platforms past ", kMaxPlatforms, " left out");
      break;
    }
    const auto cell = usableCell(platform);
    if (!cell) {
      engine::log::debug("emuPanel2: platform without a usable cell left out: ", platform.platformId);
      continue;
    }
    buildTile(platform, *cell);
  }
  visibleCellTop = 1;
  visibleCellBottom = kBlockRows;
  window_->setReach(focusReach());
  // A list whose cell (1, 1) is empty still starts with a focused tile, so the keys work.
  if (focusButtonByCellXY(1, 1) == nullptr) setButtonFocus(nullptr);
}

void emuPanel2::buildTile(const model::PlatformDesc& platform, const model::CellRect& cell) {
  const int cellW = cell.right - cell.left + 1;
  const int cellH = cell.bottom - cell.top + 1;
  const bool first = buttons.empty();
  cellsTop = first ? cell.top : std::min(cellsTop, cell.top);
  cellsBottom = first ? cell.bottom : std::max(cellsBottom, cell.bottom);
  cellsLeft = first ? cell.left : std::min(cellsLeft, cell.left);
  cellsRight = first ? cell.right : std::max(cellsRight, cell.right);

  auto tile = std::make_unique<PlatformTile>();
  tile->cell = cell;
  tile->onClick = platform.onClick;
  tile->platformName = platform.caption;
  tile->button = std::make_unique<widgets::cellButton>(*scrollGroup, cellW, cellH);
  widgets::cellButton& button = *tile->button;
  // A platform tile has no poster: a solid face under its logo.
  button.placeHolder->setVisible(false);
  button.posterFill->setFill(kTileFace);
  button.poster->setAlpha(1);

  const double w = button.imageWidth;
  const double h = button.imageHeight;
  // The count lines keep inside the tile; a line too long for it ends with an ellipsis.
  engine::TextMetrics& metrics = button.view->stage().textMetrics();
  const auto countLine = [&](const std::string& text, const engine::TextStyle& style, double top) {
    auto* line = button.view->add<engine::Text>(engine::ellipsize(metrics, text, style, w - 2 * kTextInset), style);
    line->setAnchor(1, 0);
    line->setPosition(w / 2 - kTextInset, -h / 2 + top);
    return line;
  };
  if (!platform.games.empty()) {
    tile->gamesText = countLine(platform.games + langString.gamesSuffix,
                                engine::TextStyle{.fontSize = kGamesTextSize, .color = kCountColor}, kTextInset);
  }
  if (const std::string weekly = weeklyLine(newGamesCount(platform.newGames)); !weekly.empty()) {
    tile->weeklyText = countLine(weekly, engine::TextStyle{.fontSize = kWeeklyTextSize, .color = kBlack}, kWeeklyDrop);
  }
  if (const auto frame = logoFrame(platform.platformId)) {
    const double logoH = w < h ? w * 0.434 : h * 0.45;
    const double logoW = w < h ? w - 20 : logoH * 2.3;
    tile->logo = button.view->add<engine::Image>(engine::ImageSource{engine::Folder::assets, kLogoSheet, *frame}, logoW, logoH);
    placeLogo(*tile, logoW, logoH);
  }
  button.setCaption(platform.caption, "m");

  const double zoom = (w + kFocusGrowth) / w;
  button.zoomInX = zoom;
  button.zoomInY = zoom;
  button.zoomOutX = 1;
  button.zoomOutY = 1;
  button.view->setPosition((cell.left - 1) * kCellWidth + cellW * kCellWidth / 2,
                           (cell.top - 1) * kCellHeight + cellH * kCellHeight / 2);
  // The handler finds its tile by the touched view, so it holds no reference into `buttons`.
  tile->touch = button.view->setTouchListener([this](const engine::TouchEvent& event) {
    PlatformTile* touched = tileWithView(event.target);
    return touched != nullptr && onTileTouch(*touched, event);
  });
  buttons.push_back(std::move(tile));
}

// The band for the logo runs from below the weekly line's place (kept on every tile, so that
// the logos of a row stand level whether or not their platform has new games) to above the
// title bar. A logo taller than the band shrinks to it, keeping its shape.
void emuPanel2::placeLogo(PlatformTile& tile, double logoW, double logoH) {
  const widgets::cellButton& button = *tile.button;
  const double h = button.imageHeight;
  const double weeklyHeight = button.view->stage().textMetrics().measure("0", engine::TextStyle{.fontSize = kWeeklyTextSize}).height;
  double bandTop = -h / 2 + kWeeklyDrop + weeklyHeight + kLogoGap;
  if (tile.gamesText != nullptr) bandTop = std::max(bandTop, tile.gamesText->y() + tile.gamesText->height() + kLogoGap);
  const double bandBottom = h / 2 - widgets::cellButton::kTitleBarHeight - kLogoGap;
  const double room = std::max(0.0, bandBottom - bandTop);
  const double fit = logoH > room ? room / logoH : 1.0;
  tile.logo->setSize(logoW * fit, logoH * fit);
  tile.logo->setPosition(0, (bandTop + bandBottom) / 2);
  // A tile too short for a logo between its texts shows none.
  tile.logo->setVisible(room >= kMinLogoHeight);
}

widgets::WindowReach emuPanel2::focusReach() const {
  double across = 0, down = 0;
  for (const auto& tile : buttons) {
    const engine::Size extent = tile->button->focusExtent();
    across = std::max(across, extent.width - (tile->cell.right - tile->cell.left + 1) * kCellWidth / 2);
    down = std::max(down, extent.height - (tile->cell.bottom - tile->cell.top + 1) * kCellHeight / 2);
  }
  across = std::ceil(across);
  down = std::ceil(down);
  return {across, down, across, down};
}

void emuPanel2::removeAllButtons() {
  transScroll.cancel();
  window_->stop();
  focusedButton = nullptr;
  buttons.clear();  // each tile's view goes with its button
  cellsTop = cellsBottom = cellsLeft = cellsRight = 0;
}

PlatformTile* emuPanel2::tileWithView(const engine::DisplayObject* object) const {
  for (const auto& tile : buttons) {
    if (tile->button->view.get() == object) return tile.get();
  }
  return nullptr;
}

PlatformTile* emuPanel2::focusButtonByCellXY(int x, int y, std::optional<Direction> direction) {
  if (buttons.empty()) return nullptr;
  // A search that comes back to a cell it has seen would go round for ever: a row that no tile
  // covers ends it with the focus unchanged.
  std::set<std::pair<int, int>> seen;
  while (true) {
    // Wrapping uses the outermost occupied cells, not the full 16 columns or 256 rows. With tiles
    // on rows 1 to 8, row 9 becomes 1 and row 0 becomes 8.
    if (y < cellsTop) y = cellsBottom;
    if (y > cellsBottom) y = cellsTop;
    if (x < cellsLeft) x = cellsRight;
    if (x > cellsRight) x = cellsLeft;
    // After wrapping, the cell lies within the occupied rectangle, so the search has a finite
    // number of cells to try and must end.
    if (!seen.insert({x, y}).second) return nullptr;
    for (const auto& tile : buttons) {
      if (tile->covers(x, y)) {
        setButtonFocus(tile.get());
        return tile.get();
      }
    }
    // Without a direction only the one cell is tried.
    if (!direction) return nullptr;
    // Up and down look one row further, then along that row leftwards.
    widgets::stepCell(x, y, *direction);
    // For example, down from a tile ending on row 2 in column 5 tries (5, 3), then (5, 4), then
    // (4, 4), (3, 4) and on along row 4, wrapping at the left edge, until it finds a tile or
    // returns to (5, 4).
    if (*direction == Direction::up || *direction == Direction::down) direction = Direction::left;
  }
}

void emuPanel2::setButtonFocus(PlatformTile* tile) {
  if (tile == nullptr) {
    if (buttons.empty()) return;
    tile = buttons.front().get();
  }
  if (focusedButton != nullptr && focusedButton != tile) focusedButton->button->lostFocus();
  tile->button->onFocus();
  focusedButton = tile;
  window_->raise(*tile->button->view);  // drawn whole, above the window's clip and the other tiles
  visibleCellTop = (tile->cell.top - 1) / kBlockRows * kBlockRows + 1;
  visibleCellBottom = visibleCellTop + kBlockRows - 1;
  scrollToVisibleTop();
}

void emuPanel2::scrollToVisibleTop() {
  transScroll.cancel();
  transScroll = window_->scrollTo(scrollYFor(visibleCellTop), kScrollTime, engine::Easing::easeOutExpo);
}

void emuPanel2::moveToButton(Direction direction) {
  if (focusedButton == nullptr) return;
  // A step starts from the cell just outside the tile's edge, not from the next cell inside it. Up
  // and down follow the tile's left column, left and right its top row: from columns 3 to 4, right
  // tries column 5.
  const model::CellRect& c = focusedButton->cell;
  switch (direction) {
    case Direction::up: focusButtonByCellXY(c.left, c.top - 1, direction); break;
    case Direction::down: focusButtonByCellXY(c.left, c.bottom + 1, direction); break;
    case Direction::left: focusButtonByCellXY(c.left - 1, c.top, direction); break;
    case Direction::right: focusButtonByCellXY(c.right + 1, c.top, direction); break;
  }
}

void emuPanel2::clickButton() {
  // Nothing is reported without a focused tile, before the screen is ready, or for a platform with
  // an empty id.
  if (focusedButton == nullptr || !isReady || focusedButton->onClick.empty()) return;
  report(events::loadCategories,
         engine::Value::Record{{"id", focusedButton->onClick}, {"name", focusedButton->platformName}});
}

void emuPanel2::onKeyEvent(const widgets::KeyEvent& event) {
  if (!isOnFocus || !event.value) return;
  if (const auto direction = widgets::directionOf(event)) {
    moveToButton(*direction);
  } else if (*event.value == widgets::Key::enter) {
    clickButton();
  } else if (*event.value == widgets::Key::back) {
    dealWithBack();
  }
}

void emuPanel2::dealWithBack() { report(widgets::events::back, "emuPanel"); }

// Tiles never claim touches: the touch area beneath sees them too and drags the list.
bool emuPanel2::onTileTouch(PlatformTile& tile, const engine::TouchEvent& event) {
  switch (event.phase) {
    case engine::TouchPhase::began:
      tile.touchX = event.x;
      tile.touchY = event.y;
      // Cleared when a touch begins, so that each new touch can open a platform again.
      tapTaken_ = false;
      break;
    case engine::TouchPhase::moved: break;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled: {
      // The stored start belongs to the last touch that began on this tile. A finger that came
      // down elsewhere and slid here has a different start and doesn't count as a tap.
      const bool beganHere = event.xStart == tile.touchX && event.yStart == tile.touchY;
      const bool close = std::abs(event.x - tile.touchX) < widgets::kTapSlop && std::abs(event.y - tile.touchY) < widgets::kTapSlop;
      // An enlarged focused tile overlaps its neighbours: the first tile to tap takes the touch.
      if (beganHere && close && !tapTaken_) {
        tapTaken_ = true;
        // The focus moves first because `clickButton` opens the focused tile. While the screen is
        // not ready, a tap still moves the focus.
        setButtonFocus(&tile);
        clickButton();
      }
      break;
    }
  }
  return false;
}

// The list follows the finger; at the end it settles on the block the drag points to. A touch
// that ends where it began is a tap, which the tile beneath handles: it does not move the focus.
bool emuPanel2::onDrag(const engine::TouchEvent& event) {
  switch (event.phase) {
    case engine::TouchPhase::began:
      touchStartY = event.y;
      touchY = event.y;
      transScroll.cancel();
      window_->stop();
      return false;
    case engine::TouchPhase::moved:
      if (!touchY) return false;
      window_->setY(window_->y() + event.y - *touchY);
      touchArea->setY(touchArea->y() + event.y - *touchY);
      touchY = event.y;
      return false;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled: break;
  }
  if (!touchStartY) return false;
  const double travel = event.y - *touchStartY;
  const bool isTap = std::abs(travel) < widgets::kTapSlop && std::abs(event.x - event.xStart) < widgets::kTapSlop;
  touchStartY.reset();
  touchY.reset();
  touchArea->setY(0);
  if (!isTap) {
    int row = visibleCellTop;
    std::optional<Direction> direction;
    if (travel > kDragThreshold) {
      row = visibleCellTop - kBlockRows;
      direction = Direction::down;
    } else if (travel < -kDragThreshold) {
      row = visibleCellTop + kBlockRows;
      direction = Direction::up;
    }
    focusButtonByCellXY(1, std::max(row, 1), direction);
  }
  scrollToVisibleTop();  // also when no tile was found, or the focus stayed
  return true;
}

}  // namespace catalogue
