#include "games/focus_room_grid.h"

namespace games {

FocusRoomGrid::FocusRoomGrid(const grids::PanelConfig& configuration, engine::Group& parent, std::string_view lang,
                             const grids::WindowMargins& margins)
    : PagedGridPanel(configuration, parent, lang) {
  grids::widenWindow(*this, margins);
}

void FocusRoomGrid::updatePage() {
  PagedGridPanel::updatePage();
  veilRowsAbove();
}

void FocusRoomGrid::updateScrollViewDone() {
  PagedGridPanel::updateScrollViewDone();
  veilRowsAbove();
}

bool FocusRoomGrid::isVeiled(int number) const {
  const grids::PanelTile* poolTile = tile(number);
  return poolTile != nullptr && poolTile->view->alpha() == 0;
}

void FocusRoomGrid::veilRowsAbove() {
  const bool moving = transScroll.isRunning() || touchY.has_value();
  for (int number = 1; number <= config.poolSize(); ++number) {
    grids::PanelTile& poolTile = *tile(number);
    poolTile.view->setAlpha(!moving && poolTile.bottom < visibleCellTop ? 0 : 1);
  }
}

}  // namespace games
