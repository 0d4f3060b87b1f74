#pragma once
// The page flipper: the main screen's pages side by side on one strip, one shown at a time.
// It slides between pages (longer slides for longer distances), hands keys to the current page,
// moves to the neighbour when the focus leaves a page sideways (wrapping around), follows
// swipes, and forwards its pages' other events under its own channel.
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "widgets/page.h"

namespace widgets {

class pageFlipper : public FocusComponent {
 public:
  static constexpr engine::EventName kChannel{"pageFlipper"};
  static constexpr int maxPage = 6;
  static constexpr double kPageWidth = 1920, kAreaHeight = 648, kPageInset = 96;
  static constexpr double kDragThreshold = 200, kSwipeThreshold = 320, kSlideMsPerPixel = 0.4;
  static constexpr engine::Millis kMaxSlide = 1000;

  explicit pageFlipper(engine::Group& parent);

  // Puts the page on the strip at position (1-based; a taken position is shifted up) and passes
  // on the events it reports under its own channel, whatever that channel's name.
  void addPage(Page& page, int position);
  // Shows page id at once, then makes it current.
  void setPageFocusById(int id, std::optional<Direction> direction = std::nullopt);
  // Slides to page id and makes it current at once, without waiting for the slide.
  void goToPageById(int id, std::optional<Direction> direction = std::nullopt);
  // Makes page id current: focus moves to it when the flipper has the focus; it loads its images.
  void focusPageById(int id, std::optional<Direction> direction = std::nullopt);
  void goLeft();
  void goRight();

  void onFocus(std::optional<Direction> direction = std::nullopt) override;
  void lostFocus() override;
  void onKeyEvent(const KeyEvent& event) override;

  int focusedPageId = -1;
  engine::Group* scrollView = nullptr;
  engine::Rect* touchArea = nullptr;
  const std::vector<Page*>& pages() const { return pages_; }
  Page* currentPage() const;

 private:
  static double stripXFor(int id) { return -kPageWidth * (id - 1); }
  void placePages();
  void onPageEvent(const engine::ComponentEvent& event);
  bool onTouch(const engine::TouchEvent& event);

  std::vector<Page*> pages_;
  std::vector<engine::Subscription> pageEvents_;  // the flipper's listeners on its pages' views
  engine::Subscription touch_;
  engine::TweenHandle slide_;
  double touchStartX_ = 0, lastTouchX_ = 0;
};

}  // namespace widgets
