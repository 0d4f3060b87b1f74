#pragma once
// The platform list: an overlay screen of tiles, one per emulator platform, each with the
// platform's logo, its name, its number of games and the games added this week. The arrow keys
// move between the tiles and wrap at every edge; the list scrolls in blocks of four cell rows,
// by the focus or by a drag, inside a window of one block between the header and the footer.
// Enter or a tap opens the platform: the screen reports "loadCategories" on the channel
// "cellLayout" and the shell opens the category screen.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "model/catalogue.h"
#include "widgets/cell_button.h"
#include "widgets/pop_up_window.h"
#include "widgets/scroll_window.h"

namespace catalogue {

namespace events {
inline constexpr engine::EventName loadCategories{"loadCategories"};  // a record with `id` and `name`
}  // namespace events

// A platform's tile and what the list keeps about it.
struct PlatformTile {
  std::unique_ptr<widgets::cellButton> button;
  model::CellRect cell;
  std::string onClick;       // the platform id sent with "loadCategories"
  std::string platformName;  // the display name sent with it, kept apart from the caption
  engine::Image* logo = nullptr;  // none for a platform key without a logo
  engine::Text* gamesText = nullptr;
  engine::Text* weeklyText = nullptr;
  double touchX = 0, touchY = 0;  // where the last touch on the tile began
  engine::Subscription touch;

  bool covers(int x, int y) const { return x >= cell.left && x <= cell.right && y >= cell.top && y <= cell.bottom; }
};

class emuPanel2 : public widgets::popUpWindow {
 public:
  static constexpr engine::EventName kChannel{"cellLayout"};
  static constexpr const char* kLogoSheet = "emuicons.png";
  static constexpr const char* kBackground = "background2.png";
  static constexpr double kScrollX = 96, kScrollY = 225;  // the scroll group's home
  static constexpr int kBlockRows = 4;                      // the list scrolls by blocks of this many rows
  static constexpr engine::Millis kScrollTime = 500;
  static constexpr double kDragThreshold = 80;
  static constexpr int kColumns = 16;
  static constexpr int kMaxRows = 256;        // cell rows a platform may stand on
  static constexpr size_t kMaxPlatforms = 256;
  static constexpr double kFocusGrowth = 48;  // a focused tile grows by this many px in width
  static constexpr double kTextInset = 5;     // the count lines' right ends inside the tile
  static constexpr double kWeeklyDrop = 45;   // the weekly line's top below the tile's top
  static constexpr double kLogoGap = 6;       // between the logo and the texts above and below it

  // The texts of the tiles in one language.
  struct LangStrings {
    const char* gamesSuffix;     // after the number of games
    const char* weeklyPrefix;    // before the number of new games
    const char* weeklySuffix;    // after it
  };

  // The logo frame of "emuicons.png" of a platform key, if the key has a logo.
  static std::optional<int> logoFrame(std::string_view platformId);
  // The number of new games as the weekly line counts it: a whole number of digits alone, else 0.
  static unsigned long long newGamesCount(std::string_view newGames);
  // The weekly line of a count in the language; empty for none.
  std::string weeklyLine(unsigned long long count) const;

  // Builds the screen inside parent, hidden content and no tiles; lang "CHN" gives Chinese texts.
  emuPanel2(engine::Group& parent, std::string_view lang);
  ~emuPanel2() override;

  // One tile per platform, in list order, then the tile covering cell (1, 1) takes the focus (the
  // first tile when none covers it).
  // Platforms without a usable cell rectangle are left out; an earlier list is replaced.
  void createBasicButtons(const std::vector<model::PlatformDesc>& desc);
  // Removes every tile and forgets the list and the focused tile.
  void removeAllButtons();

  // The first tile covering cell (x, y) after wrapping at the edges, searching on by the
  // direction when none covers it; a found tile takes the focus. None: the focus is unchanged.
  PlatformTile* focusButtonByCellXY(int x, int y, std::optional<widgets::Direction> direction = std::nullopt);
  // Gives a tile the highlight (the first tile when none is given) and scrolls its block to the top.
  void setButtonFocus(PlatformTile* tile);
  // One arrow step from the focused tile; every edge wraps.
  void moveToButton(widgets::Direction direction);
  // Reports "loadCategories" for the focused tile, once the screen is ready.
  void clickButton();

  // Arrows move and enter opens while the screen has the focus; back reports "back" in any mode.
  void onKeyEvent(const widgets::KeyEvent& event) override;
  // Reports "back" with the value "emuPanel".
  void dealWithBack() override;

  const LangStrings& langString;
  std::vector<std::unique_ptr<PlatformTile>> buttons;  // in list order
  PlatformTile* focusedButton = nullptr;
  int cellsTop = 0, cellsBottom = 0, cellsLeft = 0, cellsRight = 0;  // extremes of the tiles' cells
  int visibleCellTop = 1, visibleCellBottom = kBlockRows;
  engine::Group* scrollGroup = nullptr;  // the tiles but the focused one; its y is the scroll position
  engine::Rect* touchArea = nullptr;
  engine::TweenHandle transScroll;
  std::optional<double> touchStartY, touchY;  // the current drag's start and last y

 private:
  void buildTile(const model::PlatformDesc& platform, const model::CellRect& cell);
  bool onTileTouch(PlatformTile& tile, const engine::TouchEvent& event);
  bool onDrag(const engine::TouchEvent& event);
  PlatformTile* tileWithView(const engine::DisplayObject* object) const;
  // Tweens the scroll group to the block that starts at visibleCellTop.
  void scrollToVisibleTop();

  // The logo's box: its size as the platform list draws it, fitted between the count lines above
  // and the title bar below, centred there.
  void placeLogo(PlatformTile& tile, double logoW, double logoH);
  // The room the focused tile needs around the window: the most any tile reaches past its cells.
  widgets::WindowReach focusReach() const;

  bool tapTaken_ = false;  // a tile took the tap of the current touch
  std::unique_ptr<widgets::ScrollWindow> window_;
  engine::Subscription backgroundTouch_, dragTouch_;
};

}  // namespace catalogue
