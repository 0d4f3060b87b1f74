#include "grids/panel_config.h"

#include <array>

#include "widgets/focus_component.h"

namespace grids {

namespace {

using enum RecordRule;
using enum FurtherPages;
using enum CaptionRule;
using enum MoveRule;
using enum EdgeRule;

constexpr std::array<PanelConfig, 7> kConfigs{{
    {.kind = PanelKind::allpeople, .name = "scrollPanel_allpeople", .tag = "topGameList",
     .columns = 4, .rows = 6, .tileCells = 4, .pageCellRows = 4, .windowCells = 16, .windowCellRows = 4,
     .startsWithList = true, .records = serverPages, .furtherPages = untilShortPage, .furtherEvent = events::requestAllPeoplePage,
     .searchIcon = false, .caption = name, .captionMode = "c,p", .setsControlType = true, .setsPlatform = true,
     .platformAtControl = false, .downloadsCorner = true, .showDownloadNumber = true, .sendsEmptyImageList = false,
     .loadsImagesOnlyFocused = false, .receiptStructId = false, .posterStroke = 0,
     .moves = search, .up = focusLost, .down = focusLost, .left = focusLost, .right = focusLost,
     .focus = FocusRule::backToTop, .reset = ResetRule::backToTop},
    {.kind = PanelKind::grid3x8, .name = "scrollPanel_3x8", .tag = "topicLayout",
     .columns = 4, .rows = 6, .tileCells = 4, .pageCellRows = 4, .windowCells = 16, .windowCellRows = 4,
     .startsWithList = false, .records = byPosition, .furtherPages = none, .furtherEvent = engine::EventName{""},
     .searchIcon = false, .caption = name, .captionMode = "c,p", .setsControlType = true, .setsPlatform = true,
     .platformAtControl = false, .downloadsCorner = false, .showDownloadNumber = false, .sendsEmptyImageList = true,
     .loadsImagesOnlyFocused = false, .receiptStructId = false, .posterStroke = 0,
     .moves = fixedEdges, .up = focusLost, .down = stay, .left = focusLost, .right = focusLost,
     .focus = FocusRule::backToTop, .reset = ResetRule::backToTop},
    {.kind = PanelKind::grid3x6, .name = "scrollPanel_3x6", .tag = "myGames",
     .columns = 3, .rows = 6, .tileCells = 4, .pageCellRows = 4, .windowCells = 12, .windowCellRows = 4,
     .startsWithList = false, .records = byPosition, .furtherPages = none, .furtherEvent = engine::EventName{""},
     .searchIcon = false, .caption = name, .captionMode = "c,p", .setsControlType = true, .setsPlatform = true,
     .platformAtControl = false, .downloadsCorner = false, .showDownloadNumber = false, .sendsEmptyImageList = true,
     .loadsImagesOnlyFocused = true, .receiptStructId = false, .posterStroke = 0,
     .moves = search, .up = focusLost, .down = focusLost, .left = focusLost, .right = focusLost,
     .focus = FocusRule::layoutGrid, .reset = ResetRule::none},
    {.kind = PanelKind::grid3x3, .name = "scrollPanel_3x3", .tag = "guess",
     .columns = 1, .rows = 9, .tileCells = 4, .pageCellRows = 6, .windowCells = 4, .windowCellRows = 6,
     .startsWithList = false, .records = inOrder, .furtherPages = none, .furtherEvent = engine::EventName{""},
     .searchIcon = false, .caption = name, .captionMode = "c,p", .setsControlType = true, .setsPlatform = true,
     .platformAtControl = false, .downloadsCorner = false, .showDownloadNumber = false, .sendsEmptyImageList = true,
     .loadsImagesOnlyFocused = false, .receiptStructId = false, .posterStroke = 3,
     .moves = fixedEdges, .up = focusLost, .down = stay, .left = focusLost, .right = focusLost,
     .focus = FocusRule::layoutGrid, .reset = ResetRule::forgetCount},
    // Two tile rows in view: a third one would stand under the footer's hints, there being no
    // room on the canvas for three rows of tiles below the title.
    {.kind = PanelKind::category, .name = "categoryPanel3", .tag = "category",
     .columns = 3, .rows = 6, .tileCells = 4, .pageCellRows = 4, .windowCells = 16, .windowCellRows = 4,
     .startsWithList = true, .records = serverPages, .furtherPages = untilShortPage, .furtherEvent = widgets::events::updatePage,
     .searchIcon = false, .caption = numberedName, .captionMode = "c", .setsControlType = true, .setsPlatform = false,
     .platformAtControl = false, .downloadsCorner = true, .showDownloadNumber = false, .sendsEmptyImageList = false,
     .loadsImagesOnlyFocused = false, .receiptStructId = true, .posterStroke = 0,
     .moves = fixedEdges, .up = stay, .down = stay, .left = focusLost, .right = firstColumnOfRow,
     .focus = FocusRule::layoutGrid, .reset = ResetRule::emptyList},
    {.kind = PanelKind::searchResult, .name = "searchResultPanel", .tag = "searchResult",
     .columns = 4, .rows = 6, .tileCells = 2, .pageCellRows = 4, .windowCells = 8, .windowCellRows = 4,
     .startsWithList = true, .records = searchPages, .furtherPages = always, .furtherEvent = events::search,
     .searchIcon = true, .caption = name, .captionMode = "c", .setsControlType = false, .setsPlatform = true,
     .platformAtControl = true, .downloadsCorner = false, .showDownloadNumber = false, .sendsEmptyImageList = true,
     .loadsImagesOnlyFocused = false, .receiptStructId = false, .posterStroke = 0,
     .moves = fixedEdges, .up = stay, .down = stay, .left = focusLost, .right = firstColumnOfRow,
     .focus = FocusRule::layoutGrid, .reset = ResetRule::emptySearch},
    // The game manager's grid (games::gameManagementPanel adds its state labels and bars): three
    // tile rows in view, the whole list in one reply.
    {.kind = PanelKind::gameManager, .name = "gameManagementPanel", .tag = "gameManager",
     .columns = 4, .rows = 6, .tileCells = 4, .pageCellRows = 4, .windowCells = 16, .windowCellRows = 6,
     .startsWithList = false, .records = byPosition, .furtherPages = none, .furtherEvent = engine::EventName{""},
     .searchIcon = false, .caption = name, .captionMode = "c,p", .setsControlType = true, .setsPlatform = true,
     .platformAtControl = false, .downloadsCorner = false, .showDownloadNumber = false, .sendsEmptyImageList = false,
     .loadsImagesOnlyFocused = true, .receiptStructId = false, .posterStroke = 0,
     .moves = fixedEdges, .up = focusLost, .down = focusLost, .left = focusLost, .right = focusLost,
     .focus = FocusRule::layoutGrid, .reset = ResetRule::none},
}};

}  // namespace

// Compares kinds from the front, so of two rows with the same kind the earlier one would win. A
// new kind needs its own row here and a larger array size; nothing at compile time ties the table
// to the enumerators. The caller gets a reference to the shared row, not a copy of its own.
const PanelConfig& panelConfig(PanelKind kind) {
  for (const PanelConfig& config : kConfigs) {
    if (config.kind == kind) return config;
  }
  // Reached for a kind that has no row, for instance an enumerator added to PanelKind alone. The
  // caller then gets the allpeople settings without any error or log line. Rows can be reordered
  // freely except for this one: putting another row first changes the fallback.
  return kConfigs.front();
}

}  // namespace grids
