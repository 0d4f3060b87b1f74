#include "catalogue/category_selector.h"

#include "engine/log.h"
#include "engine/sheets.h"
#include "engine/stage.h"

namespace catalogue {

namespace {

constexpr double kCaptionX = categorySelector::kBarWidth / 2;  // captions stand centred on the bar
constexpr double kRankingW = 160, kRankingH = 40;
constexpr double kFlagW = 45, kFlagH = 37, kFlagX = 34;
constexpr double kLineW = 186, kLineH = 2, kLineDrop = 33;
constexpr double kNameSize = 40;
constexpr double kTouchAlpha = 0.01;
// The window the entries scroll in: the bar's width and a little more for its glow, from half a
// bar above the first entry to half a bar below the last place shown, so that no sliver of the
// entries beyond (a pitch away) shows.
constexpr double kClipSide = 20, kClipTop = categorySelector::kBarHeight / 2;

}  // namespace

std::string categorySelector::sheetFile(std::string_view lang) {
  return engine::sheetFileName(kSheet, lang == "CHN" ? "_chs" : "_eng");
}

categorySelector::categorySelector(engine::Group& parent, std::string_view lang) : sheet_(sheetFile(lang)) {
  channel = kChannel;
  tag = "categorySelector";
  view = parent.add<engine::Group>();
  view->setName("categorySelector");

  // The window starts 20 px left of and 60 px above the view's origin, and the content inside is
  // shifted back by the same amounts. An entry at y 0 therefore still stands at the view's y 0,
  // and the window is 336 by 720 px.
  auto* clip = view->add<engine::Container>(kBarWidth + 2 * kClipSide, kVisibleBottom + 2 * kClipTop);
  clip->setName("window");
  clip->setAnchor(0, 0);
  clip->setPosition(-kClipSide, -kClipTop);
  content = clip->add<engine::Group>();
  content->setPosition(kClipSide, kClipTop);

  highlight = content->add<engine::Group>();
  highlight->setName("highlight");
  highlight->add<engine::Image>(engine::ImageSource{engine::Folder::assets, sheet_, kHighlightBar}, kBarWidth, kBarHeight)
      ->setPosition(kCaptionX, 0);
  focusLine = highlight->add<engine::Rect>(kLineW, kLineH);
  focusLine->setName("focusLine");
  focusLine->setPosition(kCaptionX, kLineDrop);
  focusLine->setVisible(false);

  entries_ = content->add<engine::Group>();
  // The flag stays at the first entry's place whatever category stands there; it moves only when
  // the content scrolls.
  flag = content->add<engine::Image>(engine::ImageSource{engine::Folder::assets, sheet_, kFlag}, kFlagW, kFlagH);
  flag->setName("flag");
  flag->setPosition(kFlagX, entryY(1));
}

categorySelector::~categorySelector() = default;

void categorySelector::createButtons(const std::vector<model::CategoryInfo>& data) {
  removeButtons();
  for (const model::CategoryInfo& category : data) {
    if (buttons.size() == kMaxEntries) {
      engine::log::debug("categorySelector: categories past ", kMaxEntries, " left out");
      break;
    }
    auto entry = std::make_unique<Entry>();
    entry->structId = category.structId;
    entry->number = static_cast<int>(buttons.size()) + 1;
    entry->view = entries_->add<engine::Group>();
    entry->view->setPosition(0, entryY(entry->number));
    // The whole bar's width takes the touch, not just the caption's glyphs.
    auto* area = entry->view->add<engine::Rect>(kBarWidth, kEntryPitch);
    area->setPosition(kCaptionX, 0);
    area->setAlpha(kTouchAlpha);
    if (category.name == kRankingName) {
      entry->caption = entry->view->add<engine::Image>(engine::ImageSource{engine::Folder::assets, sheet_, kRankingCaption},
                                                       kRankingW, kRankingH);
    } else {
      entry->caption = entry->view->add<engine::Text>(category.name, engine::TextStyle{.fontSize = kNameSize});
    }
    entry->caption->setPosition(kCaptionX, 0);
    // The listener keeps the number, not a pointer to the entry, and looks the entry up in
    // `buttons` when a touch comes.
    const int number = entry->number;
    entry->touch = entry->view->setTouchListener([this, number](const engine::TouchEvent& event) { return onEntryTouch(number, event); });
    setMode(*entry, Mode::unselected);
    buttons.push_back(std::move(entry));
  }
  // A new list starts on its first entry; that is no change the user made.
  select(1, false);
}

void categorySelector::removeButtons() { buttons.clear(); }

void categorySelector::setMode(Entry& entry, Mode mode) {
  entry.mode = mode;
  entry.caption->setAlpha(mode == Mode::unselected ? kUnselectedAlpha : 1);
}

void categorySelector::setButtonFocusById(int id) { select(id, true); }

void categorySelector::select(int id, bool announce) {
  // Also covers an empty list and number 0, so a focus change before any entry exists does nothing
  // here.
  if (id < 1 || id > static_cast<int>(buttons.size())) return;
  bool changed = false;
  if (id != focusedButtonId && focusedButtonId != 0) {
    // After a shorter list replaced a longer one, the old number can lie past the end: with 5
    // selected and 3 new entries there is nothing to dim.
    if (focusedButtonId <= static_cast<int>(buttons.size())) setMode(*buttons[static_cast<size_t>(focusedButtonId - 1)], Mode::unselected);
    changed = true;
  }
  Entry& entry = *buttons[static_cast<size_t>(id - 1)];
  // Runs even when the entry is already selected, since `onFocus` and `lostFocus` call `select`
  // with the current number just to switch between focused and selected.
  setMode(entry, isOnFocus ? Mode::focused : Mode::selected);
  focusedButtonId = id;
  highlightTween_.cancel();
  // A bar standing at y 0, the first entry's place, jumps to its target; from any other place it
  // glides there.
  if (highlight->y() == 0) {
    highlight->setY(entryY(id));
  } else {
    highlightTween_ = highlight->tweenTo({{engine::TweenProperty::y, entryY(id)}},
                                         {.time = kHighlightTime, .easing = engine::Easing::easeOutExpo});
  }
  scrollTo(entryY(id));
  // Comes last, so a listener that asks `getCurrentCategory` already gets the new entry. The very
  // first selection counts as no change, because the number was 0 before it.
  if (changed && announce) report(events::changeCategory, entry.structId);
}

// A list longer than the window scrolls just enough to show the selected entry.
void categorySelector::scrollTo(double y) {
  // `shown` is where the entry stands in the window at the present offset. Entry 8 lies at 7 * 80
  // + 40 = 600 and just fits; entry 9 at 680 sets the offset to -80. Going back to entry 1 then
  // gives 0 - 80 = -80, which is above the window, so the offset returns to 0.
  const double shown = y + scrollOffset;
  if (shown > kVisibleBottom) {
    scrollOffset = kVisibleBottom - y;
  } else if (shown < 0) {
    scrollOffset = -y;
  } else {
    return;
  }
  scrollTween_ = content->tweenTo({{engine::TweenProperty::y, kClipTop + scrollOffset}},
                                  {.time = kHighlightTime, .easing = engine::Easing::easeOutExpo});
}

std::optional<std::string> categorySelector::getCurrentCategory() const {
  if (focusedButtonId < 1 || focusedButtonId > static_cast<int>(buttons.size())) return std::nullopt;
  return buttons[static_cast<size_t>(focusedButtonId - 1)]->structId;
}

void categorySelector::goUp() {
  const int count = static_cast<int>(buttons.size());
  if (count == 0) return;
  // With a single entry this selects the same number again, so nothing is reported.
  setButtonFocusById(focusedButtonId <= 1 ? count : focusedButtonId - 1);
}

void categorySelector::goDown() {
  const int count = static_cast<int>(buttons.size());
  if (count == 0) return;
  setButtonFocusById(focusedButtonId >= count ? 1 : focusedButtonId + 1);
}

void categorySelector::onFocus(std::optional<widgets::Direction>) {
  // Must be set before `select`, which reads it to choose the entry's mode.
  isOnFocus = true;
  focusLine->setVisible(true);
  select(focusedButtonId, false);
}

void categorySelector::lostFocus() {
  isOnFocus = false;
  focusLine->setVisible(false);
  select(focusedButtonId, false);
}

void categorySelector::onKeyEvent(const widgets::KeyEvent& event) {
  if (!isOnFocus || !event.value) return;
  switch (*event.value) {
    case widgets::Key::up: goUp(); break;
    case widgets::Key::down: goDown(); break;
    // Only asks for the focus to move; the selector stays focused until `lostFocus` is called.
    case widgets::Key::left: report(widgets::events::focusLost, "left"); break;
    case widgets::Key::right: report(widgets::events::focusLost, "right"); break;
    default: break;
  }
}

// The entry keeps the touch until it ends, so a finger sliding off does not reach the grid.
bool categorySelector::onEntryTouch(int number, const engine::TouchEvent& event) {
  if (event.phase == engine::TouchPhase::began) {
    if (number > static_cast<int>(buttons.size())) return false;
    view->stage().setTouchFocus(buttons[static_cast<size_t>(number - 1)]->view.get(), event.id);
    // The selection comes before the focus request, so a touch on another entry reports
    // "changeCategory" first and "focused" second.
    setButtonFocusById(number);
    report(widgets::events::focused);
  }
  return true;
}

}  // namespace catalogue
