// The category selector: its sheet in each language, the entries' captions, modes and places,
// the highlight's moves, the wrapping keys, and touches that select and ask for the focus.
#include "catalogue/category_selector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/keys.h"
#include "support/stage_fixture.h"
#include "widgets/shown_area.h"

namespace {

using catalogue::categorySelector;
using Mode = categorySelector::Mode;

// The selector numbers these from 1, so entry 3 is id "14" at index 2 of `buttons`. The first
// entry's name is not drawn: its caption is a frame of the language's sheet, while the others show
// their names as text.
const std::vector<model::CategoryInfo> kCategories = {{"113", "downloadorder"}, {"12", "Puzzle"}, {"14", "Racing"}, {"15", "Sports"}};

class CategorySelectorTest : public testing_support::StageTest {
 protected:
  // Leaves the selector without entries, so a test that calls this again must call createButtons
  // itself. The view's place (100, 300) is the offset that the touch and world coordinates below
  // add. The subscription is renewed because the earlier one listened to the replaced selector's
  // view.
  void make(const std::string& lang) {
    selector = std::make_unique<categorySelector>(root(), lang);
    selector->view->setPosition(100, 300);
    listening = selector->view->addEventListener(categorySelector::kChannel, [this](const engine::ComponentEvent& e) {
      // An event without a value is recorded as its type alone, with no space behind it:
      // "focused", but "changeCategory 12".
      events.push_back(e.evtType + (e.value.isNull() ? "" : " " + e.value.toText()));
    });
  }
  void SetUp() override {
    make("EN");
    selector->createButtons(kCategories);
  }
  std::vector<Mode> modes() const {
    std::vector<Mode> out;
    for (const auto& entry : selector->buttons) out.push_back(entry->mode);
    return out;
  }
  void press(const std::string& name) { selector->onKeyEvent(testing_support::key(name)); }

