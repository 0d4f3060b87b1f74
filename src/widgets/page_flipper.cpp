/*
 * Lays pages side by side on a strip and shows one at a time by moving the strip, either at once
 * or with a tween. Keys go to the current page; when that page reports its focus lost to the left
 * or right, the flipper turns the page, and other page events pass upward under its own channel.
 * Touches drag the strip and settle it on a page when they end. Both ways of changing page finish
 * in focusPageById, which hands over the focus and asks for images. Page ids count from 1, while
 * pages_ is indexed from 0.
 */
#include "widgets/page_flipper.h"

#include <algorithm>
#include <cmath>

namespace widgets {

pageFlipper::pageFlipper(engine::Group& parent) {
  channel = kChannel;
  view = parent.add<engine::Group>();
  view->setName("pageFlipper");
  // Beneath the strip, so it only receives touches that no page object took.
  touchArea = view->add<engine::Rect>(kPageWidth, kAreaHeight);
  touchArea->setAnchor(0, 0);
  touchArea->setAlpha(0.01);
  touch_ = touchArea->setTouchListener([this](const engine::TouchEvent& e) { return onTouch(e); });
  scrollView = view->add<engine::Group>();
  scrollView->setName("scrollView");
}

// The flipper stores a bare pointer, so the page must outlive its use here. The page's channel has
// to be set beforehand, as the listener is registered on it.
void pageFlipper::addPage(Page& page, int position) {
  if (page.view == nullptr) return;
  scrollView->adopt(*page.view);
  pageEvents_.push_back(page.view->addEventListener(page.channel, [this](const engine::ComponentEvent& e) { onPageEvent(e); }));
  // Out-of-range positions are clamped: with two pages, 0 inserts at the front and 9 becomes 3,
  // index 2, the end. Inserting shifts later pages, hence the new placement of all of them.
  const auto index = static_cast<size_t>(std::clamp(position, 1, static_cast<int>(pages_.size()) + 1) - 1);
  pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(index), &page);
  placePages();
}

void pageFlipper::placePages() {
  for (size_t i = 0; i < pages_.size(); ++i) pages_[i]->view->setX(static_cast<double>(i) * kPageWidth + kPageInset);
}

Page* pageFlipper::currentPage() const {
  if (focusedPageId < 1 || focusedPageId > static_cast<int>(pages_.size())) return nullptr;
  return pages_[static_cast<size_t>(focusedPageId - 1)];
}

void pageFlipper::setPageFocusById(int id, std::optional<Direction> direction) {
  if (id < 1 || id > maxPage) return;
  // A slide still running would go on moving the strip away from the position set next.
  slide_.cancel();
  scrollView->setX(stripXFor(id));
  focusPageById(id, std::move(direction));
}

void pageFlipper::goToPageById(int id, std::optional<Direction> direction) {
  if (id < 1 || id > maxPage) return;
  slide_.cancel();
  const double target = stripXFor(id);
  const double distance = std::abs(target - scrollView->x());
  // The time grows with the distance left, so a strip already dragged part of the way settles
  // sooner; kMaxSlide caps it.
  const auto duration = std::min(kMaxSlide, static_cast<engine::Millis>(std::lround(distance * kSlideMsPerPixel)));
  slide_ = scrollView->tweenTo({{engine::TweenProperty::x, target}}, {.time = duration, .easing = engine::Easing::easeInOutCirc});
  focusPageById(id, std::move(direction));
}

void pageFlipper::focusPageById(int id, std::optional<Direction> direction) {
  if (id < 1 || id > maxPage || id > static_cast<int>(pages_.size())) return;
  Page* next = pages_[static_cast<size_t>(id - 1)];
  // Without the focus, only the current id changes and images are requested. The old page must be
  // released before focusedPageId is overwritten, since currentPage reads it.
  if (isOnFocus) {
    if (id != focusedPageId) {
      if (Page* old = currentPage()) old->lostFocus();
    }
    next->onFocus(direction);
  }
  focusedPageId = id;
  next->loadImages();
}

// Wraps from page 1 to maxPage. Moving left enters the new page from its right side, hence
// Direction::right.
void pageFlipper::goLeft() { goToPageById(focusedPageId <= 1 ? maxPage : focusedPageId - 1, Direction::right); }

void pageFlipper::goRight() { goToPageById(focusedPageId >= maxPage ? 1 : focusedPageId + 1, Direction::left); }

void pageFlipper::onFocus(std::optional<Direction> direction) {
  // Must be set before the call below, because focusPageById passes the focus on only while this
  // is true.
  isOnFocus = true;
  setPageFocusById(focusedPageId, std::move(direction));
}

void pageFlipper::lostFocus() {
  isOnFocus = false;
  if (Page* page = currentPage()) page->lostFocus();
}

void pageFlipper::onKeyEvent(const KeyEvent& event) {
  if (!isOnFocus) return;
  if (Page* page = currentPage()) page->onKeyEvent(event);
}

void pageFlipper::onPageEvent(const engine::ComponentEvent& event) {
  // Left and right are consumed as page turns, and updatePage follows the turn so that it carries
  // the new focusedPageId.
  if (event.is(events::focusLost)) {
    const auto side = directionNamed(event.value.asString());
    if (side == Direction::up) {
      report(events::focusLost, directionName(Direction::up));
    } else if (side == Direction::left) {
      goLeft();
      report(events::updatePage, focusedPageId);
    } else if (side == Direction::right) {
      goRight();
      report(events::updatePage, focusedPageId);
    }
    return;  // "down" leads nowhere
  }
  forward(event);
}

bool pageFlipper::onTouch(const engine::TouchEvent& event) {
  switch (event.phase) {
    case engine::TouchPhase::began:
      touchStartX_ = lastTouchX_ = event.x;
      report(events::focused);
      break;
    case engine::TouchPhase::moved: {
      const double step = event.x - lastTouchX_;
      if (std::abs(event.x - touchStartX_) > kDragThreshold) {
        // Past either end the strip follows at a fifth of the finger's movement: a 10 px step
        // moves it 2 px.
        const bool beyondEnds = scrollView->x() > 0 || scrollView->x() < stripXFor(maxPage);
        scrollView->setX(scrollView->x() + (beyondEnds ? step / 5 : step));
      }
      lastTouchX_ = event.x;
      break;
    }
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled: {
      int page = focusedPageId;
      if (event.x - touchStartX_ > kSwipeThreshold) page = focusedPageId - 1;
      if (touchStartX_ - event.x > kSwipeThreshold) page = focusedPageId + 1;
      // Swipes stop at the ends instead of wrapping as the arrow keys do. An unchanged page still
      // goes through goToPageById, which slides the dragged strip back into place.
      page = std::clamp(page, 1, maxPage);
      if (page != focusedPageId) report(events::updatePage, page);
      goToPageById(page);
      break;
    }
  }
  return false;  // the touch goes on to whatever lies beneath
}

}  // namespace widgets
