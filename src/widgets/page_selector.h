#pragma once
// The tab strip of the main screen: six tabs, one per page of the page flipper. The current tab
// stays highlighted while the focus is elsewhere, so the user sees which page is shown; while the
// strip has the focus a white line under the red backdrop marks it, and every tab that becomes
// current (or is set current again) is reported as "flipPage", on the channel "pageSelector".
#include <array>
#include <optional>
#include <string>

#include "widgets/selector_strip.h"

namespace widgets {

class pageSelector : public SelectorStrip {
 public:
  static constexpr engine::EventName kChannel{"pageSelector"};
  static constexpr engine::EventName kFlipPage{"flipPage"};  // a tab id: show that page
  static constexpr int kTabCount = 6;
  static constexpr std::array<double, kTabCount> kTabX{106, 346, 624, 919, 1214, 1491};
  static constexpr double kTabWidth = 240, kTabHeight = 60;
  static constexpr int kRedFrame = 13;
  static constexpr double kRedWidth = 296, kRedHeight = 106;
  static constexpr double kLineWidth = 186, kLineHeight = 2, kLineY = 33;
  static constexpr engine::Millis kSlideTime = 200;

  // Makes the empty strip; suffix is the language variant of the sheet ("_eng" or "_chs").
  pageSelector(engine::Group& parent, const std::string& suffix);

  // Builds the six tabs, ids 1 to 6 (search, my games, recommended, TV remote, gamepad, top list).
  void setButtons();
  // Shows or hides the red backdrop under the current tab.
  void showRed();
  void hideRed();

  // Takes the focus: the current tab is set again (so "flipPage" is reported) and the line shown.
  void onFocus(std::optional<Direction> direction = std::nullopt) override;
  // Gives it up: the current tab stays highlighted, the line is hidden.
  void lostFocus() override;
  // While focused: left / right move with wrap-around, up / down report "focusLost".
  void onKeyEvent(const KeyEvent& event) override;

  std::string sheetFile;  // "pageselector_eng.png" or "pageselector_chs.png"
  engine::Image* redBackdrop = nullptr;
  engine::Rect* focusLine = nullptr;

 private:
  void currentButtonSet(int id) override;
};

}  // namespace widgets