  std::unique_ptr<categorySelector> selector;
  std::vector<std::string> events;
  engine::Subscription listening;
};

TEST_F(CategorySelectorTest, TheRankingIsTheSheetsCaptionInEachLanguageAndTheOthersTheirNames) {
  for (const auto& [lang, file] : {std::pair{"EN", "categorySelector_eng.png"}, std::pair{"CHN", "categorySelector_chs.png"}}) {
    SCOPED_TRACE(lang);
    make(lang);
    selector->createButtons(kCategories);
    const auto* ranking = dynamic_cast<const engine::Image*>(selector->buttons[0]->caption);
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(ranking->source(), (engine::ImageSource{engine::Folder::assets, file, 1}));
    EXPECT_EQ(ranking->width(), 160);
    EXPECT_EQ(ranking->height(), 40);
    EXPECT_EQ(selector->flag->source(), (engine::ImageSource{engine::Folder::assets, file, 4}));
    const auto* name = dynamic_cast<const engine::Text*>(selector->buttons[1]->caption);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Puzzle");
    EXPECT_EQ(name->style().fontSize, 40);
  }
}

TEST_F(CategorySelectorTest, EntriesStandEightyApartTheFirstFortyFurtherFromTheRest) {
  // The step is 80, and the first gap has 40 more: 0 + 80 + 40 = 120, then 200 and 280.
  const double ys[] = {0, 120, 200, 280};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(selector->buttons[i]->view->y(), ys[i]);
  EXPECT_EQ(selector->flag->y(), 0);
}

TEST_F(CategorySelectorTest, ModesFollowTheSelectionAndTheSelectorsFocus) {
  EXPECT_EQ(selector->focusedButtonId, 1);
  EXPECT_EQ(modes(), (std::vector<Mode>{Mode::selected, Mode::unselected, Mode::unselected, Mode::unselected}));
  EXPECT_DOUBLE_EQ(selector->buttons[1]->caption->alpha(), 0.7);
  EXPECT_FALSE(selector->focusLine->isVisible());
  EXPECT_TRUE(events.empty());  // a new list is no change of the user's

  selector->onFocus();
  EXPECT_EQ(modes()[0], Mode::focused);
  EXPECT_TRUE(selector->focusLine->isVisible());
  press("down");
  EXPECT_EQ(modes(), (std::vector<Mode>{Mode::unselected, Mode::focused, Mode::unselected, Mode::unselected}));
  EXPECT_DOUBLE_EQ(selector->buttons[1]->caption->alpha(), 1);
  selector->lostFocus();
  EXPECT_EQ(modes()[1], Mode::selected);
  EXPECT_FALSE(selector->focusLine->isVisible());
  // Gaining and losing the focus change the modes but send nothing; the one event comes from the
  // key.
  EXPECT_EQ(events, (std::vector<std::string>{"changeCategory 12"}));
}

TEST_F(CategorySelectorTest, KeysWrapAtBothEndsAndLeftOrRightHandTheFocusBack) {
  press("down");
  EXPECT_TRUE(events.empty());  // without the focus, keys do nothing
  selector->onFocus();
  press("up");
  press("down");
  press("left");
  press("right");
  press("enter");
  // Up from entry 1 wraps to entry 4, id 15, and down from there wraps to entry 1, id 113. Right
  // still reports after left, so sending "focusLost" does not itself take the focus from the
  // selector. Enter adds no event.
  EXPECT_EQ(events, (std::vector<std::string>{"changeCategory 15", "changeCategory 113", "focusLost left", "focusLost right"}));
}

TEST_F(CategorySelectorTest, TheHighlightJumpsFromTheTopAndGlidesFromElsewhere) {
  selector->onFocus();
  press("down");
  EXPECT_EQ(selector->highlight->y(), 120);  // from y 0: at once
  press("down");
  EXPECT_EQ(selector->highlight->y(), 120);  // from elsewhere: a 200 ms tween
  advance(200);
  EXPECT_EQ(selector->highlight->y(), 200);

  // Removing the entries keeps the selection's number and the highlight's place.
  selector->removeButtons();
  EXPECT_EQ(selector->focusedButtonId, 3);
  EXPECT_EQ(selector->highlight->y(), 200);
  EXPECT_EQ(selector->getCurrentCategory(), std::nullopt);
  selector->goDown();
  // With no entries, neither a move nor a direct choice may change the number: 2 is refused and 3
  // stays.
  selector->setButtonFocusById(2);
  EXPECT_EQ(selector->focusedButtonId, 3);
}

TEST_F(CategorySelectorTest, ATouchSelectsItsEntryAsksForTheFocusAndKeepsTheTouch) {
  const double x = 100 + 148, y = 300 + 200;  // entry 3
  stage.touch(engine::TouchPhase::began, x, y);
  EXPECT_EQ(selector->getCurrentCategory(), "14");
  EXPECT_EQ(events, (std::vector<std::string>{"changeCategory 14", "focused"}));
  EXPECT_EQ(stage.touchFocus(), selector->buttons[2]->view.get());
  // The finger ends at 500 in the selector's own coordinates, below the last entry at 280, yet the
  // choice made when the touch began stands.
  stage.touch(engine::TouchPhase::moved, x, y + 300);
  stage.touch(engine::TouchPhase::ended, x, y + 300);
  EXPECT_EQ(stage.touchFocus(), nullptr);
  EXPECT_EQ(selector->getCurrentCategory(), "14");

  // The selected entry touched again changes nothing; it still asks for the focus.
  events.clear();
  stage.touch(engine::TouchPhase::began, x, y);
  stage.touch(engine::TouchPhase::ended, x, y);
  EXPECT_EQ(events, (std::vector<std::string>{"focused"}));
}

TEST_F(CategorySelectorTest, ALongListScrollsJustEnoughToShowTheSelectedEntry) {
  std::vector<model::CategoryInfo> many = {{"113", "downloadorder"}};
  for (int i = 1; i <= 13; ++i) many.push_back({std::to_string(100 + i), "Genre " + std::to_string(i)});
  selector->createButtons(many);
  selector->onFocus();
  for (int i = 0; i < 7; ++i) press("down");  // entry 8, at y 600: the last place shown
  EXPECT_EQ(selector->scrollOffset, 0);
  press("down");  // entry 9 at 680
  EXPECT_EQ(selector->scrollOffset, -80);
  advance(200);
  const engine::Point shown = selector->buttons[8]->view->worldTransform().apply({0, 0});
  EXPECT_DOUBLE_EQ(shown.y, 300 + 600);
  // The window shows entries 2 to 9 whole, and nothing of 1 and 10 beyond its edges.
  for (int number = 1; number <= 10; ++number) {
    const auto& caption = *selector->buttons[static_cast<size_t>(number - 1)]->caption;
    const bool inWindow = number >= 2 && number <= 9;
    EXPECT_TRUE(inWindow ? widgets_testing::isWhole(caption) : widgets_testing::isHidden(caption)) << "entry " << number;
  }
  press("up");  // entry 8 is in the window: nothing scrolls
  EXPECT_EQ(selector->scrollOffset, -80);
  press("up");
  press("up");
  press("up");
  press("up");
  press("up");
  press("up");
  press("up");  // entry 1 again
  EXPECT_EQ(selector->scrollOffset, 0);
  press("up");  // round to the last, 14, at y 1080
  EXPECT_EQ(selector->scrollOffset, 600 - 1080);
}

TEST_F(CategorySelectorTest, ANewListStartsOnItsFirstEntryWithoutAChange) {
  // Moves off the first entry so that the return to 1 can be seen; what this sends is dropped
  // before the new list comes.
  selector->setButtonFocusById(3);
  events.clear();
  selector->createButtons({{"7", "Arcade"}, {"8", "Cards"}});
  EXPECT_EQ(selector->focusedButtonId, 1);
  EXPECT_EQ(selector->getCurrentCategory(), "7");
  EXPECT_EQ(selector->buttons[0]->mode, Mode::selected);
  EXPECT_TRUE(events.empty());
}

}  // namespace
