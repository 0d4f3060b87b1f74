#pragma once
// The game manager: the full-screen list of every game the host manages on the box, installed,
// to update, waiting, downloading, paused, unzipping, downloaded or installing. It is an overlay
// window over the main screen with its own quiet background, the grid of games and a notice
// when there is nothing to manage. Choosing a game reports "showGameOptions"; the shell opens
// the options menu for it. Events leave on the channel "gameManager".
#include <memory>
#include <string>
#include <string_view>

#include "model/game_detail.h"
#include "model/game_entry.h"
#include "widgets/pop_up_window.h"

namespace games {

class gameManagementPanel;

namespace events {
inline constexpr engine::EventName showGameOptions{"showGameOptions"};  // a record with `appId` and `appState`
}  // namespace events

class gameManager : public widgets::popUpWindow {
 public:
  static constexpr engine::EventName kChannel{"gameManager"};
  static constexpr const char* kBackground = "background2.png";
  // The grid, drawn at 0.88 so that its three rows of tiles stand whole between the header and
  // the footer's key hints, centred across the canvas.
  static constexpr double kGridScale = 0.88;
  static constexpr double kGridX = 200, kGridY = 130;
  static constexpr double kNoticeX = 960, kNoticeY = 540, kNoticeSize = 36;

  // Builds the screen inside parent, the notice shown and the grid hidden; lang "CHN" gives
  // Chinese texts.
  gameManager(engine::Group& parent, std::string_view lang);
  ~gameManager() override;

  // A list with games shows them and asks for their posters; an empty one shows the notice.
  void setResult(const model::GameList& list);
  // A status record, for the grid to keep its tiles current.
  void updateDownload(const model::DownloadStatus& record);
  // An arrived poster, for tile `tile` of the grid.
  void updateButtonImage(int tile, const std::string& path);
  void loadImages();

  // The grid takes the focus on its remembered tile.
  void onFocus(std::optional<widgets::Direction> direction = std::nullopt) override;
  void lostFocus() override;
  // Back returns the grid to its first tile and reports "back"; enter chooses a game, or closes
  // the screen when there is none; arrows move in the grid.
  void onKeyEvent(const widgets::KeyEvent& event) override;
  void dealWithBack() override;

  bool hasData = false;      // the last list held at least one game
  std::string langString;    // the notice text
  engine::Text* noGameNotice = nullptr;
  gameManagementPanel& grid() const { return *grid_; }

 private:
  void onGridEvent(const engine::ComponentEvent& event);

  std::unique_ptr<gameManagementPanel> grid_;
  engine::Subscription backgroundTouch_, gridEvents_;
};

}  // namespace games
