#pragma once
// Grids that stand clear of their neighbours let their clipping window reach a little past their
// cells, so the focused tile's zoom and glow are not cut there. By default the window reaches past
// the first column and the first row: on the left as far as a focused tile needs, above no more
// than half the gutter between rows, so that no sliver of a row scrolled away shows. A grid with
// room on its other sides names the margins it needs.
#include "grids/paged_grid_panel.h"

namespace grids {

inline constexpr double kWindowLeftMargin = 40;
inline constexpr double kWindowTopMargin = widgets::cellButton::kGutter / 2;

// How far the window reaches past the grid's cells on each side, in the grid's units.
struct WindowMargins {
  double left = kWindowLeftMargin;
  double top = kWindowTopMargin;
  double right = 0;
  double bottom = 0;
};

inline void widenWindow(PagedGridPanel& grid, const WindowMargins& margins = {}) {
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
