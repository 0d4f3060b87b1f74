#pragma once
// The scrolling cell grid: a layout grid page turned into a clipped window that scrolls
// vertically over a taller, fixed grid of tiles. The owner hands it a fixed layout once
// (setPageLayout), fills the tiles later, and may replace the scrolling itself; this class
// builds the grid, clips the window, snaps the window to the block of rows that holds the
// focused tile and lets the user drag the window up and down.
//
// Every focus change of the layout grid (arrow keys, taps, onFocus, the cell search) goes
// through setButtonFocus, which here also scrolls; grids built on this one replace
// updateScrollView to move their tiles as the window moves.
//
// The window clips the tiles to itself, but the focused tile, zoomed and glowing, is drawn
// whole: it is lifted above the window's clip, into room around the window as wide as its
// reach past its cells (widgets::ScrollWindow). The view's mask is that wider room.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "model/game_entry.h"
#include "pages/cell_layout.h"
#include "widgets/scroll_window.h"

namespace pages {

class scrollCellLayout : public cellLayout {
 public:
  static constexpr const char* kMaskFile = widgets::ScrollWindow::kMaskFile;
  static constexpr double kMaskSize = widgets::ScrollWindow::kMaskSize;  // the mask image is square, fully opaque
  static constexpr engine::Millis kScrollTime = 500;
  static constexpr double kDragThreshold = 80;  // a drag beyond this many px turns the window
  static constexpr int kDragRows = 4;           // rows a drag turns, whatever scrollCellLimit is
  static constexpr double kTouchAreaAlpha = 0.01;

  // Makes the empty grid inside parent, showing a window of w x h px.
  scrollCellLayout(engine::Group& parent, double w, double h);

  // Tiles live inside scrollView, so they move with the window.
  std::unique_ptr<LayoutTile> createButton(double cellsWidth, double cellsHeight) override;

  // Builds the fixed grid of empty tiles, one per cell rectangle (replacing an earlier grid),
  // and remembers the first tile without showing its focus. The window leaves room around
  // itself for the focused tile of this grid (focusReach).
  void setPageLayout(const std::vector<model::CellRect>& cells);
  // How far the grid's focused tile reaches past the window at its edges: the most any tile,
  // zoomed and glowing, reaches past its cells.
  widgets::WindowReach focusReach() const;
  // The room around the window in which the focused tile shows; setPageLayout sets focusReach().
  void setWindowReach(const widgets::WindowReach& reach) { window_->setReach(reach); }
  const widgets::WindowReach& windowReach() const { return window_->reach(); }
  // Animates scrollView so that row visibleCellTop is at the top of the window.
  virtual void updateScrollView();
  // Cancels a running scroll transition.
  virtual void updateScrollViewDone();
  // Focus plus scrolling: remembers the tile (the first one when none is given), snaps the window
  // to the block of scrollCellLimit rows holding the tile's top row, then shows the tile's focus.
  void setButtonFocus(LayoutTile* tile) override;
  // Shows a list of games: grids built on this one that hold game lists replace it (the paged
  // grids). Pages that show such a grid drive it through this, without knowing its kind.
  virtual void showGames(const model::GameList& list) { (void)list; }
  // Drag scrolling on touchArea; never claims the touch.
  bool touchEventListener(const engine::TouchEvent& event);

  // The size of the visible window, in px.
  double windowWidth() const { return width_; }
  double windowHeight() const { return height_; }
  // The scroll offset that puts row visibleCellTop at the top of the window.
  double scrollTarget() const;

  engine::Rect* touchArea = nullptr;
  engine::Group* scrollView = nullptr;  // holds every tile but the focused one; its y is the scroll offset
  int visibleCellTop = 1;               // the grid row shown at the top of the window
  int scrollCellLimit = 4;              // rows per window block
  engine::TweenHandle transScroll;      // the running scroll transition, if any; it calls back, so it goes with the grid
  std::optional<double> touchStartY, touchY;  // where the current drag began, and was last seen

 protected:
  // Tile taps need both directions within the tap slop; moves are reported, "began" is not.
  void onButtonTouch(LayoutTile& tile, const engine::TouchEvent& event) override;
  // Whether a canvas point lies inside the clipped window (tiles scrolled out of it still sit
  // under the neighbouring widgets, and must not take their taps).
  bool isInWindow(double x, double y) const;

 private:
  double width_, height_;
  std::unique_ptr<widgets::ScrollWindow> window_;  // made after the touch area, so drawn above it
  bool tapTaken_ = false;  // a tile took the tap of the current touch
  engine::Subscription dragTouch_;
};

}  // namespace pages
