#pragma once
// The layout grid page: one block of game tiles whose arrangement the server decides, on a grid
// of 16 x 4 cells (1728 x 648 px), with a faint mirror image of the tiles that touch the bottom
// row. It turns the host's layout list into tiles, asks for their posters, moves the focus
// between tiles with the arrow keys, reports when the focus wants to leave the grid, and turns
// enter or a tap into a component event on the channel "cellLayout".
//
// The scrolling grid and the paged grids are built on this class. Their virtual functions are
// the operations they replace: the tile factory, the focus search, giving and taking a tile's
// focus, one arrow step, the click, the image request and the tile touch handling. Everything
// here calls those through the object, so an override takes effect in every path (keys, taps,
// onFocus, the search after a layout).
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "model/image_request.h"
#include "model/layout_cell.h"
#include "widgets/cell_button.h"
#include "widgets/key_event.h"
#include "widgets/page.h"

namespace pages {

// A tile of a layout grid: the cell tile plus what the grid keeps about it.
class LayoutTile : public widgets::cellButton {
 public:
  using widgets::cellButton::cellButton;

  // Whether the tile's cell rectangle covers cell (x, y).
  bool covers(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }

  std::string onClick;   // the click action
  std::string appId;
  std::string structId;
  std::string name;      // the record's caption
  int left = 0, top = 0, right = 0, bottom = 0;  // cell rectangle
  // The place of the tile's record in its layout, from 1: the tile's number wherever the host
  // sees it, kept when records before it had no cell. 0: numbered by its place among the tiles.
  int recordNumber = 0;
  double touchX = 0, touchY = 0;                 // where the last touch on the tile began
  engine::Subscription touchSubscription;        // the grid's handler of the tile's touches
};

// What a tile's poster request asks for: the poster size and the image address with its suffix.
struct ImageEntry {
  double width = 0;
  double height = 0;
  std::string icon;
  friend bool operator==(const ImageEntry&, const ImageEntry&) = default;
};

// Texts of the summary tiles, in one language.
struct LangStrings {
  const char* gamepadPrefix;
  const char* gamepadSuffix;
  const char* tvRemotePrefix;
  const char* tvRemoteSuffix;
  const char* gamepadCornerPrefix;
  const char* gamepadCornerSuffix;
  const char* tvRemoteCornerPrefix;
  const char* tvRemoteCornerSuffix;
};

class cellLayout : public widgets::Page {
 public:
  static constexpr engine::EventName kLoadTopic{"loadTopic"};  // a record with `structId` and `topicName`
  static constexpr int kColumns = 16;
  static constexpr int kRows = 4;
  static constexpr size_t kMaxTiles = kColumns * kRows;  // a layout holds at most one tile per cell
  static constexpr double kReflectShift = 186;  // a cell height plus 24 px
  static constexpr double kReflectAlpha = 0.2;
  static constexpr double kReflectLift = 40;    // puts the mirror's top edge 4 px under its tile
  static constexpr double kFocusGrowth = 48;    // a focused poster grows by this many px in height
  static constexpr const char* kPosterQuery = "?imageView2/2/h/";

  // Makes the empty page inside parent; lang "CHN" gives Chinese summary texts, else English.
  cellLayout(engine::Group& parent, std::string_view lang);
  cellLayout(const cellLayout&) = delete;
  cellLayout& operator=(const cellLayout&) = delete;

  // The tile factory: an empty tile of the span, made on top of the page's view (grids put theirs elsewhere).
  virtual std::unique_ptr<LayoutTile> createButton(double cellsWidth, double cellsHeight);
  // Builds the tiles of a layout (replacing an earlier one, which leaves nothing behind) and
  // remembers the first tile of column 1. Records past the grid's 64 cells are left out.
  void createBasicButtons(const std::vector<model::CellDesc>& list);
  // Asks for every poster of the layout in one "javaLoadImage" event, whose value is the
  // typed model::ImageRequestList; receipts number the tiles from 1.
  void loadImages() override;
  // Shows an arrived poster (a documents-folder file) on tile buttonId (from 1) and its mirror image.
  void updateButtonImage(int buttonId, const std::string& path) override;

