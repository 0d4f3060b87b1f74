#pragma once
// The category selector: the vertical list of a platform's categories on the left of the category
// screen. One entry is selected at a time, under a highlight bar; the download ranking shows as an
// image caption with a flag beside it, the other categories by name. Up and down change the
// category at once (reported as "changeCategory"), left and right hand the focus back, and a
// touch on an entry selects it and asks for the focus ("focused"), on the channel
// "categorySelector". A list longer than its window scrolls to show the selected entry.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "model/catalogue.h"
#include "widgets/focus_component.h"

namespace catalogue {

namespace events {
inline constexpr engine::EventName changeCategory{"changeCategory"};  // the newly selected category id
}  // namespace events

class categorySelector : public widgets::FocusComponent {
 public:
  static constexpr engine::EventName kChannel{"categorySelector"};
  static constexpr const char* kSheet = "categorySelector";
  static constexpr const char* kRankingName = "downloadorder";
  // Frames of the sheet.
  static constexpr int kRankingCaption = 1, kHighlightBar = 3, kFlag = 4;
  static constexpr double kEntryPitch = 80, kFirstGap = 40;
  static constexpr double kBarWidth = 296, kBarHeight = 106;
  static constexpr engine::Millis kHighlightTime = 200;
  static constexpr double kUnselectedAlpha = 0.7;
  static constexpr size_t kMaxEntries = 64;
  static constexpr double kVisibleBottom = 600;  // entries further down scroll into view when selected

  // 0 not selected, 1 selected without the selector's focus, 2 selected with it.
  enum class Mode { unselected = 0, selected = 1, focused = 2 };

  struct Entry {
    std::string structId;
    engine::Owned<engine::Group> view;  // removed with the entry
    engine::DisplayObject* caption = nullptr;  // the ranking's image, or the category's name
    Mode mode = Mode::unselected;
    int number = 0;  // from 1
    engine::Subscription touch;
  };

  // The sheet's file in the language: "categorySelector_chs.png" for "CHN", else "_eng".
  static std::string sheetFile(std::string_view lang);
  // Where entry `number` (from 1) stands: the first apart from the rest.
  static double entryY(int number) { return number == 1 ? 0 : (number - 1) * kEntryPitch + kFirstGap; }

  categorySelector(engine::Group& parent, std::string_view lang);
  ~categorySelector() override;

  // One entry per category, in list order (at most kMaxEntries); entry 1 ends up selected
  // without a "changeCategory".
  void createButtons(const std::vector<model::CategoryInfo>& data);
  // Removes every entry; the selected number and the highlight's place stay.
  void removeButtons();
  // Selects entry `id` (from 1); a change of selection reports "changeCategory".
  void setButtonFocusById(int id);
  // The selected entry's category, none while there are no entries.
  std::optional<std::string> getCurrentCategory() const;
  // The previous or next entry, wrapping at both ends.
  void goUp();
  void goDown();

  void onFocus(std::optional<widgets::Direction> direction = std::nullopt) override;
  void lostFocus() override;
  // Up and down change the category, left and right report "focusLost"; only while focused.
  void onKeyEvent(const widgets::KeyEvent& event) override;

  std::vector<std::unique_ptr<Entry>> buttons;
  int focusedButtonId = 0;  // the selected entry; 0 before any entry existed
  engine::Group* highlight = nullptr;  // the bar and the focus line
  engine::Rect* focusLine = nullptr;
  engine::Image* flag = nullptr;
  engine::Group* content = nullptr;  // the entries, the highlight and the flag: what scrolls
  double scrollOffset = 0;           // how far the content is scrolled up (0 or less)

 private:
  // Selects an entry; `announce` reports a change of selection.
  void select(int id, bool announce);
  void setMode(Entry& entry, Mode mode);
  void scrollTo(double entryY);
  bool onEntryTouch(int number, const engine::TouchEvent& event);

  std::string sheet_;
  engine::Group* entries_ = nullptr;
  engine::TweenHandle highlightTween_, scrollTween_;
};

}  // namespace catalogue
