#pragma once
// The category screen: one platform's games, category by category. The category selector on the
// left lists the categories, the category grid on the right shows the selected one's games in
// server pages of 32, and a title names the platform. The screen keeps every page it received
// for each category, so switching categories shows what is known at once; the grid then asks
// for the following page, which the screen reports as "requestCategory" on the channel
// "categoryLayout", together with the grid's image requests and game openings.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/catalogue.h"
#include "model/game_entry.h"
#include "widgets/pop_up_window.h"

namespace grids {
class PagedGridPanel;
}

namespace catalogue {

class categorySelector;

namespace events {
inline constexpr engine::EventName requestCategory{"requestCategory"};  // a record with `platformId`, `structId`, `page`
}  // namespace events

class categoryLayout : public widgets::popUpWindow {
 public:
  static constexpr engine::EventName kChannel{"categoryLayout"};
  static constexpr const char* kRankingId = "113";  // the download ranking's category id
  static constexpr const char* kRankingKey = "downloadorder";  // its name in game data and requests
  static constexpr const char* kRemotePlatform = "remote";
  static constexpr int kServerPageSize = 32;
  static constexpr size_t kMaxStoredGames = 100000;  // per category

  // The category id of a game data key ("downloadorder" is the ranking), and back.
  static std::string categoryOfKey(const std::string& key);
  static std::string keyOfCategory(const std::string& category);

  categoryLayout(engine::Group& parent, std::string_view lang);
  ~categoryLayout() override;

  // Selects the first entry, removes the entries, empties the grid and forgets every stored page.
  void reset();
  // The title.
  void setName(const std::string& name);
  // Replaces the categories (the first one selected); the grid shows the first category next.
  // A list equal to the one shown changes nothing, so a reply that repeats it keeps the selection.
  void setCategory(const std::vector<model::CategoryInfo>& data);
  // Stores one server page of each category of the map and shows the selected category's.
  void setGames(const std::map<std::string, model::GameList>& map, int page);
  // An image reply of scene "category", for the selected category only: painted at once while the
  // screen has the focus, else kept and painted when it has it again.
  void updateButtonImage(const std::string& structId, int buttonId, const std::string& path);

  // The grid takes the focus back on its remembered tile; the selector gives it up.
  void onFocus(std::optional<widgets::Direction> direction = std::nullopt) override;
  void lostFocus() override;
  // Back reports "back" from either part; other keys go to the part with the focus.
  void onKeyEvent(const widgets::KeyEvent& event) override;
  // Reports "back" with the value "categoryLayout".
  void dealWithBack() override;

  std::string platformId;  // "remote" for the TV remote games
  std::string prevPanel;   // "pageFlipper" or "emuPanel": where back returns to
  std::map<std::string, model::GameList> allGameInfo;  // category id -> the games received, in item order
  std::string platformName;
  categorySelector* selector = nullptr;
  grids::PagedGridPanel* categoryPanel = nullptr;
  engine::Text* title = nullptr;

 private:
  // The selector changed the category: the grid starts again with everything stored for it.
  void changeCategory(const std::string& category);
  // The grid wants server page `page` of the category shown.
  void askForPage(int page);
  // Reports "requestCategory" for a page of a category.
  void request(const std::string& category, int page);
  void onSelectorEvent(const engine::ComponentEvent& event);
  void onGridEvent(const engine::ComponentEvent& event);
  // Shows the download numbers on the ranking only.
  void showDownloadsFor(const std::string& category);
  // Paints the posters that arrived while the screen had no focus.
  void paintHeldImages();

  struct LastRequest {
    std::string platformId, category;
    int page = 0;
    engine::Millis at = 0;
    friend bool operator==(const LastRequest&, const LastRequest&) = default;
  };
  std::optional<LastRequest> lastRequest_;
  std::map<int, std::string> heldImages_;  // tile number -> poster file, arrived without the focus
  std::unique_ptr<categorySelector> selector_;
  std::unique_ptr<grids::PagedGridPanel> grid_;
  engine::Subscription backgroundTouch_, selectorEvents_, gridEvents_;
};

}  // namespace catalogue
