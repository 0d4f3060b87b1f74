#pragma once
// The test card shown until the real screens exist: it exercises the display layer — texts in
// English and Chinese, wrapping and alignment, rounded tiles with outlines and glow, clipping,
// rotation, a looping focus zoom, and sheet frames and a sprite once the assets exist.
#include <filesystem>
#include <vector>

#include "engine/display.h"
#include "engine/input.h"
#include "engine/sheets.h"

namespace app {

class TestCard {
 public:
  static constexpr int kTiles = 6;

  TestCard(engine::Group& parent, const engine::SheetTable& sheets, const std::filesystem::path& assetsFolder);
  ~TestCard();
  TestCard(const TestCard&) = delete;
  TestCard& operator=(const TestCard&) = delete;

  // Left and right (keys, D-pad or a tap on a tile) move the focus along the row.
  void onInput(const engine::InputEvent& input);
  int focused() const { return focused_; }

 private:
  struct Tile {
    engine::Group* view = nullptr;
    engine::Group* glow = nullptr;
  };
  void buildBackground();
  void buildHeader();
  void buildTiles();
  void buildFooter(const engine::SheetTable& sheets, const std::filesystem::path& assetsFolder);
  void buildParagraphs();
  void buildTicker();
  void buildSprite(const engine::SheetTable& sheets, const std::filesystem::path& assetsFolder);
  void focus(int index);
  void zoomIn();
  void zoomOut();
  void scrollTicker();

  engine::Owned<engine::Group> view_;
  std::vector<Tile> tiles_;
  std::vector<engine::Subscription> tileTouches_;
  engine::Text* tickerText_ = nullptr;
  // The completions of these call back into the card, so they go with it.
  engine::TweenHandle ticker_;
  engine::TweenHandle zoom_;
  int focused_ = 0;
};

}  // namespace app
