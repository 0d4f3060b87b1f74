#pragma once
// The topic screen: the games of one editorial collection, under the topic's name, in the
// topic grid where a page of the main screen stands. It shows only the list of the topic it was
// last opened for, so a late reply for a topic the user has left changes nothing. It reports the
// grid's image requests and game openings, and the back key, on the channel "topicLayout".
#include <memory>
#include <optional>
#include <string>

#include "model/game_entry.h"
#include "widgets/pop_up_window.h"

namespace grids {
class PagedGridPanel;
}

namespace catalogue {

class topicLayout : public widgets::popUpWindow {
 public:
  static constexpr engine::EventName kChannel{"topicLayout"};
  static constexpr double kTitleWrap = 1024;

  // Builds the screen inside parent; it has no texts of its own, so no language.
  explicit topicLayout(engine::Group& parent);
  ~topicLayout() override;

  // The topic to show: its id and name; the grid goes back to its top and keeps the earlier
  // topic's games until the new list arrives.
  void setProperty(const std::string& id, const std::string& name);
  // The games of topic `id`; a list for any other topic is ignored.
  void setResult(const std::string& id, const model::GameList& data);
  // The grid's image requests and arrived images.
  void loadImages();
  void updateButtonImage(int buttonId, const std::string& path);

  // The grid takes the focus on its remembered tile.
  void onFocus(std::optional<widgets::Direction> direction = std::nullopt) override;
  void lostFocus() override;
  // Back reports "back"; every other key goes to the grid.
  void onKeyEvent(const widgets::KeyEvent& event) override;
  // Reports "back" without a value.
  void dealWithBack() override;

  std::optional<std::string> currentStructId;
  engine::Text* caption = nullptr;
  grids::PagedGridPanel* grid = nullptr;

 private:
  std::unique_ptr<grids::PagedGridPanel> grid_;
  engine::Subscription backgroundTouch_, gridEvents_;
};

}  // namespace catalogue
