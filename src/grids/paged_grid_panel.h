#pragma once
// The paged grid panel: a list of games of any length shown as a grid of poster tiles that
// scrolls one display page at a time. It owns a fixed pool of tiles, three display pages' worth,
// and re-uses them as the focus moves down the list: item i is always shown by tile
// ((i - 1) mod N) + 1, and the pool is rearranged around the current page so that it always
// holds the pages before, at and after it. Where the host delivers the list in server pages of
// 32, the panel asks its owner for the next one when the window reaches the end of what it holds.
//
// One class serves every grid of this kind; the differences (pool shape, where records come from,
// tile contents, keys at the edges, reset) are the switches of its PanelConfig. Events leave on
// the panel's view under the channel "cellLayout".
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grids/panel_config.h"
#include "model/game_entry.h"
#include "pages/scroll_cell_layout.h"

namespace grids {

// One item of the list, as the panel shows it.
struct PanelItem {
  std::string icon;        // image address with the size query; empty when the game has none
  std::string caption;
  std::string platformId;
  std::string ctrl;
  std::string appId;
  std::string onClick;
  std::optional<std::string> downloads;  // the corner text, when the host sent a count
  friend bool operator==(const PanelItem&, const PanelItem&) = default;
};

// A tile of the pool and what it shows now.
class PanelTile : public pages::LayoutTile {
 public:
  using pages::LayoutTile::LayoutTile;

  int number = 0;               // 1 .. pool size
  std::string icon;             // the image source it shows or is fetching
  bool needImageUpdate = false; // its image must be requested
};

class PagedGridPanel : public pages::scrollCellLayout {
 public:
  static constexpr int kServerPageSize = 32;
  static constexpr const char* kPosterQuery = "?imageView2/2/h/256";

  // Builds the panel of the configuration inside parent, with its whole tile pool in the home
  // layout; lang "CHN" gives the Chinese downloads text.
  PagedGridPanel(const PanelConfig& config, engine::Group& parent, std::string_view lang);

  // Adds or replaces records from one list, as the configuration says (server page `page`, none
  // meaning 1; a page number below 1 is ignored), then fills the window.
  void setResult(const model::GameList& data, std::optional<int> page = std::nullopt);
  // A page of results for a keyword; a new keyword starts the list over (search results). Other
  // configurations ignore the keyword.
  void setResult(const std::string& key, std::optional<int> page, const model::GameList& data);
  // The list of a page that knows the grid only as a scrolling grid: setResult of that list.
  void showGames(const model::GameList& list) override { setResult(list); }
  // Fills the tiles of the window from the records, hides tiles without one, asks for a further
  // page when the window reaches the end of the records held, then asks for the images.
  virtual void updatePage();
  // Arranges the pool around the current display page, scrolls to it, then fills it.
  void updateScrollView() override;
  // Puts the pool in its home layout: display pages 1 to 3.
  void resetPageOrder();
  // The item numbers the window binds to tiles now, first and last: the three display pages
  // around the current one.
  std::pair<int, int> boundItems() const;
  // The tile numbers display page `page` uses, in reading order.
  std::vector<int> getButtonsByPage(int page) const;
  // Asks for the images of every tile marked needImageUpdate, in one "javaLoadImage" event whose
  // value is the typed model::ImageRequestList.
  void loadImages() override;
  // Back to the top, as the configuration says (some also forget the records).
  void reset();
  // Back to display page 1 with tile 1 remembered but not highlighted; the records stay.
  void toTop();
  // Whether the panel holds any record.
  bool hasResult() const { return resultCount > 0; }
  // The item number element `index` (from 0) of a list takes where records go by position: its
  // "struct_position" when that is a whole number from 1 on, else its place in the list.
  static int placeOf(const model::GameEntry& record, size_t index);

  // From the left or the right the top-of-list panels start at the top; the others take the focus
  // as a layout grid does.
  void onFocus(std::optional<widgets::Direction> from = std::nullopt) override;
  // One arrow step: the layout grid's search, or the fixed edges of the configuration.
  void moveToButton(pages::LayoutTile* tile, widgets::Direction direction) override;
  // Pool tiles carry what they show.
  std::unique_ptr<pages::LayoutTile> createButton(double cellsWidth, double cellsHeight) override;

  // Tile `number` of the pool (1 .. pool size), if there is one.
  PanelTile* tile(int number) const;
  // The tile that shows item `item`.
  PanelTile& referenceButton(int item) const;

  const PanelConfig& config;
  std::optional<std::map<int, PanelItem>> buttonInfo;  // by item number, from 1; none before the first list
  int resultCount = 0;        // records held
  int currentPage = 1;        // display page holding the focused tile
  int maxSearchPage = 1;      // highest server page received
  bool isAllResults = false;  // the last server page held fewer than 32 records
  bool showDownloadNumber;    // the corner shows the downloads
  std::string searchKey;      // the keyword of the search results held
  std::string structId;       // the category shown, carried by image receipts where configured

 protected:
  // Shows item `item` on its tile, or hides the tile when there is no such record; grids with
  // more on their tiles add to it.
  virtual void fillTile(int item);
  void hideTile(PanelTile& tile);

 private:
  PanelItem itemFrom(const model::GameEntry& record) const;
  // Writes one server page over its item numbers.
  void placeServerPage(const model::GameList& data, int page);
  // The control icon, caption, badge and corner of item `item`.
  void dressTile(PanelTile& tile, const PanelItem& record, int item);
  void askForFurtherPage(int windowEnd);
  // Display page 1, focus on the tile at cell (1, 1).
  void backToTop();
  // Display page 1 and tile 1 remembered without a visible focus.
  void rememberFirstTile();
  EdgeRule edgeRule(widgets::Direction direction) const;

  std::string downloadsPrefix_;
  std::vector<PanelTile*> tiles_;  // the pool, by tile number - 1
};

// The panel of a configuration.
std::unique_ptr<PagedGridPanel> makePanel(PanelKind kind, engine::Group& parent, std::string_view lang);

// The six grids by name.
std::unique_ptr<PagedGridPanel> scrollPanel_allpeople(engine::Group& parent, std::string_view lang);
std::unique_ptr<PagedGridPanel> scrollPanel_3x8(engine::Group& parent, std::string_view lang);
std::unique_ptr<PagedGridPanel> scrollPanel_3x6(engine::Group& parent, std::string_view lang);
std::unique_ptr<PagedGridPanel> scrollPanel_3x3(engine::Group& parent, std::string_view lang);
std::unique_ptr<PagedGridPanel> categoryPanel3(engine::Group& parent, std::string_view lang);
std::unique_ptr<PagedGridPanel> searchResultPanel(engine::Group& parent, std::string_view lang);
// The game manager's grid is a class of its own built on this one (games::gameManagementPanel).

}  // namespace grids
