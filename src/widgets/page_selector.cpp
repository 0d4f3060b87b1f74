/*
 * Connects the shared strip to the main screen's paging. Whatever makes a tab current goes through
 * setButtonFocusById in the base class, which calls back currentButtonSet, and that reports the
 * page to show. Both the tab's look and the report depend on isOnFocus, so the focus handlers
 * change that flag before they set the tab again.
 */
#include "widgets/page_selector.h"

#include "engine/sheets.h"

namespace widgets {

pageSelector::pageSelector(engine::Group& parent, const std::string& suffix)
    : SelectorStrip(parent, kChannel,
                    {.slideTime = kSlideTime, .currentWithFocus = ButtonMode::focused,
                     .currentWithoutFocus = ButtonMode::selected}),
      sheetFile(engine::sheetFileName("pageselector", suffix)) {
  redBackdrop = highlight->add<engine::Image>(engine::ImageSource{engine::Folder::assets, sheetFile, kRedFrame},
                                              kRedWidth, kRedHeight);
  redBackdrop->setName("redBackdrop");
  focusLine = highlight->add<engine::Rect>(kLineWidth, kLineHeight);
  focusLine->setName("focusLine");
  focusLine->setY(kLineY);
  focusLine->setVisible(false);
}

void pageSelector::setButtons() {
  if (!buttons.empty()) return;  // built once
  for (int i = 0; i < kTabCount; ++i) {
    // Frames come in pairs per tab: normal, then highlighted.
    const engine::ImageSource normal{engine::Folder::assets, sheetFile, 2 * i + 1};
    // With i = 5 the pair is frames 11 and 12, just before kRedFrame at 13.
    const engine::ImageSource highlighted{engine::Folder::assets, sheetFile, 2 * i + 2};
    addButton(normal, highlighted, kTabWidth, kTabHeight, kTabX[static_cast<size_t>(i)], 0);
  }
}

void pageSelector::showRed() { redBackdrop->setVisible(true); }

void pageSelector::hideRed() { redBackdrop->setVisible(false); }

void pageSelector::onFocus(std::optional<Direction> direction) {
  (void)direction;
  isOnFocus = true;
  // While focusedButtonId is still 0 this call is ignored: the line shows, but no page is
  // reported.
  setButtonFocusById(focusedButtonId);
  focusLine->setVisible(true);
}

void pageSelector::lostFocus() {
  isOnFocus = false;
  setButtonFocusById(focusedButtonId);
  focusLine->setVisible(false);
}

void pageSelector::onKeyEvent(const KeyEvent& event) {
  if (!isOnFocus) return;
  if (event.value == Key::left) {
    goLeft();
  } else if (event.value == Key::right) {
    goRight();
  } else if (event.value == Key::up || event.value == Key::down) {
    report(events::focusLost, directionName(*directionOf(event)));
  }
}

// A touch on the unfocused strip reports no page here; that waits until onFocus sets the tab
// again.
void pageSelector::currentButtonSet(int id) {
  if (isOnFocus) report(kFlipPage, id);
}

}  // namespace widgets
