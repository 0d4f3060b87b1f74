#pragma once
// Grids that stand clear of their neighbours on the left and above let their clipping window reach
// a little past the first column and the first row, so the focused tile's zoom and glow are not
// cut there. Above, no more than half the gutter between rows, so that no sliver of a row scrolled
// away shows.
#include "grids/paged_grid_panel.h"

namespace grids {

inline constexpr double kWindowLeftMargin = 40;
inline constexpr double kWindowTopMargin = widgets::cellButton::kGutter / 2;

inline void widenWindow(PagedGridPanel& grid) {
  auto mask = grid.view->mask();
  if (!mask) return;
  constexpr double kMaskSize = PagedGridPanel::kMaskSize;
  mask->x -= kWindowLeftMargin / 2;
  mask->y -= kWindowTopMargin / 2;
  mask->xScale += kWindowLeftMargin / kMaskSize;
  mask->yScale += kWindowTopMargin / kMaskSize;
  grid.view->setMask(mask);
}

}  // namespace grids
