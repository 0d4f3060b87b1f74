#pragma once
// The configurations of the paged grid panel. The six grids share one implementation
// (PagedGridPanel) and differ only in the numbers and switches of this table.
#include <string_view>

#include "engine/event_name.h"

namespace grids {

// The events with which the grids ask their owner for a further server page (the category
// grid asks with "updatePage").
namespace events {
inline constexpr engine::EventName requestAllPeoplePage{"requestAllPeoplePage"};  // the top list: a page number
inline constexpr engine::EventName search{"search"};  // search results: a record with `key` and `page`
}  // namespace events

enum class PanelKind { allpeople, grid3x8, grid3x6, grid3x3, category, searchResult, gameManager };

// How setResult turns a list into records.
enum class RecordRule {
  serverPages,  // element k of page p becomes record (p - 1) * 32 + k; pages accumulate
  byPosition,   // the list replaces all records; each lands on its place in the list
  inOrder,      // the list replaces all records; element k becomes record k
  searchPages,  // server pages of one keyword; a new keyword starts over
};

// When the fill pass asks the owner for the next server page.
enum class FurtherPages {
  none,
  untilShortPage,  // while the window reaches the records held, until a page of fewer than 32
  always,          // whenever the window reaches the records held
};

// What the tile caption shows.
enum class CaptionRule {
  name,          // the game's name
  numberedName,  // the item number, ". " and the name
};

// An arrow key that finds nothing that way.
enum class EdgeRule {
  focusLost,         // report "focusLost" with the direction
  stay,              // nothing happens
  firstColumnOfRow,  // (right) the tile in the first column of the same row takes the focus
};

// How the arrow keys move.
enum class MoveRule {
  search,      // the layout grid's cell search, skipping empty cells and hidden tiles
  fixedEdges,  // the neighbouring cell only; a hidden tile there leaves the focus where it is
};

// What onFocus does.
enum class FocusRule {
  backToTop,   // from "left" or "right" back to the top of the list, else the remembered tile
  layoutGrid,  // the layout grid's own onFocus
};

// What reset does.
enum class ResetRule {
  none,
  backToTop,         // display page 1, focus on the tile at cell (1, 1); the records stay
  emptyList,         // forget the records and the page count; tile 1 remembered without highlight
  forgetCount,       // display page 1, the count forgotten, tile (1, 1) focused if shown
  emptySearch,       // forget the records and the page count; the focus stays
};

struct PanelConfig {
  PanelKind kind;
  std::string_view name;  // the component's name
  std::string_view tag;   // scene of its image receipts
  int columns;            // tile columns of the pool
  int rows;               // tile rows of the pool (three display pages)
  int tileCells;          // cells a tile spans across (tiles are two cells high)
  int pageCellRows;       // cell rows of one display page: the window block
  int windowCells;        // visible window, in cells across
  int windowCellRows;     // and down
  bool startsWithList;    // an empty list at start; otherwise none until the first setResult
  RecordRule records;
  FurtherPages furtherPages;
  engine::EventName furtherEvent;  // the event asking for the next server page (empty: none)
  bool searchIcon;        // the poster comes from the search results' own image field
  CaptionRule caption;
  std::string_view captionMode;
  bool setsControlType;
  bool setsPlatform;
  bool platformAtControl;  // the badge takes the control icon's place (15 px further left)
  bool downloadsCorner;    // the corner shows the downloads while showDownloadNumber
  bool showDownloadNumber; // at start
  bool sendsEmptyImageList;  // loadImages with nothing to ask still reports the empty list
  bool loadsImagesOnlyFocused;  // the fill pass asks for images only while focused
  bool receiptStructId;    // image receipts carry the panel's structId
  double posterStroke;     // poster border width; 0 keeps the tile's own
  MoveRule moves;
  EdgeRule up, down, left, right;  // used with fixed edges; the search reports focusLost
  FocusRule focus;
  ResetRule reset;

  // Tiles in the pool (N), and items on one display page (a third of the pool).
  int poolSize() const { return columns * rows; }
  int pageSize() const { return poolSize() / 3; }
};

// The configuration of a kind of panel.
const PanelConfig& panelConfig(PanelKind kind);

}  // namespace grids
