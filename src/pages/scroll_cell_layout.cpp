#include "pages/scroll_cell_layout.h"

#include <algorithm>
#include <cmath>

namespace pages {

namespace {
constexpr double kCellWidth = widgets::cellButton::kCellWidth;
constexpr double kCellHeight = widgets::cellButton::kCellHeight;
}  // namespace

// The grid never shows its texts, so it is made in English. The window is exactly the touch area,
// x from 0 to w and y from 0 to h, so that scroll offset 0 shows row 1 at the top and nothing of
// the rows past h; the room around it for the focused tile follows its tiles (setPageLayout).
scrollCellLayout::scrollCellLayout(engine::Group& parent, double w, double h) : cellLayout(parent, "EN"), width_(w), height_(h) {
  touchArea = view->add<engine::Rect>(w, h);
  touchArea->setName("touchArea");
  touchArea->setAnchor(0, 0);
  touchArea->setAlpha(kTouchAreaAlpha);
  dragTouch_ = touchArea->setTouchListener([this](const engine::TouchEvent& event) { return touchEventListener(event); });
  window_ = std::make_unique<widgets::ScrollWindow>(*view, engine::Bounds{0, 0, w, h}, widgets::WindowReach{}, "scrollView");
  scrollView = &window_->content();
}

std::unique_ptr<LayoutTile> scrollCellLayout::createButton(double cellsWidth, double cellsHeight) {
  return std::make_unique<LayoutTile>(*scrollView, cellsWidth, cellsHeight);
}

void scrollCellLayout::setPageLayout(const std::vector<model::CellRect>& cells) {
  clearButtons();
  for (const model::CellRect& cell : cells) {
    if (cell.left < 1 || cell.top < 1 || cell.right < cell.left || cell.bottom < cell.top) continue;
    widenBounds(cell);
    std::unique_ptr<LayoutTile> tile = createButton(cell.right - cell.left + 1, cell.bottom - cell.top + 1);
    placeButton(*tile, cell);
    attachTouch(*tile);
    buttons.push_back(std::move(tile));
  }
  hasButtons = !buttons.empty();
  if (focusedButton == nullptr && !buttons.empty()) focusedButton = buttons.front().get();
  setWindowReach(focusReach());
}

widgets::WindowReach scrollCellLayout::focusReach() const {
  double across = 0, down = 0;
  for (const auto& tile : buttons) {
    const engine::Size extent = tile->focusExtent();
    across = std::max(across, extent.width - (tile->right - tile->left + 1) * kCellWidth / 2);
    down = std::max(down, extent.height - (tile->bottom - tile->top + 1) * kCellHeight / 2);
  }
  across = std::ceil(across);
  down = std::ceil(down);
  return {across, down, across, down};
}

double scrollCellLayout::scrollTarget() const { return (visibleCellTop - 1) * -kCellHeight; }

void scrollCellLayout::updateScrollView() {
  updateScrollViewDone();
  transScroll = window_->scrollTo(scrollTarget(), kScrollTime, engine::Easing::easeOutExpo, [this] { updateScrollViewDone(); });
}

void scrollCellLayout::updateScrollViewDone() {
  transScroll.cancel();
  transScroll = {};
  window_->stop();
}

void scrollCellLayout::setButtonFocus(LayoutTile* tile) {
  if (tile == nullptr) tile = button(0);
  if (tile == nullptr) return;
  if (focusedButton != nullptr && focusedButton != tile) removeButtonFocus(focusedButton);
  focusedButton = tile;
  window_->raise(*tile->view);  // above the window's clip, and above every other tile
  const int limit = std::max(1, scrollCellLimit);
  visibleCellTop = (tile->top - 1) / limit * limit + 1;
  updateScrollView();
  tile->onFocus();
}

// The window follows the finger one to one; on release it turns by a block of rows when the
// drag went far enough, and snaps to the block of the tile that the search finds there.
bool scrollCellLayout::touchEventListener(const engine::TouchEvent& event) {
  switch (event.phase) {
    case engine::TouchPhase::began:
      touchStartY = touchY = event.y;
      tapTaken_ = false;
      break;
    case engine::TouchPhase::moved:
      if (touchY) {
        updateScrollViewDone();  // the finger holds the window now
        window_->setY(window_->y() + event.y - *touchY);
      } else {
        touchStartY = event.y;
      }
      touchY = event.y;
      break;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled: {
      if (!touchStartY) break;
      const double dragged = event.y - *touchStartY;
      touchStartY.reset();
      touchY.reset();
      // A tap on a tile has already focused it; the release is no drag to snap.
      if (tapTaken_) break;
      int top = visibleCellTop;
      std::optional<widgets::Direction> direction;
      if (dragged > kDragThreshold) {
        top -= kDragRows;
        direction = widgets::Direction::down;
      } else if (dragged < -kDragThreshold) {
        top += kDragRows;
        direction = widgets::Direction::up;
      }
      focusButtonByCellXY(1, std::max(1, top), direction);
      break;
    }
  }
  return false;
}

bool scrollCellLayout::isInWindow(double x, double y) const {
  const engine::Point local = view->worldTransform().inverse().apply({x, y});
  return local.x >= 0 && local.x <= width_ && local.y >= 0 && local.y <= height_;
}

// A tile never claims a touch: the touch area beneath sees the same touch and drags the window.
void scrollCellLayout::onButtonTouch(LayoutTile& tile, const engine::TouchEvent& event) {
  switch (event.phase) {
    case engine::TouchPhase::began:
      tile.touchX = event.x;
      tile.touchY = event.y;
      tapTaken_ = false;
      break;
    case engine::TouchPhase::moved: reportTouch(event); break;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled:
      if (!tapTaken_ && beganOn(tile, event) && isOnPoster(tile, event) && isInWindow(event.x, event.y) &&
          std::abs(event.x - tile.touchX) < widgets::kTapSlop && std::abs(event.y - tile.touchY) < widgets::kTapSlop) {
        tapTaken_ = true;
        setButtonFocus(&tile);
        clickButton();
      }
      reportTouch(event);
      break;
  }
}

}  // namespace pages
