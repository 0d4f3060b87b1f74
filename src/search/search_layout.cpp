#include "search/search_layout.h"

#include "engine/log.h"
#include "engine/stage.h"
#include "engine/utf8.h"
#include "grids/paged_grid_panel.h"
#include "grids/panel_config.h"
#include "pages/cell_layout.h"
#include "search/input_panel.h"
#include "search/input_text.h"
#include "search/search_topic_panel.h"

namespace search {

using engine::ComponentEvent;
using engine::Value;
using widgets::Direction;
namespace wevents = widgets::events;

namespace {
constexpr double kInputX = 12, kInputY = 12;
constexpr double kTopicsX = 2, kTopicsY = 112;
constexpr double kKeyboardX = 2, kKeyboardY = 116;
constexpr double kCellWidth = 108, kCellHeight = 162;
constexpr model::CellRect kFirstGame{1, 1, 4, 4}, kSecondGame{5, 1, 8, 4};
// A keyword as the no-result message shows it: the host echoes what it was sent, at most the
// input line's 20 characters; anything longer is cut there, so the message stays one line.
std::string shownKeyword(std::string_view keyword) {
  size_t at = 0;
  for (size_t characters = 0; at < keyword.size() && characters < inputText::kMaxLength; ++characters) {
    const size_t length = engine::utf8SequenceLength(keyword, at);
    at += length == 0 ? 1 : length;
  }
  if (at >= keyword.size()) return std::string(keyword);
  return std::string(keyword.substr(0, at)) + "…";
}

}  // namespace

searchLayout::searchLayout(engine::Group& parent, std::string_view lang) {
  const bool chinese = lang == "CHN";
  noResultPrefix_ = chinese ? "没有符合\"" : "No game found with \"";
  noResultSuffix_ = chinese ? "\"的游戏。" : "\".";
  networkFailure_ = chinese ? "网络故障！无法搜索。" : "Network Failure! No search Result.";
  channel = widgets::kPageChannel;
  tag = "search";
  view = parent.add<engine::Group>();
  view->setName("searchLayout");

  randomGamesPanel = std::make_unique<pages::cellLayout>(*view, lang);
  randomGamesPanel->tag = "randomGames";
  randomGamesPanel->view->setName("randomGames");
  randomGamesPanel->view->setPosition(kRightHalf, 0);
  searchResultPanel = grids::searchResultPanel(*view, lang);
  searchResultPanel->view->setPosition(kRightHalf, 0);
  searchResultPanel->view->setVisible(false);
  message = view->add<engine::Text>("", engine::TextStyle{.fontSize = kMessageFontSize, .align = engine::TextAlign::center});
  message->setName("searchMessage");
  message->setPosition(kRightHalf + kCellWidth * 4, kCellHeight * 2);
  searchTopicPanel = std::make_unique<search::searchTopicPanel>(*view);
  searchTopicPanel->view->setPosition(kTopicsX, kTopicsY);
  inputPanel = std::make_unique<search::inputPanel>(*view, lang);
  inputPanel->view->setPosition(kKeyboardX, kKeyboardY);
  inputPanel->view->setVisible(false);
  inputText = std::make_unique<search::inputText>(*view, lang);
  inputText->view->setPosition(kInputX, kInputY);

  const auto listen = [this](widgets::FocusComponent& component, void (searchLayout::*handler)(const ComponentEvent&)) {
    subscriptions_.push_back(
        component.view->addEventListener(component.channel, [this, handler](const ComponentEvent& e) { (this->*handler)(e); }));
  };
  listen(*inputText, &searchLayout::onInputTextEvent);
  listen(*inputPanel, &searchLayout::onInputPanelEvent);
  listen(*searchTopicPanel, &searchLayout::onTopicEvent);
  listen(*searchResultPanel, &searchLayout::onResultEvent);
  listen(*randomGamesPanel, &searchLayout::onRandomGamesEvent);
  subscriptions_.push_back(inputText->view->setTouchListener([this](const engine::TouchEvent& e) { return onInputTextTouch(e); }));
}

searchLayout::~searchLayout() = default;

bool searchLayout::isInputMode() const { return inputPanel->view->isVisible(); }

std::string searchLayout::messageText() const { return message->isVisible() ? message->text() : std::string(); }

bool searchLayout::hasRandomGames() const { return !randomGamesPanel->buttons.empty(); }

// ---- focus and keys -----------------------------------------------------------------------------

void searchLayout::takeFocusFromAllBut(const widgets::FocusComponent* keep) {
  for (widgets::FocusComponent* component : std::initializer_list<widgets::FocusComponent*>{
           inputText.get(), inputPanel.get(), searchTopicPanel.get(), searchResultPanel.get(), randomGamesPanel.get()}) {
    if (component != keep && component->isOnFocus) component->lostFocus();
  }
}

// Entering from a side, the page starts afresh in the component on that side: one left focused
// from before would take the keys first.
void searchLayout::onFocus(std::optional<Direction> side) {
  isOnFocus = true;
  if (side == Direction::right) {
    if (!randomGamesPanel->view->isVisible()) return;
    if (!hasRandomGames()) {
      takeFocusFromAllBut(inputText.get());
      inputText->onFocus();
      return;
    }
    // The grid is marked focused without its onFocus, so that `from` stays as it was.
    takeFocusFromAllBut(randomGamesPanel.get());
    randomGamesPanel->focusButtonByCellXY(kSecondGame.right, 1, Direction::left);
    randomGamesPanel->isOnFocus = true;
  } else if (side == Direction::left) {
    widgets::FocusComponent& target = isInputMode() ? static_cast<widgets::FocusComponent&>(*inputPanel) : *inputText;
    takeFocusFromAllBut(&target);
    target.onFocus();
  }
}

void searchLayout::lostFocus() { isOnFocus = false; }

void searchLayout::onKeyEvent(const widgets::KeyEvent& event) {
  if (!isOnFocus) return;
  for (widgets::FocusComponent* component : std::initializer_list<widgets::FocusComponent*>{
           inputText.get(), inputPanel.get(), searchTopicPanel.get(), searchResultPanel.get(), randomGamesPanel.get()}) {
    if (component->isOnFocus) {
      component->onKeyEvent(event);
      return;
    }
  }
}

// ---- searching ----------------------------------------------------------------------------------

void searchLayout::searchGame(std::optional<std::string> key, std::optional<int> page) {
  std::string keyword = key ? std::move(*key) : inputText->getString();
  if (keyword.empty()) return;
  const int wanted = page.value_or(recentPage);
  if (keyword != recentKeyword) {
    // A new keyword always starts at page 1.
    recentKeyword = std::move(keyword);
    recentPage = 1;
    report(wevents::searchGame, Value::Record{{"key", recentKeyword}, {"page", 1}});
  } else if (wanted != recentPage) {
    recentPage = wanted;
    report(wevents::searchGame, Value::Record{{"key", recentKeyword}, {"page", wanted}});
  }
}

void searchLayout::delaySearchGame() {
  delayTimer = view->stage().scheduler().after(kSearchDelay, [this] { searchGame(); });
}

// The grid gives up its focus too: hidden and empty, it must not take the keyboard's "right".
void searchLayout::clean() {
  inputText->clean();
  searchResultPanel->reset();
  searchResultPanel->view->setVisible(false);
  hasResult = false;
  hideMessage();
  recentKeyword.clear();
  recentPage = 1;
}

void searchLayout::topic2Input() {
  inputText->lostFocus();
  inputPanel->view->setVisible(true);
  inputPanel->onFocus();
  searchResultPanel->lostFocus();
  hasResult = false;
  hideMessage();
  searchTopicPanel->view->setVisible(false);
  randomGamesPanel->view->setVisible(false);
  report(wevents::reportPage, "work");
  if (!isOnFocus) report(wevents::focused);
}

void searchLayout::input2Topic() {
  inputPanel->view->setVisible(false);
  searchResultPanel->view->setVisible(false);
  searchTopicPanel->view->setVisible(true);
  randomGamesPanel->view->setVisible(true);
  hideMessage();
  inputPanel->lostFocus();
  searchResultPanel->lostFocus();
  inputText->onFocus();
  inputText->clean();
  recentKeyword.clear();
  // The keyboard reopens on "A", remembered without a visible focus as when it was made.
  inputPanel->focusButtonByCellXY(1, 1);
  inputPanel->removeButtonFocus(inputPanel->focusedButton);
  report(wevents::reportPage, "main");
}

void searchLayout::showMessage(const std::string& text) {
  message->setText(text);
  message->setVisible(true);
}

void searchLayout::hideMessage() {
  message->setText("");
  message->setVisible(false);
}

// ---- the host's replies -------------------------------------------------------------------------

void searchLayout::setTopic(const std::vector<model::TopicDesc>& list) { searchTopicPanel->setButtons(list); }

void searchLayout::setRecommendGames(std::vector<model::CellDesc> list) {
  if (!list.empty()) list[0].cell = kFirstGame;
  if (list.size() > 1) list[1].cell = kSecondGame;
  randomGamesPanel->createBasicButtons(list);
  randomGamesPanel->loadImages();
}

// Replies count only while the keyboard is open: in topic mode nothing waits for them, and a late
// one would put the results or a message over the recommended games.
void searchLayout::setSearchResult(const std::string& keyword, const std::optional<model::HostNumber>& page,
                                   const model::GameList& results) {
  if (!isInputMode() || keyword.empty() || keyword != recentKeyword) {
    engine::log::debug("search results for a keyword no longer searched ignored");
    return;
  }
  const std::optional<int> number = model::wholeNumber(page);
  if (!number || *number < 1 || *number > kMaxResultPage) {
    engine::log::debug("search results without a usable page number ignored");
    return;
  }
  // Only the number 1 starts the grid afresh here; a "1" sent as text reaches it as it is, and the
  // grid starts over by itself when the keyword is new to it.
  if (!page->sentAsText && *number == 1) searchResultPanel->reset();
  const bool newKeyword = searchResultPanel->searchKey != keyword;
  searchResultPanel->setResult(keyword, number, results);
  // A new keyword's results start at their first tile, not at the one remembered from the last.
  if (newKeyword && !searchResultPanel->isOnFocus) searchResultPanel->toTop();
  searchResultPanel->view->setVisible(true);
  hideMessage();
  hasResult = true;
}

void searchLayout::dropResults() {
  searchResultPanel->view->setVisible(false);
  searchResultPanel->lostFocus();
  hasResult = false;
  inputPanel->onFocus();
}

void searchLayout::noResult(const std::string& keyword, const std::optional<model::HostNumber>& page) {
  if (!isInputMode() || model::wholeNumber(page) != 1) return;
  dropResults();
  if (keyword.empty()) {
    hideMessage();
  } else {
    showMessage(noResultPrefix_ + shownKeyword(keyword) + noResultSuffix_);
  }
}

void searchLayout::networkFailure() {
  if (!isInputMode()) return;
  dropResults();
  recentKeyword.clear();
  showMessage(networkFailure_);
}

void searchLayout::updateButtonImage(std::string_view scene, int buttonId, const std::string& path) {
  if (scene == randomGamesPanel->tag) {
    randomGamesPanel->updateButtonImage(buttonId, path);
  } else if (scene == searchResultPanel->tag) {
    searchResultPanel->updateButtonImage(buttonId, path);
  }
}

// ---- the components' events ---------------------------------------------------------------------

void searchLayout::onInputTextEvent(const ComponentEvent& event) {
  if (!event.is(wevents::focusLost)) return;
  const std::string& key = event.value.asString();
  if (key == "up" || key == "left") {
    report(wevents::focusLost, key);
    inputText->lostFocus();
  } else if (key == "down") {
    if (!searchTopicPanel->view->isVisible() || searchTopicPanel->buttons.empty()) return;
    searchTopicPanel->onFocus();
    searchTopicPanel->focusButtonByCellXY(1, 1);
    inputText->lostFocus();
  } else if (key == "right") {
    if (!hasRandomGames()) return;
    inputText->lostFocus();
    randomGamesPanel->onFocus(Direction::left);
    from = From::inputText;
  } else if (key == "enter") {
    topic2Input();
  }
}

void searchLayout::onInputPanelEvent(const ComponentEvent& event) {
  if (event.is(events::input)) {
    inputText->input(event.value.asString());
    delaySearchGame();
  } else if (event.is(events::delete_)) {
    const std::string remaining = inputText->deleteLast();
    delaySearchGame();
    if (remaining.empty()) clean();
  } else if (event.is(events::clean)) {
    clean();
  } else if (event.is(events::search)) {
    searchGame();
  } else if (event.is(wevents::back)) {
    input2Topic();
  } else if (event.is(wevents::focusLost)) {
    if (!hasResult) return;
    searchResultPanel->onFocus();
    inputPanel->lostFocus();
  }
}

void searchLayout::onTopicEvent(const ComponentEvent& event) {
  if (event.is(events::requestTopic)) {
    report(events::requestTopic, event.value);
    return;
  }
  if (!event.is(wevents::focusLost)) return;
  const std::string& side = event.value.asString();
  if (side == "up") {
    searchTopicPanel->lostFocus();
    inputText->onFocus();
  } else if (side == "right") {
    if (!hasRandomGames()) return;
    searchTopicPanel->lostFocus();
    randomGamesPanel->onFocus();
    from = From::searchTopicPanel;
  } else if (side == "left") {
    searchTopicPanel->lostFocus();
    report(wevents::focusLost, "left");
  }
}

void searchLayout::onResultEvent(const ComponentEvent& event) {
  if (event.is(wevents::focusLost)) {
    if (event.value.asString() != "left") return;
    searchResultPanel->lostFocus();
    inputPanel->onFocus();
  } else if (event.is(wevents::back)) {
    input2Topic();
  } else if (event.is(grids::events::search)) {
    // The grid asks for the page after those it holds. A request for a keyword no longer typed
    // (the grid still held the last keyword's results while it started over) is dropped: sent,
    // it would make that keyword current again.
    const std::string& key = event.value["key"].asString();
    if (key != recentKeyword) return;
    searchGame(key, event.value["page"].asInt(recentPage));
  } else if (event.is(wevents::javaLoadImage) || event.is(wevents::loadGameDetail)) {
    forward(event);
  }
}

void searchLayout::onRandomGamesEvent(const ComponentEvent& event) {
  if (event.is(wevents::focusLost)) {
    const std::string& side = event.value.asString();
    if (side == "left") {
      randomGamesPanel->lostFocus();
      if (from == From::searchTopicPanel) {
        searchTopicPanel->onFocus();
      } else {
        inputText->onFocus();
      }
    } else if (side == "right") {
      randomGamesPanel->lostFocus();
      report(wevents::focusLost, "right");
      inputText->lostFocus();
    } else if (side == "up") {
      randomGamesPanel->lostFocus();
      report(wevents::focusLost, "up");
    }
  } else if (event.is(wevents::javaLoadImage) || event.is(wevents::loadGameDetail)) {
    forward(event);
  }
}

// The line holds the touch from its start and opens the keyboard when it ends.
bool searchLayout::onInputTextTouch(const engine::TouchEvent& event) {
  engine::Stage& stage = view->stage();
  switch (event.phase) {
    case engine::TouchPhase::began: stage.setTouchFocus(inputText->view, event.id); break;
    case engine::TouchPhase::moved: break;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled:
      stage.setTouchFocus(nullptr, event.id);
      topic2Input();
      break;
  }
  return true;
}

}  // namespace search
