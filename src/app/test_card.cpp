/*
 * Builds a fixed scene of texts, tiles, a ticker and an optional sprite under one group, and keeps
 * it moving with tweens whose completions start the next one. The constructor adds the parts from
 * back to front and then focuses the first tile. Keys, gamepad buttons and touches all end in
 * focus(), which moves the glow and starts the zoom loop on the new tile. The loop's steps look up
 * focused_ when they run, so that index is the state shared by input and animation. Parts that
 * need image files are replaced by text or left out when the files are absent.
 */
#include "app/test_card.h"

#include <algorithm>
#include <array>
#include <string>
#include <system_error>
#include <variant>

#include "engine/stage.h"

namespace app {

using engine::Color;
using engine::Easing;
using engine::Group;
using engine::Rect;
using engine::Text;
using engine::TextAlign;
using engine::TextStyle;
using engine::TweenProperty;

namespace {

// Six tiles and five gaps take 6 * 240 + 5 * 44 = 1660, so the row runs from x 120 to 1780. Around
// the centre line at 530 a tile reaches from 360 to 700, which leaves room above the paragraphs at
// 770.
constexpr double kTileWidth = 240, kTileHeight = 340, kTileGap = 44, kTileRadius = 18;
constexpr double kRowLeft = 120, kRowY = 530;
// The tile with its glow reaches 120 + 24 = 144 from its centre, or 158.4 when zoomed. That is
// 38.4 beyond the resting edge, so it stays within the gap of 44; a larger zoom needs a wider gap.
constexpr double kZoom = 1.1;
// One full cycle is 300 ms growing, 700 held, 300 shrinking and 700 at rest, 2000 ms in all.
constexpr engine::Millis kZoomTime = 300, kZoomHold = 700;
constexpr double kTickerWidth = 760, kTickerSpeed = 50;  // pixels per second

const Color kBackground{0.055f, 0.067f, 0.098f, 1};
const Color kPanel{0.086f, 0.106f, 0.153f, 1};
const Color kAccent{0.216f, 0.733f, 1.0f, 1};
const Color kMuted{0.62f, 0.66f, 0.74f, 1};
const Color kWhite{1, 1, 1, 1};

const std::array<Color, TestCard::kTiles> kPosterColors{{{0.84f, 0.30f, 0.26f, 1},
                                                         {0.95f, 0.62f, 0.18f, 1},
                                                         {0.27f, 0.70f, 0.42f, 1},
                                                         {0.20f, 0.52f, 0.90f, 1},
                                                         {0.56f, 0.36f, 0.86f, 1},
                                                         {0.86f, 0.32f, 0.60f, 1}}};
// Raising kTiles needs new entries here and in the colours: the array would still compile, but the
// missing captions would be null pointers, from which no std::string can be made.
const std::array<const char*, TestCard::kTiles> kCaptions{{"Star Racer", "星际赛车", "Puzzle Garden", "拼图花园", "Kart Rally", "忍者跑酷"}};

Text* addText(Group& parent, std::string text, double size, Color color, double x, double y, double anchorX = 0,
              double anchorY = 0, double wrap = 0, TextAlign align = TextAlign::left) {
  auto* t = parent.add<Text>(std::move(text), TextStyle{size, wrap, align, color});
  t->setAnchor(anchorX, anchorY);
  t->setPosition(x, y);
  return t;
}

// Leaves the anchor alone, so x and y mean the centre, as the tile parts placed at (0, 0) expect.
// Callers that place a rectangle by its top left corner set the anchor to (0, 0) afterwards.
Rect* addRect(Group& parent, double w, double h, double radius, Color fill, double x, double y) {
  auto* r = parent.add<Rect>(w, h, radius);
  r->setFill(fill);
  r->setPosition(x, y);
  return r;
}

// The error_code overload keeps a path that can't be examined from throwing; it simply counts as
// no file, as does a directory.
bool isFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// The background has to be built first, since later children are drawn over earlier ones. focus()
// indexes tiles_, so it can run only after buildTiles() has filled it.
TestCard::TestCard(Group& parent, const engine::SheetTable& sheets, const std::filesystem::path& assetsFolder) {
  view_ = parent.add<Group>();
  view_->setName("testCard");
  buildBackground();
  buildHeader();
  buildTiles();
  buildParagraphs();
  buildFooter(sheets, assetsFolder);
  buildTicker();
  buildSprite(sheets, assetsFolder);
  focus(0);
}

// Members are destroyed in reverse order of declaration, so the tween handles and touch
// subscriptions, whose callbacks hold this card, go before the group in view_.
TestCard::~TestCard() = default;

void TestCard::buildBackground() {
  auto* bg = addRect(*view_, engine::Stage::kWidth, engine::Stage::kHeight, 0, kBackground, 0, 0);
  bg->setAnchor(0, 0);
  auto* band = addRect(*view_, engine::Stage::kWidth, 200, 0, kPanel, 0, 0);
  band->setAnchor(0, 0);
  auto* line = addRect(*view_, engine::Stage::kWidth, 2, 0, Color{kAccent.r, kAccent.g, kAccent.b, 0.5f}, 0, 200);
  line->setAnchor(0, 0);
}

void TestCard::buildHeader() {
  auto* english = addText(*view_, "Recommended games", 60, kWhite, kRowLeft, 100, 0, 0.5);
  // Placed by the measured width of the English title plus a gap of 40, so changing that title
  // moves this one along.
  addText(*view_, "推荐游戏", 60, kAccent, kRowLeft + english->width() + 40, 100, 0, 0.5);
  addText(*view_, "Display test card  ·  显示测试卡", 28, kMuted, engine::Stage::kWidth - kRowLeft, 100, 1, 0.5);
}

void TestCard::buildTiles() {
  for (int i = 0; i < kTiles; ++i) {
    Tile tile;
    tile.view = view_->add<Group>();
    tile.view->setName("tile" + std::to_string(i + 1));
    // The group sits at the tile's centre and its parts are laid out around (0, 0). The centres
    // are 284 apart: 240, 524, 808 and so on up to 1660.
    tile.view->setPosition(kRowLeft + kTileWidth / 2 + i * (kTileWidth + kTileGap), kRowY);

    // Glow: soft rounded outlines growing outwards, shown on the focused tile.
    tile.glow = tile.view->add<Group>();
    constexpr int kRings = 8;
    constexpr double kRingWidth = 3;
    for (int ring = 0; ring < kRings; ++ring) {
      // The extra half puts each outline in the middle of its own 3 wide band: 1.5 for the first,
      // 4.5 for the second, 22.5 for the last. The bands therefore touch without gaps and end 24
      // outside the tile. Size grows by twice this amount, once for each side, and the radius by
      // the same amount once, which keeps the corners concentric.
      const double grow = kRingWidth * (ring + 0.5);
      // The cast matters: with integers ring / kRings would be 0 for all rings. Squaring the fade
      // makes the glow fall off quickly, from an opacity of 0.55 at ring 0 to about 0.14 at ring 4
      // and under 0.01 at ring 7.
      const float fade = 1.0f - static_cast<float>(ring) / kRings;
      auto* r = tile.glow->add<Rect>(kTileWidth + 2 * grow, kTileHeight + 2 * grow, kTileRadius + grow);
      r->setFill(Color{0, 0, 0, 0});
      r->setStroke(Color{kAccent.r, kAccent.g, kAccent.b, 0.55f * fade * fade}, kRingWidth);
    }
    tile.glow->setVisible(false);

    // Posters come from the host later; here a coloured card with a darker panel and a number.
    addRect(*tile.view, kTileWidth, kTileHeight, kTileRadius, kPosterColors[static_cast<size_t>(i)], 0, 0);
    addRect(*tile.view, kTileWidth - 28, kTileHeight - 100, 10, Color{0, 0, 0, 0.22f}, 0, -32);
    addText(*tile.view, (i < 9 ? "0" : "") + std::to_string(i + 1), 96, Color{1, 1, 1, 0.9f}, 0, -32, 0.5, 0.5);
    // Added after the poster and the panel so that the outline lies on top of them; the clear fill
    // keeps them visible.
    auto* border = tile.view->add<Rect>(kTileWidth, kTileHeight, kTileRadius);
    border->setFill(Color{0, 0, 0, 0});
    border->setStroke(Color{1, 1, 1, 0.55f}, 3);
    // This puts the caption 136 below the centre, in the strip under the dark panel, which ends at
    // 88.
    addText(*tile.view, kCaptions[static_cast<size_t>(i)], 30, kWhite, 0, kTileHeight / 2 - 34, 0.5, 0.5);

    if (i == 1 || i == 4) {
      // A tilted badge: rotation of a rounded rectangle and of a text.
      auto* badge = tile.view->add<Group>();
      badge->setPosition(kTileWidth / 2 - 30, -kTileHeight / 2 + 24);
      badge->setRotation(18);
      addRect(*badge, 92, 40, 20, Color{0.96f, 0.26f, 0.24f, 1}, 0, 0);
      addText(*badge, i == 1 ? "新品" : "HOT", 24, kWhite, 0, 0, 0.5, 0.5);
    }
    // The index is captured by value because the loop variable is gone when a touch arrives. Focus
    // moves on the end of a touch, not on its start.
    tileTouches_.push_back(tile.view->setTouchListener([this, i](const engine::TouchEvent& e) {
      if (e.phase == engine::TouchPhase::ended) focus(i);
      return true;
    }));
    tiles_.push_back(tile);
  }
}

void TestCard::buildParagraphs() {
  const double top = 770;
  addText(*view_, "About the test card", 34, kAccent, kRowLeft, top, 0, 0);
  addText(*view_,
          "Every tile is a rounded rectangle with an antialiased outline; the focused one glows and zooms with an "
          "overshooting curve, then settles back, again and again. Press left or right to move the focus.",
          28, kMuted, kRowLeft, top + 56, 0, 0, 820);
  const double right = 1040;
  addText(*view_, "关于测试卡", 34, kAccent, right, top, 0, 0);
  addText(*view_,
          "每个图块都是带抗锯齿边框的圆角矩形。获得焦点的图块会发光并放大，然后恢复原样，如此循环。按左右键移动焦点。",
          28, kMuted, right, top + 56, 0, 0, 760);

  // Alignment: a centred two-line text in a box.
  auto* box = addRect(*view_, 300, 110, 14, kPanel, engine::Stage::kWidth - kRowLeft - 150, 280);
  box->setStroke(Color{1, 1, 1, 0.15f}, 2);
  addText(*view_, "Centred text\n居中的两行", 28, kWhite, box->x(), box->y(), 0.5, 0.5, 0, TextAlign::center);
}

void TestCard::buildFooter(const engine::SheetTable& sheets, const std::filesystem::path& assetsFolder) {
  auto* footer = addRect(*view_, engine::Stage::kWidth, 64, 0, kPanel, 0, engine::Stage::kHeight - 64);
  footer->setAnchor(0, 0);
  const double middle = engine::Stage::kHeight - 32;
  addText(*view_, "左 / 右  移动焦点      确定  选择      返回  退出", 26, kMuted, engine::Stage::kWidth - kRowLeft, middle, 1, 0.5);
  // The key hints of the main sheet, at their own size, once the assets exist; a text until then.
  const std::string sheet = sheets.fileFor("main", "eng");
  // Both tests are needed: the table can describe a sheet whose file isn't on disk.
  if (sheets.frameCount(sheet) == 0 || !isFile(assetsFolder / sheet)) {
    addText(*view_, "Left / Right  move focus      OK  select      Back  return", 26, kMuted, kRowLeft, middle, 0, 0.5);
    return;
  }
  double x = kRowLeft;
  // Sheet frames count from 1, and a sheet with fewer than three just gives fewer hints.
  for (int frame = 1; frame <= std::min(3, sheets.frameCount(sheet)); ++frame) {
    const auto bounds = sheets.frame(sheet, frame);
    auto* hint = view_->add<engine::Image>(engine::ImageSource{engine::Folder::assets, sheet, frame}, bounds->width, bounds->height);
    hint->setAnchor(0, 0.5);
    hint->setPosition(x, middle);
    // Steps by the frame's own width, as the hints needn't be equally wide.
    x += bounds->width + 24;
  }
}

void TestCard::buildTicker() {
  // A clipping container with a text scrolling through it.
  auto* strip = view_->add<engine::Container>(kTickerWidth, 48);
  strip->setAnchor(0, 0.5);
  strip->setPosition(kRowLeft, 280);
  auto* backing = strip->add<Rect>(kTickerWidth, 48, 0);
  backing->setFill(kPanel);
  backing->setAnchor(0, 0.5);
  tickerText_ = strip->add<Text>("News  ·  New games every week  ·  每周都有新游戏  ·  Connect a gamepad to play  ·  连接手柄开始游戏",
                                 TextStyle{28, 0, TextAlign::left, kWhite});
  tickerText_->setAnchor(0, 0.5);
  scrollTicker();
}

void TestCard::scrollTicker() {
  tickerText_->setX(kTickerWidth);
  // The text travels the strip's width plus its own, from just outside the right edge to just
  // outside the left. Dividing by the speed keeps the pace the same for any text: a width of 1240
  // gives 2000 pixels, or 40000 ms. The completion calls this method again, which makes the loop
  // endless.
  const double distance = kTickerWidth + tickerText_->width();
  ticker_ = tickerText_->tweenTo({{TweenProperty::x, -tickerText_->width()}},
                       {static_cast<engine::Millis>(distance / kTickerSpeed * 1000), 0, Easing::linear, [this] { scrollTicker(); }});
}

void TestCard::buildSprite(const engine::SheetTable& sheets, const std::filesystem::path& assetsFolder) {
  const std::string file = "progressAni.png";
  const int frames = sheets.frameCount(file);
  // A single frame has nothing to animate, so the sprite is left out then as well.
  if (frames < 2 || !isFile(assetsFolder / file)) return;
  engine::Sprite::Sequence sequence{file, {}, 1000, 0};
  for (int f = 1; f <= frames; ++f) sequence.frames.push_back(f);
  auto* sprite = view_->add<engine::Sprite>(sequence, 96, 96);
  sprite->setPosition(engine::Stage::kWidth - kRowLeft - 48, 930);
  sprite->play();
}

// The old glow is hidden before the new one is shown, because both can be the same tile: on
// focus(0) from the constructor, or at the end of the row, the glow must end up visible. The
// shrinking tween has no completion, so the tile left behind stays at rest while zoom_ follows the
// new one.
void TestCard::focus(int index) {
  if (index < 0 || index >= kTiles) return;
  Tile& old = tiles_[static_cast<size_t>(focused_)];
  old.glow->setVisible(false);
  old.view->animateTo({{TweenProperty::xScale, 1}, {TweenProperty::yScale, 1}}, kZoomTime, Easing::easeOutBack);
  focused_ = index;
  tiles_[static_cast<size_t>(focused_)].glow->setVisible(true);
  tiles_[static_cast<size_t>(focused_)].view->toFront();
  zoomIn();
}

void TestCard::zoomIn() {
  zoom_ = tiles_[static_cast<size_t>(focused_)].view->tweenTo({{TweenProperty::xScale, kZoom}, {TweenProperty::yScale, kZoom}},
                                                      {kZoomTime, 0, Easing::easeOutBack, [this] { zoomOut(); }});
}

void TestCard::zoomOut() {
  // The hold is the tween's delay, so the tile stays enlarged before it shrinks. The tween started
  // on completion moves xScale to the 1 it already has and so works purely as a timer. It is kept
  // in zoom_ too, so a change of focus during the rest replaces it.
  zoom_ = tiles_[static_cast<size_t>(focused_)].view->tweenTo({{TweenProperty::xScale, 1}, {TweenProperty::yScale, 1}},
                                                              {kZoomTime, kZoomHold, Easing::easeOutBack, [this] {
                                                                 // Hold the rest position as long, then zoom again.
                                                                 zoom_ = tiles_[static_cast<size_t>(focused_)].view->tweenTo(
                                                                     {{TweenProperty::xScale, 1}}, {kZoomHold, 0, Easing::linear, [this] { zoomIn(); }});
                                                               }});
}

void TestCard::onInput(const engine::InputEvent& input) {
  int step = 0;
  if (const auto* key = std::get_if<engine::KeyboardInput>(&input); key != nullptr && key->down) {
    step = key->code == engine::keycode::left ? -1 : key->code == engine::keycode::right ? 1 : 0;
  } else if (const auto* button = std::get_if<engine::GamepadButtonInput>(&input); button != nullptr && button->down) {
    step = button->button == engine::GamepadButton::dpadLeft ? -1 : button->button == engine::GamepadButton::dpadRight ? 1 : 0;
  }
  // Clamping stops the focus at the ends instead of wrapping: right on tile 5 focuses tile 5
  // again, which restarts its zoom.
  if (step != 0) focus(std::clamp(focused_ + step, 0, kTiles - 1));
}

}  // namespace app
