#pragma once
// The room a grid's clipping window leaves for its focused tile. Every scrolling grid leaves the
// whole reach of its focused tile's zoom and glow on all sides (scrollCellLayout::focusReach);
// an owner that narrowed it gives it back with this.
#include "grids/paged_grid_panel.h"

namespace grids {

inline void widenWindow(PagedGridPanel& grid) { grid.setWindowReach(grid.focusReach()); }

}  // namespace grids
