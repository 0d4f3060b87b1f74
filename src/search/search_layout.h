#pragma once
// The search page, the first page of the main screen's page flipper. In topic mode it shows the
// input line with the search topics beneath it and two recommended games on the right; enter or a
// tap on the input line opens the on-screen keyboard (input mode), where typing sends one search
// 500 ms after the last key and the results page through in a grid on the right, or a message
// says that nothing was found or that the search failed. Back returns to topic mode.
//
// The page never talks to the host: it reports on its view under the channel "cellLayout" (the
// flipper passes its events on to the shell) and the host's replies come back as calls.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "model/game_entry.h"
#include "model/host_number.h"
#include "model/layout_cell.h"
#include "model/search_topic.h"
#include "widgets/page.h"

namespace pages {
class cellLayout;
}
namespace grids {
class PagedGridPanel;
}

namespace search {

class inputText;
class inputPanel;
class searchTopicPanel;

class searchLayout : public widgets::Page {
 public:
  static constexpr engine::Millis kSearchDelay = 500;
  static constexpr double kRightHalf = 864;  // where the right half starts: 8 grid columns
  static constexpr double kMessageFontSize = 30;
  // The highest server page of results taken (32 million games); a reply beyond is absurd.
  static constexpr int kMaxResultPage = 1'000'000;

  // Where the focus came from when it entered the recommended games.
  enum class From { inputText, searchTopicPanel };

  // Builds the page in topic mode inside parent; lang "CHN" selects the Chinese texts.
  searchLayout(engine::Group& parent, std::string_view lang);
  ~searchLayout() override;

  // From the right the second recommended game takes the focus, from the left the keyboard when
  // it is open, else the input line; otherwise every component keeps its own focus state.
  void onFocus(std::optional<widgets::Direction> from = std::nullopt) override;
  // Only the page's flag: the components keep theirs, so the page resumes where it was.
  void lostFocus() override;
  // The key goes to the first focused component: input line, keyboard, topics, results,
  // recommended games.
  void onKeyEvent(const widgets::KeyEvent& event) override;
  // Nothing: the page asks for its images when their data arrives.
  void loadImages() override {}

  // The host's replies.
  void setTopic(const std::vector<model::TopicDesc>& list);
  // The first two records become two 4 x 4 tiles side by side, whatever cells the host sent.
  void setRecommendGames(std::vector<model::CellDesc> list);
  // A page of results; ignored unless it is for the keyword last sent.
  void setSearchResult(const std::string& keyword, const std::optional<model::HostNumber>& page,
                       const model::GameList& results);
  // Nothing found: page 1 shows the message for the keyword; later pages are ignored.
  void noResult(const std::string& keyword, const std::optional<model::HostNumber>& page);
  // The search failed: the message says so, and the same keyword may be sent again.
  void networkFailure();
  // A poster for the recommended games ("randomGames") or the results ("searchResult").
  void updateButtonImage(std::string_view scene, int buttonId, const std::string& path);
  using widgets::Page::updateButtonImage;

  // Sends a search for the keyword and page (by default the input line's keyword and the last
  // page), unless it repeats the last one; a new keyword always starts at page 1.
  void searchGame(std::optional<std::string> key = std::nullopt, std::optional<int> page = std::nullopt);
  // Sends the search kSearchDelay ms from now, replacing one that is waiting.
  void delaySearchGame();
  // Empties the input line and the results.
  void clean();
  // Opens the keyboard (input mode).
  void topic2Input();
  // Closes the keyboard (topic mode), the input line focused and empty.
  void input2Topic();

  // Whether the keyboard is open.
  bool isInputMode() const;
  // The message on the right half, empty when none is shown.
  std::string messageText() const;

  std::unique_ptr<search::inputText> inputText;
  std::unique_ptr<search::searchTopicPanel> searchTopicPanel;
  std::unique_ptr<search::inputPanel> inputPanel;
  std::unique_ptr<pages::cellLayout> randomGamesPanel;
  std::unique_ptr<grids::PagedGridPanel> searchResultPanel;
  engine::Text* message = nullptr;

  std::string recentKeyword;  // the keyword of the last search sent
  int recentPage = 1;         // the page of the last search sent
  engine::Timer delayTimer;   // the search waiting to be sent
  From from = From::inputText;  // of the recommended games
  bool hasResult = false;       // the result grid holds results for the current keyword

 private:
  void onInputTextEvent(const engine::ComponentEvent& event);
  void onInputPanelEvent(const engine::ComponentEvent& event);
  void onTopicEvent(const engine::ComponentEvent& event);
  void onResultEvent(const engine::ComponentEvent& event);
  void onRandomGamesEvent(const engine::ComponentEvent& event);
  bool onInputTextTouch(const engine::TouchEvent& event);
  bool hasRandomGames() const;
  // The result grid gives up the focus and hides; the keyboard takes the focus.
  void dropResults();
  void showMessage(const std::string& text);
  void hideMessage();
  // Takes the focus from every component but `keep`.
  void takeFocusFromAllBut(const widgets::FocusComponent* keep);

  std::string noResultPrefix_, noResultSuffix_, networkFailure_;
  std::vector<engine::Subscription> subscriptions_;
};

}  // namespace search
