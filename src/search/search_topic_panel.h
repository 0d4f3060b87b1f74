#pragma once
// The search topics: curated collections of games the host sends, shown beneath the input line
// as a small grid of text buttons. The arrow keys move between them (wrapping from the bottom
// row to the top), a focused button grows and its caption scrolls when it is too wide, and enter
// or a tap on a search topic reports "requestTopic" for the owner to open the topic's games.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "model/search_topic.h"
#include "widgets/focus_component.h"

namespace search {

namespace events {
inline constexpr engine::EventName requestTopic{"requestTopic"};  // a record with `structId` and `topicName`
}  // namespace events

// One topic button.
struct TopicButton {
  engine::Owned<engine::Group> view;      // centred on the button
  engine::Rect* posterBorder = nullptr;   // the faint fill
  engine::Rect* posterBorder2 = nullptr;  // the dark red fill, faded in while focused
  engine::Container* capContainer = nullptr;
  engine::Text* caption = nullptr;
  std::string onClick;  // "search" for a search topic
  std::string structId;
  std::string topicName;
  int left = 0, top = 0, right = 0, bottom = 0;
  double halfW = 0, halfH = 0;
  double zoomInX = 1.2, zoomInY = 1.2, zoomOutX = 1, zoomOutY = 1;
  double touchX = 0, touchY = 0;
  bool isNeedLoop = false;  // the caption is too wide and scrolls while focused
  engine::TweenHandle marquee;  // the running leg of the caption's scroll
  engine::Subscription touchSubscription;

  bool covers(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

class searchTopicPanel : public widgets::FocusComponent {
 public:
  static constexpr engine::EventName kChannel{"searchTopicPanel"};
  static constexpr double kCellWidth = 190, kCellHeight = 100;
  static constexpr double kStripHeight = 67;
  static constexpr double kFontSize = 32;
  static constexpr double kMarqueeMsPerPx = 20;  // 50 px per second
  static constexpr engine::Millis kZoomTime = 300, kFadeTime = 290;

  // Makes the empty list inside parent, its origin at the grid's top-left corner.
  explicit searchTopicPanel(engine::Group& parent);
  ~searchTopicPanel() override;

  // Builds the buttons of the topic list; a later list replaces the buttons of an earlier one.
  // Topics without a usable cell rectangle are left out.
  void setButtons(const std::vector<model::TopicDesc>& list);
  // Focuses the first button covering cell (x, y); nothing happens when none covers it.
  void focusButtonByCellXY(int x, int y);
  // One arrow step from button; up, left and right leave the list at its edges, down wraps.
  void moveToButton(TopicButton* button, widgets::Direction direction);
  void setButtonFocus(TopicButton* button);
  void removeButtonFocus(TopicButton* button);
  // Reports "requestTopic" for the remembered button when it is a search topic.
  void clickButton();

  void onKeyEvent(const widgets::KeyEvent& event) override;
  void onFocus(std::optional<widgets::Direction> direction = std::nullopt) override;
  void lostFocus() override;

  std::vector<std::unique_ptr<TopicButton>> buttons;  // in list order
  TopicButton* focusedButton = nullptr;
  bool hasButtons = false;
  int cellsTop = 0, cellsBottom = 0, cellsLeft = 0, cellsRight = 0;  // bounding box of the cells

 private:
  void makeButton(const model::TopicDesc& topic, const model::CellRect& cell);
  void buttonFocused(TopicButton& button);
  void buttonUnfocused(TopicButton& button);
  void loopCaption(TopicButton& button);
  void stopLoopCaption(TopicButton& button);
  void onButtonTouch(TopicButton& button, const engine::TouchEvent& event);
  TopicButton* buttonWithView(const engine::DisplayObject* object) const;
};

}  // namespace search
