#pragma once
// The game manager's grid: every game the host manages, as poster tiles in four columns, each
// with a corner label naming the game's state and, while it downloads or unzips, a progress bar.
// It is a paged grid (24 tiles recycled over display pages of two rows of four, the whole list
// in one reply) that also keeps each game's state, so that download status records can keep the
// tiles current between two lists.
//
// Enter on a tile reports "onClick" with the record {type "loadGameOption", appId, appState};
// the screen above turns it into the options menu. Events leave on the channel "cellLayout".
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grids/paged_grid_panel.h"
#include "model/game_detail.h"

namespace widgets {
class progressBar;
}

namespace games {

class gameManagementPanel : public grids::PagedGridPanel {
 public:
  static constexpr double kBarX = 0, kBarY = 40;  // the bar's place on its tile, from the tile's centre
  // The corner label's size on a tile: the screen draws the grid smaller, and the label stays at
  // least 20 px on the canvas.
  static constexpr double kCornerTextSize = 23;
  // A focused tile grows until its sides come this close to its neighbours across; its poster is
  // wider than tall, so the rows above and below stay clearer still. Nothing of a neighbour (its
  // corner label, its caption) is covered by the focused tile, only touched by its glow.
  static constexpr double kFocusClearance = 4;
  static constexpr const char* kClickType = "loadGameOption";
  // Places beyond this are not a game's place in one list: such a game takes its place in the list.
  static constexpr int kMaxPosition = 10000;

  // Builds the grid with its 24 tiles inside parent; lang "CHN" gives the Chinese state labels.
  gameManagementPanel(engine::Group& parent, std::string_view lang);
  ~gameManagementPanel() override;

  // The corner label of a state code; empty for codes without one.
  static std::string_view stateLabel(int code, std::string_view lang);

  // Replaces the whole list with the games of one reply and fills the window.
  void setResult(const model::GameList& list);
  void showGames(const model::GameList& list) override { setResult(list); }
  // Applies a status record to the game it names: its state, and its progress bar while the game
  // is on a tile. Records of games not listed change nothing; a field that does not read is left
  // out while the rest applies.
  void updateDownloadState(const model::DownloadStatus& record);
  // Shows the label and the bar of a state code on tile `tile` (1 .. 24).
  void setButtonState(int tile, int code);
  // Fills the window. After a new list the focus stays on its game wherever the list now places
  // it; when that game is gone and its tile lost its game too, the focus moves to the last game.
  void updatePage() override;
  // Vertical steps that leave the grid report "focusLost" "up"; the rest as the family's fixed edges.
  void moveToButton(pages::LayoutTile* tile, widgets::Direction direction) override;
  // Reports the focused tile's click record.
  void clickButton() override;

  // What the grid keeps of each game beyond what its tile shows.
  struct Managed {
    int appState = 0;
    double progress = 0;  // from the list; status records do not change it
  };
  const std::map<int, Managed>& managed() const { return managed_; }
  // The state tile `tile` offers to the options menu, and its bar.
  int tileState(int tile) const;
  widgets::progressBar* bar(int tile) const;

 protected:
  void fillTile(int item) override;

 private:
  void showState(int tile, int code);
  // Shows a downloading tile while its game's state stays as it was.
  void showDownloading(int tile);
  // Gives the focus to the tile of item `item`, bringing it into the window.
  void focusItem(int item);
  // The item that shows the game, if it is listed.
  std::optional<int> itemOf(const std::string& appId) const;

  std::string lang_;
  std::map<int, Managed> managed_;  // by item number, alongside buttonInfo
  std::vector<std::unique_ptr<widgets::progressBar>> bars_;  // by tile number - 1
  std::vector<int> tileStates_;                              // by tile number - 1
  bool refocusing_ = false;
  std::optional<std::string> followed_;  // the focused game while a new list fills the window
};

}  // namespace games
