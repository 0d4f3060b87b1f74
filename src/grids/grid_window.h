#pragma once
// The room a grid's clipping window leaves for its focused tile. Every scrolling grid leaves the
// whole reach of its focused tile's zoom and glow on all sides (scrollCellLayout::focusReach);
// an owner that narrowed it gives it back with widenWindow(grid). An owner that wants its window
// itself to reach past the cells (the detail's related games) names the margins.
#include "grids/paged_grid_panel.h"

namespace grids {

inline void widenWindow(PagedGridPanel& grid) { grid.setWindowReach(grid.focusReach()); }

// How far the window reaches past the grid's cells on each side, in the grid's units.
struct WindowMargins {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

inline void widenWindow(PagedGridPanel& grid, const WindowMargins& margins) {
  auto mask = grid.view->mask();
  if (!mask) return;
  constexpr double kMaskSize = PagedGridPanel::kMaskSize;
  mask->x += (margins.right - margins.left) / 2;
  mask->y += (margins.bottom - margins.top) / 2;
  mask->xScale += (margins.left + margins.right) / kMaskSize;
  mask->yScale += (margins.top + margins.bottom) / kMaskSize;
  grid.view->setMask(mask);
}

}  // namespace grids