  // The cell search: the first visible tile covering (x, y), else one cell further in the
  // direction, until the layout's bounding box ends; a found tile gets the focus.
  virtual LayoutTile* focusButtonByCellXY(int x, int y, std::optional<widgets::Direction> direction = std::nullopt);
  // One arrow-key step from tile; reports "focusLost" when nothing lies that way.
  virtual void moveToButton(LayoutTile* tile, widgets::Direction direction);
  // Gives tile the visible focus and remembers it; none is ignored.
  virtual void setButtonFocus(LayoutTile* tile);
  // Takes the visible focus from tile; none is ignored.
  virtual void removeButtonFocus(LayoutTile* tile);
  // Acts on the remembered tile's click action.
  virtual void clickButton();

  // Arrows move, enter clicks, back reports; only while the page has the focus.
  void onKeyEvent(const widgets::KeyEvent& event) override;
  // Takes the focus: from the right the right end of row 1, from the left cell (1, 1), else the remembered tile.
  void onFocus(std::optional<widgets::Direction> from = std::nullopt) override;
  // Gives up the focus; the tile stays remembered.
  void lostFocus() override;
  // Reports "back" with the value "cellLayout".
  void dealWithBack() override;

  // The tile at a position of `buttons` (from 0), if there is one.
  LayoutTile* button(int index) const;
  // Tile `number` as the host knows it (from 1: the tile of record 1 is tile 1, and a record
  // left out leaves its number unused), if there is one.
  LayoutTile* tileNumber(int number) const;
  // The number the host knows the tile at a position of `buttons` by.
  int numberOf(size_t index) const;
  // The tile whose view this is, if it is one of the current tiles.
  LayoutTile* tileWithView(const engine::DisplayObject* object) const;
  // The mirror image of a tile, if it has one.
  widgets::cellButton* reflectOf(const widgets::cellButton& tile) const;

  engine::Group* reflectView = nullptr;  // beneath every tile; holds the mirror images
  std::vector<std::unique_ptr<LayoutTile>> buttons;           // in layout order
  std::vector<std::unique_ptr<widgets::cellButton>> reflects;  // in the order they were made
  LayoutTile* focusedButton = nullptr;                         // the remembered tile
  std::optional<std::vector<ImageEntry>> imageList;            // one entry per tile
  bool hasButtons = false;
  // Bounding box of the layout's cells; empty (left above right) until a layout has tiles.
  int cellsTop = INT_MAX, cellsBottom = 0, cellsLeft = INT_MAX, cellsRight = 0;
  const LangStrings& langString;

 protected:
  // The zoom factor of a focused tile: its poster grows by kFocusGrowth px in height.
  static double zoomFor(double cellsHeight);
  // Centre of a tile on the grid.
  static double cellCentreX(const model::CellRect& cell);
  static double cellCentreY(const model::CellRect& cell);

  // Puts a tile on its cells: position, zoom targets and cell rectangle.
  void placeButton(LayoutTile& tile, const model::CellRect& cell);
  // Widens the bounding box by a cell rectangle.
  void widenBounds(const model::CellRect& cell);
  // Destroys every tile and mirror image and forgets the layout.
  void clearButtons();
  // Routes the tile's touches to onButtonTouch; the tile never claims them. The handler finds
  // its tile by the touched view, so it holds no reference into `buttons`.
  void attachTouch(LayoutTile& tile);
  // A tile's touch: began remembers where, ended or cancelled close by focuses and clicks.
  virtual void onButtonTouch(LayoutTile& tile, const engine::TouchEvent& event);
  // Whether this touch began on the tile (its start is where the tile saw it begin).
  static bool beganOn(const LayoutTile& tile, const engine::TouchEvent& event);
  // Whether the touch is over the tile's poster, not just over its glow ring.
  static bool isOnPoster(const LayoutTile& tile, const engine::TouchEvent& event);
  // True for the first tile that taps during the current touch, false for the others: tiles never
  // claim touches, and an enlarged focused tile overlaps its neighbours, so one touch may end on two.
  bool takeTap();
  // Reports a touch on a tile on the channel "cellButton": phase, x and y.
  void reportTouch(const engine::TouchEvent& event) const;

 private:
  // Sets the tile's icons, caption and (on summary tiles) count texts; gives the caption mode.
  std::string dressButton(LayoutTile& tile, const model::CellDesc& record) const;
  // Makes the mirror image of a tile that reaches the bottom row.
  void makeReflect(LayoutTile& tile, const model::CellDesc& record, const model::CellRect& cell, std::string_view mode);
  // The poster request of a tile: the tall poster for portrait tiles, the wide one otherwise.
  static ImageEntry imageEntryFor(const LayoutTile& tile, const model::CellDesc& record);

  bool tapTaken_ = false;  // a tile already tapped during the current touch
};

}  // namespace pages
