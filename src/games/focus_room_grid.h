#pragma once
// A paged grid of the games screens whose clipping window leaves room for the focused tile: the
// tiles span 4 x 2 cells, and a focused one grows (by the family's focus growth at most, about
// 33 px on either side across and 24 px up and down) and wears its glow ring 16 px beyond that,
// which takes it past the half gutter its cell leaves by up to 39 px across and 31 px up or down,
// in the grid's units. The window reaches that far past the cells on the sides the owner names.
//
// Above its first row the window then overlaps the row scrolled away above it, whose bottom would
// show as a sliver: while the window rests, the tiles of rows above it are veiled (drawn at
// opacity 0, still there for the moves and the next scroll); while it scrolls or is dragged every
// row shows, so rows slide in and out whole.
#include <string_view>

#include "grids/grid_window.h"
#include "grids/paged_grid_panel.h"

namespace games {

inline constexpr double kFocusRoomAcross = 40;
inline constexpr double kFocusRoomUpDown = 32;

class FocusRoomGrid : public grids::PagedGridPanel {
 public:
  // The grid of `config` inside parent, its window reaching `margins` past its cells.
  FocusRoomGrid(const grids::PanelConfig& config, engine::Group& parent, std::string_view lang, const grids::WindowMargins& margins);

  // Fills the window, then veils the rows above it.
  void updatePage() override;
  // Ends the scroll transition, then veils the rows above the window.
  void updateScrollViewDone() override;

  // Whether pool tile `number` is veiled now.
  bool isVeiled(int number) const;

 private:
  void veilRowsAbove();
};

}  // namespace games
