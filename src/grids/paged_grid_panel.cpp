#include "grids/paged_grid_panel.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/log.h"

namespace grids {

namespace {

using engine::Value;
using model::GameEntry;
using model::GameList;
using pages::LayoutTile;
using widgets::Direction;

constexpr double kCellWidth = widgets::cellButton::kCellWidth;
constexpr double kCellHeight = widgets::cellButton::kCellHeight;
constexpr int kTileCellRows = 2;  // every tile is two cells high
constexpr double kTileRowHeight = kTileCellRows * kCellHeight;

// Server pages beyond this would number their records past the range of item numbers.
constexpr int kMaxServerPage = INT_MAX / PagedGridPanel::kServerPageSize;

// With 32 records a page the last usable page is 67108863, whose 32nd record is item 2147483616,
// still within int. The bound also leaves room for the maxSearchPage + 1 that askForFurtherPage
// reports.
bool isUsablePage(int page) { return page >= 1 && page <= kMaxServerPage; }

}  // namespace

// The configuration is kept by reference, not copied, so it must outlive the panel. The window
// size given to the base class is in pixels, worked out from the cell counts of the configuration.
PagedGridPanel::PagedGridPanel(const PanelConfig& panelConfig, engine::Group& parent, std::string_view lang)
    : scrollCellLayout(parent, panelConfig.windowCells * kCellWidth, panelConfig.windowCellRows * kCellHeight),
      config(panelConfig),
      showDownloadNumber(panelConfig.showDownloadNumber),
      downloadsPrefix_(lang == "CHN" ? "下载: " : "Downloads: ") {
  view->setName(std::string(config.name));
  tag = std::string(config.tag);
  scrollCellLimit = config.pageCellRows;
  // An empty map is not the same as none: updatePage returns at once on none, but on an empty map
  // it hides the tiles and may ask for a page before a list has come.
  if (config.startsWithList) buttonInfo.emplace();

  // The home layout: tile k in column (k - 1) mod C and tile row (k - 1) / C.
  std::vector<model::CellRect> cells;
  // With four columns of tiles three cells wide, tile 5 gets column 0 and row 1, so it covers
  // cells 1 to 3 across and 3 to 4 down. Cells count from 1 and both ends are included.
  for (int k = 1; k <= config.poolSize(); ++k) {
    const int column = (k - 1) % config.columns;
    const int row = (k - 1) / config.columns;
    const int left = column * config.tileCells + 1;
    const int top = row * kTileCellRows + 1;
    cells.push_back({left, top, left + config.tileCells - 1, top + kTileCellRows - 1});
  }
  // Called from this constructor's body, so a createButton call made in it reaches this class's
  // version, not one of a class derived from it.
  setPageLayout(cells);
  for (const auto& owned : buttons) {
    // The cast is unchecked and relies on createButton making every tile of the pool a PanelTile.
    auto* poolTile = static_cast<PanelTile*>(owned.get());
    // Read before the push_back below, so the first tile gets 1 and tile n sits at index n - 1, as
    // tile() and referenceButton expect.
    poolTile->number = static_cast<int>(tiles_.size()) + 1;
    poolTile->setCaption(std::to_string(poolTile->number) + ". ", "c");
    if (config.posterStroke > 0) poolTile->posterBorder->setStroke(poolTile->posterBorder->stroke(), config.posterStroke);
    tiles_.push_back(poolTile);
  }
}

std::unique_ptr<LayoutTile> PagedGridPanel::createButton(double cellsWidth, double cellsHeight) {
  return std::make_unique<PanelTile>(*scrollView, cellsWidth, cellsHeight);
}

PanelTile* PagedGridPanel::tile(int number) const {
  if (number < 1 || number > static_cast<int>(tiles_.size())) return nullptr;
  return tiles_[static_cast<size_t>(number - 1)];
}

// With a pool of 24, item 25 gives index 0, which is tile 1. Adding the pool size before the
// second remainder keeps the index in range for item 0 or below: item 0 gives 23, not -1. The pool
// must not be empty, as the remainder would divide by zero.
PanelTile& PagedGridPanel::referenceButton(int item) const {
  const int pool = static_cast<int>(tiles_.size());
  return *tiles_[static_cast<size_t>(((item - 1) % pool + pool) % pool)];
}

// ---- records ------------------------------------------------------------------------------------

PanelItem PagedGridPanel::itemFrom(const GameEntry& record) const {
  PanelItem item;
  const std::optional<std::string>& source = config.searchIcon ? record.icon : record.background;
  // A missing address and an empty one both leave icon empty, without the size query; fillTile
  // takes an empty icon to mean that there is no image to request.
  if (source && !source->empty()) item.icon = *source + kPosterQuery;
  item.caption = record.name;
  item.platformId = record.platform;
  item.ctrl = record.ctrlType;
  item.appId = record.appId;
  item.onClick = record.onClick;
  // Without a count downloads stays none, which makes dressTile hide the corner instead of showing
  // the prefix alone.
  if (record.downloadCount) item.downloads = downloadsPrefix_ + *record.downloadCount;
  return item;
}

int PagedGridPanel::placeOf(const GameEntry& record, size_t index) {
  const std::optional<int> position = model::wholeNumber(record.position);
  return position && *position >= 1 ? *position : static_cast<int>(std::min<size_t>(index + 1, INT_MAX));
}

void PagedGridPanel::placeServerPage(const GameList& data, int page) {
  // Created only when there is none, so the pages received earlier stay and this one is written
  // over its own numbers.
  if (!buttonInfo) buttonInfo.emplace();
  // Page 3 starts at 2 * 32 + 1 = 65. The sum is done in 64 bits so that a long list on a high
  // page reaches the INT_MAX test below instead of overflowing.
  const std::int64_t first = static_cast<std::int64_t>(page - 1) * kServerPageSize + 1;
  for (size_t k = 0; k < data.size(); ++k) {
    const std::int64_t number = first + static_cast<std::int64_t>(k);
    if (number > INT_MAX) break;
    (*buttonInfo)[static_cast<int>(number)] = itemFrom(data[k]);
  }
}

void PagedGridPanel::setResult(const GameList& data, std::optional<int> page) {
  switch (config.records) {
    case RecordRule::serverPages: {
      const int number = page.value_or(1);
      if (!isUsablePage(number)) {
        engine::log::debug(config.name, ": server page ", number, " ignored");
        return;
      }
      // Both this and isAllResults must be up to date before updatePage runs, since
      // askForFurtherPage decides from them; otherwise it could ask again for the page that has
      // just arrived.
      maxSearchPage = std::max(maxSearchPage, number);
      // A list of exactly 64 records leaves this false after page 2, so page 3 is asked for as
      // well; when that comes empty, the flag turns true.
      isAllResults = data.size() < kServerPageSize;
      placeServerPage(data, number);
      break;
    }
    case RecordRule::byPosition: {
      // A place that is not a whole number from 1 on counts as the element's place in the list.
      buttonInfo.emplace();
      // Two records with the same place share one key, and the later one wins. Places may leave
      // gaps, and fillTile hides the tile of a number that has no record.
      for (size_t k = 0; k < data.size(); ++k) (*buttonInfo)[placeOf(data[k], k)] = itemFrom(data[k]);
      break;
    }
    case RecordRule::inOrder: {
      buttonInfo.emplace();
      const size_t count = std::min<size_t>(data.size(), INT_MAX);
      for (size_t k = 0; k < count; ++k) (*buttonInfo)[static_cast<int>(k + 1)] = itemFrom(data[k]);
      break;
    }
    // Without a keyword the records count as a further page for the one already held. The return
    // is needed because the other overload does its own counting and filling. The two cannot call
    // each other endlessly, as each hands over only for the record rule the other handles.
    case RecordRule::searchPages: setResult(searchKey, page, data); return;
  }
  resultCount = static_cast<int>(buttonInfo->size());
  updatePage();
}

void PagedGridPanel::setResult(const std::string& key, std::optional<int> page, const GameList& data) {
  if (config.records != RecordRule::searchPages) {
    setResult(data, page);
    return;
  }
  const int number = page.value_or(1);
  // Tested before the keyword is looked at, so a bad page number leaves the results held, and
  // their keyword, as they were.
  if (!isUsablePage(number)) {
    engine::log::debug(config.name, ": server page ", number, " ignored");
    return;
  }
  if (key == searchKey) {
    maxSearchPage = std::max(maxSearchPage, number);
  } else {
    // Set before reset, whose filling pass can already ask for a further page: that request
    // carries searchKey and would otherwise name the old keyword.
    searchKey = key;
    reset();
  }
  placeServerPage(data, number);
  resultCount = static_cast<int>(buttonInfo->size());
  updatePage();
}

// ---- the window ---------------------------------------------------------------------------------

std::vector<int> PagedGridPanel::getButtonsByPage(int page) const {
  const int size = config.pageSize();
  const int third = ((page % 3) + 3) % 3;  // 1, 2 or 0
  // With eight tiles a page, pages 4, 5 and 6 use tiles 1 to 8, 9 to 16 and 17 to 24, just as
  // pages 1, 2 and 3 do. This matches referenceButton: page 4 begins with item 25, which belongs
  // to tile 1.
  const int first = (third == 0 ? 2 : third - 1) * size + 1;
  std::vector<int> numbers(static_cast<size_t>(size));
  for (int i = 0; i < size; ++i) numbers[static_cast<size_t>(i)] = first + i;
  return numbers;
}

void PagedGridPanel::resetPageOrder() {
  for (PanelTile* poolTile : tiles_) {
    const int row = (poolTile->number - 1) / config.columns;
    poolTile->top = row * kTileCellRows + 1;
    poolTile->bottom = poolTile->top + kTileCellRows - 1;
    // The view is placed by its centre, hence the added half height, while top and bottom count
    // cell rows from 1.
    poolTile->view->setY(row * kTileRowHeight + kTileRowHeight / 2);
  }
  // moveToButton takes this as the lower edge of the grid, so it has to follow every rearrangement
  // of the pool.
  cellsBottom = config.rows * kTileCellRows;
}

void PagedGridPanel::updateScrollView() {
  const int pageRows = config.pageCellRows;
  // Whole-number division: with four cell rows a page, the page tops 1, 5 and 9 give pages 1, 2
  // and 3.
  currentPage = visibleCellTop / pageRows + 1;
  // For page 2 the pages around it are 1 to 3, which is the home layout; page 1 has none before it
  // and shares that layout.
  if (currentPage <= 2) {
    resetPageOrder();
  } else {
    // The pages before, at and after the current one, in that order, from the top of the pool's
    // window down; a tile's column never changes.
    const int shift = currentPage - 2;
    // Counts tiles across all three pages, so the rows run on from one page to the next. On page 4
    // with four cell rows a page, shift is 2 and the first row of tiles gets top 9, the start of
    // page 3.
    int j = 0;
    for (int page = currentPage - 1; page <= currentPage + 1; ++page) {
      for (int number : getButtonsByPage(page)) {
        PanelTile& poolTile = *tile(number);
        const int row = j++ / config.columns;
        poolTile.top = row * kTileCellRows + 1 + shift * pageRows;
        poolTile.bottom = poolTile.top + kTileCellRows - 1;
        poolTile.view->setY(row * kTileRowHeight + kTileRowHeight / 2 + shift * pageRows * kCellHeight);
        cellsBottom = poolTile.bottom;
      }
    }
  }
  // The tiles are in place before the base class scrolls, and currentPage is settled before
  // updatePage binds items by it.
  scrollCellLayout::updateScrollView();
  updatePage();
}

std::pair<int, int> PagedGridPanel::boundItems() const {
  const int size = config.pageSize();
  if (currentPage <= 2) return {1, 3 * size};
  // With eight tiles a page, page 4 gives items 17 to 40. That is 24 items, exactly the pool, so
  // no two items of a window claim the same tile.
  return {(currentPage - 2) * size + 1, (currentPage + 1) * size};
}

void PagedGridPanel::updatePage() {
  // Before the first list the tiles stay as they were built and no further page is asked for.
  if (!buttonInfo) return;
  const auto [first, last] = boundItems();
  askForFurtherPage(last);
  for (int item = first; item <= last; ++item) fillTile(item);
  if (!config.loadsImagesOnlyFocused || isOnFocus) loadImages();
}

// Asked again on every pass until the page arrives; the owner drops what it does not want.
void PagedGridPanel::askForFurtherPage(int windowEnd) {
  // With 32 records held and eight tiles a page, display page 2 ends its window at 24 and asks for
  // nothing; page 3 ends it at 32 and asks for the next server page.
  if (config.furtherPages == FurtherPages::none || windowEnd < resultCount) return;
  if (config.furtherPages == FurtherPages::untilShortPage && isAllResults) return;
  if (config.records == RecordRule::searchPages) {
    report(config.furtherEvent, Value::Record{{"key", searchKey}, {"page", maxSearchPage + 1}});
  } else {
    report(config.furtherEvent, maxSearchPage + 1);
  }
}

void PagedGridPanel::fillTile(int item) {
  PanelTile& poolTile = referenceButton(item);
  const auto found = buttonInfo->find(item);
  if (found == buttonInfo->end()) {
    hideTile(poolTile);
    return;
  }
  const PanelItem& record = found->second;
  poolTile.view->setVisible(true);
  // Every pass dresses the tile afresh; setCaption puts the caption at rest, so a pass that
  // comes while a tile has the focus stops its marquee until the focus moves again.
  dressTile(poolTile, record, item);
  poolTile.onClick = record.onClick;
  poolTile.appId = record.appId;
  poolTile.name = record.caption;
  // The address is compared, not the item number, so repeated passes over the same window neither
  // reset the tile nor request its image again. A changed address is marked for loadImages, unless
  // it is empty.
  if (poolTile.icon != record.icon) {
    poolTile.icon = record.icon;
    poolTile.needImageUpdate = !record.icon.empty();
    poolTile.reset();
  } else {
    poolTile.needImageUpdate = false;
  }
}

void PagedGridPanel::dressTile(PanelTile& poolTile, const PanelItem& record, int item) {
  const std::string caption =
      config.caption == CaptionRule::numberedName ? std::to_string(item) + ". " + record.caption : record.caption;
  if (config.setsControlType) poolTile.setControlType(record.ctrl);
  poolTile.setCaption(caption, config.captionMode);
  if (config.setsPlatform) {
    poolTile.setPlatform(record.platformId);
    // A recycled tile must not keep the badge of the game it showed before.
    if (!widgets::cellButton::hashPlatform2FrameId(record.platformId)) poolTile.hidePlatformIcon();
    // In the control icon's place, inside the poster; the caption starts after it.
    if (config.platformAtControl) poolTile.movePlatformIcon(poolTile.xIcon1);
  }
  if (config.downloadsCorner) {
    if (showDownloadNumber && record.downloads) {
      poolTile.setCorner(*record.downloads);
    } else {
      poolTile.hideCorner();
    }
  }
}

// A hidden tile forgets its game, so enter on it does nothing, and stops its marquee, so an
// idle screen has nothing to animate.
void PagedGridPanel::hideTile(PanelTile& poolTile) {
  poolTile.view->setVisible(false);
  // With the address forgotten, the same picture counts as changed when the tile is used again, so
  // it is requested anew.
  poolTile.icon.clear();
  poolTile.onClick.clear();
  poolTile.appId.clear();
  poolTile.needImageUpdate = false;
  poolTile.stopLoopCaption();
}

void PagedGridPanel::loadImages() {
  model::ImageRequestList requests;
  for (const PanelTile* poolTile : tiles_) {
    // The marks are not cleared here but by the next fillTile pass that finds the address
    // unchanged, so calling this twice with no pass in between reports the same images twice.
    if (!poolTile->needImageUpdate) continue;
    model::ImageReceipt receipt;
    // buttonId is the tile's number, 1 .. N, which updateButtonImage paints.
    receipt.buttonId = static_cast<std::int64_t>(poolTile->number);
    receipt.scene = tag;
    if (config.receiptStructId) receipt.structId = structId;
    requests.push_back({poolTile->icon, std::move(receipt)});
  }
  if (requests.empty() && !config.sendsEmptyImageList) return;
  report(widgets::events::javaLoadImage, Value::of(std::move(requests)));
}

// ---- focus and keys -----------------------------------------------------------------------------

void PagedGridPanel::backToTop() {
  visibleCellTop = 1;
  // Has to come before the focus call: further down the list the pool lies lower, and only the
  // home layout puts tile 1 at cell (1, 1).
  updateScrollView();
  focusButtonByCellXY(1, 1, Direction::left);
}

void PagedGridPanel::rememberFirstTile() {
  PanelTile* first = tile(1);
  // Giving the focus and taking it away again leaves tile 1 as the remembered one without a
  // highlight.
  setButtonFocus(first);
  removeButtonFocus(first);
}

void PagedGridPanel::toTop() {
  currentPage = 1;
  visibleCellTop = 1;
  updateScrollView();
  rememberFirstTile();
}

void PagedGridPanel::reset() {
  switch (config.reset) {
    case ResetRule::none: break;
    case ResetRule::backToTop: backToTop(); break;
    // The records and counters are cleared before toTop, because its filling pass reads them: with
    // the map empty it hides every tile of the window.
    case ResetRule::emptyList:
      isAllResults = false;
      maxSearchPage = 1;
      buttonInfo.emplace();
      resultCount = 0;
      toTop();
      break;
    // Only the count is dropped. The records stay in buttonInfo and the tiles go on showing them,
    // while hasResult answers false until the next list is set.
    case ResetRule::forgetCount:
      resultCount = 0;
      currentPage = 1;
      visibleCellTop = 1;
      updateScrollView();
      focusButtonByCellXY(1, 1);
      break;
    // Unlike the other rules that go back to the top, this one does not move the focus or the
    // remembered tile.
    case ResetRule::emptySearch:
      maxSearchPage = 1;
      buttonInfo.emplace();
      resultCount = 0;
      visibleCellTop = 1;
      updateScrollView();
      break;
  }
}

void PagedGridPanel::onFocus(std::optional<Direction> from) {
  if (config.focus == FocusRule::layoutGrid) {
    scrollCellLayout::onFocus(std::move(from));
    return;
  }
  isOnFocus = true;
  if (from == Direction::left) {
    backToTop();
  } else if (from == Direction::right) {
    // Brings back the home layout first, so that the top right tile is looked for in row 1 of
    // display page 1; the focus this puts on the first tile then moves on.
    backToTop();
    focusButtonByCellXY(kColumns, 1, Direction::left);
  } else {
    // Also taken when no direction is given: the focus returns to the tile that had it last, with
    // no scrolling back to the top.
    setButtonFocus(focusedButton);
  }
}

EdgeRule PagedGridPanel::edgeRule(Direction direction) const {
  switch (direction) {
    case Direction::up: return config.up;
    case Direction::down: return config.down;
    case Direction::left: return config.left;
    case Direction::right: return config.right;
  }
  return EdgeRule::stay;
}

void PagedGridPanel::moveToButton(LayoutTile* from, Direction direction) {
  if (config.moves == MoveRule::search || from == nullptr) {
    scrollCellLayout::moveToButton(from, direction);
    return;
  }
  // From a tile covering columns 4 to 6 and rows 3 to 4, right leads to cell (7, 3) and down to
  // (4, 5): one step past the tile's edge, keeping its top row or left column.
  int x = from->left;
  int y = from->top;
  switch (direction) {
    case Direction::up: y = from->top - 1; break;
    case Direction::down: y = from->bottom + 1; break;
    case Direction::left: x = from->left - 1; break;
    case Direction::right: x = from->right + 1; break;
  }
  // Inside the grid the neighbouring cell is tried once: a hidden tile there keeps the focus.
  if (x >= cellsLeft && x <= cellsRight && y >= cellsTop && y <= cellsBottom) {
    focusButtonByCellXY(x, y);
    return;
  }
  // Reached only when the step leaves the grid, so focusLost is not reported for a hidden
  // neighbour inside it.
  switch (edgeRule(direction)) {
    case EdgeRule::focusLost: report(widgets::events::focusLost, widgets::directionName(direction)); break;
    case EdgeRule::stay: break;
    case EdgeRule::firstColumnOfRow: focusButtonByCellXY(cellsLeft, from->top); break;
  }
}

// ---- the six grids ------------------------------------------------------------------------------

std::unique_ptr<PagedGridPanel> makePanel(PanelKind kind, engine::Group& parent, std::string_view lang) {
  // The panel keeps a reference to what panelConfig returns, so that configuration must live at
  // least as long as the panel.
  return std::make_unique<PagedGridPanel>(panelConfig(kind), parent, lang);
}

// This and the five builders below differ only in the kind they pass on; what sets the grids apart
// is in their configurations.
std::unique_ptr<PagedGridPanel> scrollPanel_allpeople(engine::Group& parent, std::string_view lang) {
  return makePanel(PanelKind::allpeople, parent, lang);
}
std::unique_ptr<PagedGridPanel> scrollPanel_3x8(engine::Group& parent, std::string_view lang) {
  return makePanel(PanelKind::grid3x8, parent, lang);
}
std::unique_ptr<PagedGridPanel> scrollPanel_3x6(engine::Group& parent, std::string_view lang) {
  return makePanel(PanelKind::grid3x6, parent, lang);
}
std::unique_ptr<PagedGridPanel> scrollPanel_3x3(engine::Group& parent, std::string_view lang) {
  return makePanel(PanelKind::grid3x3, parent, lang);
}
std::unique_ptr<PagedGridPanel> categoryPanel3(engine::Group& parent, std::string_view lang) {
  return makePanel(PanelKind::category, parent, lang);
}
std::unique_ptr<PagedGridPanel> searchResultPanel(engine::Group& parent, std::string_view lang) {
  return makePanel(PanelKind::searchResult, parent, lang);
}

}  // namespace grids
