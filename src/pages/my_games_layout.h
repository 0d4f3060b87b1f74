#pragma once
// The my games page, the second page of the main screen: the games installed on the box as a
// grid of tiles, and beside it the "Game Manager" button whose status lines count the games
// downloading, paused, waiting to be installed and waiting for an update. Enter on a game starts
// it; enter on the button opens the game manager. With nothing installed a notice takes the
// grid's place. Every time the page takes the focus it asks for the installed games again.
//
// The grid is a paged grid (scrollPanel_3x6, tag "myGames"), a layer above this one: the page's
// owner makes it and the page drives it as the scrolling grid it is built on.
//
// Events leave on the channel "cellLayout", for the page flipper to pass on.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display.h"
#include "model/game_entry.h"
#include "model/host_number.h"
#include "widgets/page.h"

namespace widgets {
class staticButton;
}

namespace pages {

class scrollCellLayout;

class myGamesLayout : public widgets::Page {
 public:
  static constexpr const char* kManagerIcon = "managerIcon.png";
  static constexpr const char* kNoGameIcon = "noGameIcon.png";
  static constexpr double kIconSize = 256;
  static constexpr double kButtonCells = 4, kButtonX = 12 * 108 + 2 * 108, kButtonY = 2 * 162;
  static constexpr double kButtonIconY = -80, kButtonZoom = 1.1;
  static constexpr double kGridW = 12 * 108, kGridH = 4 * 162;  // the grid's area: the notice centres on it
  static constexpr double kNoticeSize = 36, kNoticeIconY = -110, kNoticeTextY = 110;

  // The page's texts in one language.
  struct Texts {
    const char* emptyNotice;
    const char* buttonCaption;
    const char* update;
    const char* install;
    const char* downloading;
    const char* paused;
  };
  static const Texts& textsFor(std::string_view lang);

  // The two parts that can hold the focus.
  enum class Part { grid, managerButton };

  // Makes the installed games grid inside the group it is given.
  using GridMaker = std::function<std::unique_ptr<scrollCellLayout>(engine::Group& parent)>;

  // Builds the page inside parent with the grid from makeGrid, hidden; lang "CHN" gives Chinese texts.
  myGamesLayout(engine::Group& parent, std::string_view lang, const GridMaker& makeGrid);
  ~myGamesLayout() override;

  // Installed games: a list with games replaces the grid's and shows it; an empty list shows the
  // notice and hides the grid (its old games stay behind it).
  void setResult(const model::GameList& data);
  // The button's status lines: downloading, paused, to install, to update, each only when its
  // count is a whole number above 0. A missing count, or one that is no whole number, counts 0.
  void setUpdateAndInstall(const std::optional<model::HostNumber>& toUpdate, const std::optional<model::HostNumber>& toInstall,
                           const std::optional<model::HostNumber>& paused, const std::optional<model::HostNumber>& downloading);

  // From the right the button takes the focus; otherwise the part that had it last, or the grid
  // from its top-left tile (the button while the grid is hidden). Asks for the installed games.
  void onFocus(std::optional<widgets::Direction> from = std::nullopt) override;
  // Remembers the focused part in recentFocus; both parts lose the focus.
  void lostFocus() override;
  void onKeyEvent(const widgets::KeyEvent& event) override;
  void loadImages() override;
  void updateButtonImage(int buttonId, const std::string& path) override;

  std::optional<Part> recentFocus;  // the part focused when the page last lost the focus
  const Texts& langString;

  scrollCellLayout& grid() const { return *grid_; }
  widgets::staticButton& managerButton() const { return *button_; }
  // The notice of an empty list, while it is shown.
  engine::Group* emptyNotice() const { return notice_.get(); }
  // The part that has the focus now, if any.
  std::optional<Part> focusedPart() const { return focused_; }

 private:
  bool gridShown() const;
  void focusPart(Part part, std::optional<widgets::Direction> from = std::nullopt);
  void onGridEvent(const engine::ComponentEvent& event);
  void onButtonKey(widgets::Key key);
  void openManager(bool withReport);
  bool onButtonTouch(const engine::TouchEvent& event);

  std::unique_ptr<scrollCellLayout> grid_;
  std::unique_ptr<widgets::staticButton> button_;
  engine::Owned<engine::Group> notice_;
  std::optional<Part> focused_;
  double touchX_ = 0, touchY_ = 0;
  bool touchHeld_ = false;
  engine::Subscription gridEvents_, buttonTouch_;
};

}  // namespace pages
