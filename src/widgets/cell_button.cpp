#include "widgets/cell_button.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/ellipsis.h"
#include "engine/log.h"
#include "engine/stage.h"
#include "engine/text_metrics.h"

namespace widgets {

namespace {

using engine::Easing;
using engine::TweenProperty;

// Sheet frames of "cellLayout.png".
enum Frame : int {
  kTitleLeft = 1, kTitleMid = 2, kTitleRight = 3,
  kPlaceHolder = 15,
  kCornerBadge = 76,
};

// Platform names the host sends with a game, and the badge frame each one shows.
constexpr std::array<std::pair<std::string_view, int>, 31> kPlatformFrames{{
    {"AFBA", 16},     {"MAME", 16},      {"ThreeDO", 17},  {"Atari2600", 21}, {"AtariLynx", 26}, {"SEGA-CD", 27},
    {"MD", 28},       {"SEGA-32X", 29},  {"DC", 30},       {"SMS", 31},       {"Sega1000", 34},  {"GG", 35},
    {"FC", 36},       {"SFC", 37},       {"GB", 38},       {"GBC", 39},       {"GBA", 40},       {"N64", 45},
    {"VB", 46},       {"ONS", 47},       {"PS", 51},       {"PSP", 52},       {"MSDOS", 57},     {"PCE", 58},
    {"PCECD", 59},    {"NGP", 64},       {"PCFX", 65},     {"WSC", 71},       {"WS", 72},        {"Vectrex", 74},
    {"ANDROID", 75},
}};

// Control-type codes: gamepad, TV remote, or either.
constexpr std::array<std::pair<std::string_view, int>, 6> kControlFrames{{
    {"s", 12}, {"a", 13}, {"as", 14}, {"sa", 14}, {"a,s", 14}, {"s,a", 14},
}};

template <size_t N>
std::optional<int> lookUp(const std::array<std::pair<std::string_view, int>, N>& table, std::string_view key) {
  const auto it = std::find_if(table.begin(), table.end(), [key](const auto& row) { return row.first == key; });
  if (it == table.end()) return std::nullopt;
  return it->second;
}

constexpr double kIconHeight = 36;
constexpr double kCtrlIconWidth = 52;
constexpr double kPlatformIconWidth = 84;
constexpr double kCornerRadius = 9;
constexpr double kMarqueeMargin = 48;
constexpr double kCaptionSize = 30, kSummarySize = 24;
constexpr double kSmallestSize = 20;  // no text on a tile is smaller: it is read from the sofa
constexpr double kIconGap = 1;        // between an icon on the title bar and the caption strip
constexpr double kCaptionEndGap = 4;  // kept free at the strip's end by a caption cut short
constexpr double kMinCaptionRoom = 60;  // a strip narrower than this shows hardly a letter
constexpr double kFullStripInset = 4;   // a strip across the whole title bar is this much narrower
// The corner badge: its text is centred 55 px in from the badge's right edge, so on the badge
// it has the width less 50 px (45 px of the badge's rounded left end and 5 px at the right).
constexpr double kCornerBadgeWidth = 150, kCornerBadgeHeight = 50;
constexpr double kCornerBadgeInset = 50;
constexpr double kCornerTextEndInset = 5;
constexpr double kCornerTextSize = 20;
constexpr engine::Color kWhite{1, 1, 1, 1};
// The corner text sits on the light corner badge, so it is dark there; summary tiles show it white.
constexpr engine::Color kCornerTextColor{0.1f, 0.1f, 0.1f, 1};

engine::ImageSource sheetFrame(int frame) { return {engine::Folder::assets, cellButton::kSheet, frame}; }

// Where a caption mode puts the strip and the caption, and which icons it shows.
struct CaptionMode {
  enum class Rest { fromLeft, centred, centredUnlessWide };
  std::string_view name;
  bool showsControlIcon;
  bool showsPlatformIcon;
  double stripInset;  // strip width = imageWidth - stripInset
  double stripX;      // strip centre
  double stripRaise;  // extra lift above the title bar's centre
  Rest rest;
  double restOffset;  // left end at -halfW + restOffset (fromLeft, and a too-wide centredUnlessWide)
  bool isSummary;     // centred 24-px lines; hides the corner badge and moves the corner text
};

// Games on wide tiles, games on narrow tiles, topics, centred labels, summary tiles.
constexpr std::array<CaptionMode, 5> kCaptionModes{{
    {"c,p", true, true, 130, 62, 0, CaptionMode::Rest::fromLeft, 64, false},
    {"c", true, false, 66, 30, 0, CaptionMode::Rest::fromLeft, 32, false},
    {"t", false, false, 4, 0, 0, CaptionMode::Rest::fromLeft, 2, false},
    {"m", false, false, 4, 0, 0, CaptionMode::Rest::centredUnlessWide, 5, false},
    {"s", false, false, 4, 0, 12, CaptionMode::Rest::centred, 0, true},
}};

// An unknown mode is shown like a topic: the full-width strip without icons.
const CaptionMode& captionMode(std::string_view name) {
  const auto it = std::find_if(kCaptionModes.begin(), kCaptionModes.end(), [name](const CaptionMode& m) { return m.name == name; });
  return it != kCaptionModes.end() ? *it : kCaptionModes[2];
}

}  // namespace

cellButton::cellButton(engine::Group& parent, double cellsWidth, double cellsHeight) {
  channel = kChannel;
  imageWidth = kCellWidth * cellsWidth - kGutter;
  imageHeight = kCellHeight * cellsHeight - kGutter;
  halfW_ = imageWidth / 2;
  halfH_ = imageHeight / 2;
  xIcon1 = -halfW_ + 5;
  xIcon2 = -halfW_ + 42;

  view = parent.add<engine::Group>();
  view->setName("cellButton");

  buildGlow(*view, imageWidth, imageHeight);

  posterBorder = view->add<engine::Rect>(imageWidth, imageHeight, kCornerRadius);
  posterBorder->setFill({1, 1, 1, 0});
  posterBorder->setStroke(kWhite, 2);
  posterBorder->setAlpha(0.2);

  poster = view->add<engine::Group>();
  poster->setName("poster");
  posterFill = poster->add<engine::Rect>(imageWidth - 1, imageHeight - 1, kCornerRadius);
  posterFill->setFill(kWhite);
  poster->setAlpha(0.3);

  const double placeHolderW = std::floor(0.711 * halfH_);
  placeHolder = view->add<engine::Image>(sheetFrame(kPlaceHolder), placeHolderW, halfH_);
  placeHolder->setPosition(-0.08 * placeHolderW, -33);

  corner = view->add<engine::Image>(sheetFrame(kCornerBadge), kCornerBadgeWidth, kCornerBadgeHeight);
  corner->setAnchor(1, 0);
  corner->setPosition(halfW_, -halfH_);
  corner->setVisible(false);

  cornerText = view->add<engine::Text>("", engine::TextStyle{.fontSize = kCornerTextSize, .color = kCornerTextColor});
  cornerText->setAnchor(0.5, 0);
  cornerText->setPosition(halfW_ - kCornerTextEndInset - (kCornerBadgeWidth - kCornerBadgeInset) / 2, -halfH_ + 2);

  // Title bar: two 16-px caps and a stretched middle along the poster's bottom edge.
  titleBar = view->add<engine::Group>();
  titleBarBG = titleBar->add<engine::Group>();
  const double barY = halfH_ - 33;
  tbbgLeft = titleBarBG->add<engine::Image>(sheetFrame(kTitleLeft), 16, kTitleBarHeight);
  tbbgLeft->setAnchor(0, 0.5);
  tbbgLeft->setPosition(-halfW_, barY);
  tbbgMid = titleBarBG->add<engine::Image>(sheetFrame(kTitleMid), std::max(0.0, imageWidth - 32), kTitleBarHeight);
  tbbgMid->setPosition(0, barY);
  tbbgRight = titleBarBG->add<engine::Image>(sheetFrame(kTitleRight), 16, kTitleBarHeight);
  tbbgRight->setAnchor(1, 0.5);
  tbbgRight->setPosition(halfW_, barY);
}

cellButton::~cellButton() = default;

std::optional<int> cellButton::hashPlatform2FrameId(std::string_view platform) { return lookUp(kPlatformFrames, platform); }

std::optional<int> cellButton::controlTypeFrameId(std::string_view controlType) {
  return lookUp(kControlFrames, controlType);
}

// Shows a sheet frame as an icon on the title bar, above every layer made so far. An existing
// icon object is reused: the result is the same as removing it and drawing a new one.
void cellButton::placeIcon(engine::Image*& icon, int frame, double width, double x) {
  if (icon == nullptr) {
    icon = view->add<engine::Image>(sheetFrame(frame), width, kIconHeight);
  } else {
    icon->setSource(sheetFrame(frame));
    icon->setSize(width, kIconHeight);
    icon->setVisible(true);
    icon->toFront();
  }
  icon->setAnchor(0, 0.5);
  icon->setPosition(x, halfH_ - 33);
  if (caption != nullptr) layOutCaption(Restack::no);  // clear of the icon
}

void cellButton::setControlType(std::string_view controlType) {
  if (view == nullptr) return;
  if (const auto frame = controlTypeFrameId(controlType)) {
    placeIcon(ctrlIcon, *frame, kCtrlIconWidth, xIcon1);
  } else if (ctrlIcon != nullptr) {
    ctrlIcon->removeSelf();
    ctrlIcon = nullptr;
    if (caption != nullptr) layOutCaption(Restack::no);
  }
}

void cellButton::setPlatform(std::string_view platform) {
  if (view == nullptr) return;
  if (const auto frame = hashPlatform2FrameId(platform)) placeIcon(platformIcon, *frame, kPlatformIconWidth, xIcon2);
}

void cellButton::movePlatformIcon(double x) {
  if (view == nullptr || platformIcon == nullptr) return;
  platformIcon->setX(std::max(x, -halfW_));  // never out over the poster's edge
  if (caption != nullptr) layOutCaption(Restack::no);
}

void cellButton::hidePlatformIcon() {
  if (view == nullptr || platformIcon == nullptr || !platformIcon->isVisible()) return;
  platformIcon->setVisible(false);
  if (caption != nullptr) layOutCaption(Restack::no);
}

void cellButton::setCaption(std::string text, std::string_view modeName) {
  if (view == nullptr) return;
  const CaptionMode& mode = captionMode(modeName);

  cancelMarquee();
  if (ctrlIcon != nullptr) ctrlIcon->setVisible(mode.showsControlIcon);
  if (platformIcon != nullptr) platformIcon->setVisible(mode.showsPlatformIcon);
  if (mode.isSummary) {
    corner->setVisible(false);
    cornerText->setColor(kWhite);
    cornerText->setAnchor(1, 0);
    cornerText->setX(halfW_ - 5);
    cornerText->setScale(1);  // off the badge the text has the poster's width
  }
  captionText = std::move(text);
  captionMode_ = std::string(mode.name);
  layOutCaption(Restack::yes);
}

// The strip runs where its mode puts it, but starts clear of any icon shown on the title bar,
// so that no icon covers the caption. A caption too wide for the strip rests with an ellipsis
// at its end and shows whole while the marquee scrolls it; a summary's lines first get smaller,
// down to the smallest size legible from the sofa.
void cellButton::layOutCaption(Restack restack) {
  const CaptionMode& mode = captionMode(captionMode_);
  const double nominalWidth = std::max(0.0, imageWidth - mode.stripInset);
  const double right = mode.stripX + nominalWidth / 2;
  double left = mode.stripX - nominalWidth / 2;
  for (const engine::Image* icon : {ctrlIcon, platformIcon}) {
    if (icon != nullptr && icon->isVisible()) left = std::max(left, icon->x() + icon->width() * (1 - icon->anchorX()) + kIconGap);
  }
  // On a tile too narrow for both, the icons give way to the caption, which then has the whole
  // title bar, as a topic's has.
  if (right - left < kMinCaptionRoom) {
    for (engine::Image* icon : {ctrlIcon, platformIcon}) {
      if (icon != nullptr) icon->setVisible(false);
    }
    left = std::min(left, -halfW_ + kFullStripInset / 2);
  }
  const double stripWidth = std::max(0.0, right - left);
  const double stripX = (left + right) / 2;

  // The strip and the caption are reused from the last call; brought to the front, they stack
  // exactly as freshly made ones would.
  if (capContainer == nullptr) {
    capContainer = view->add<engine::Container>(stripWidth, kTitleBarHeight);
  } else {
    capContainer->setSize(stripWidth, kTitleBarHeight);
    if (restack == Restack::yes) capContainer->toFront();
  }
  capContainer->setPosition(stripX, halfH_ - 33 - mode.stripRaise);

  engine::TextMetrics& metrics = view->stage().textMetrics();
  engine::TextStyle style = mode.isSummary ? engine::TextStyle{.fontSize = kSummarySize, .align = engine::TextAlign::center}
                                           : engine::TextStyle{.fontSize = kCaptionSize};
  if (mode.isSummary) style.fontSize = engine::sizeToFit(metrics, captionText, style, stripWidth, kSmallestSize);
  if (caption != nullptr && caption->style() == style) {
    caption->setText(captionText);
  } else {
    if (caption != nullptr) caption->removeSelf();
    caption = capContainer->add<engine::Text>(captionText, style);
    caption->setAnchor(0, 0.5);  // x is the caption's left end
    caption->setY(0);
  }

  const double width = caption->width();
  isNeedLoop = width > stripWidth;
  // Rest positions keep the offset of their mode from the strip's left end.
  const double fromLeft = mode.restOffset - mode.stripInset / 2;
  switch (mode.rest) {
    case CaptionMode::Rest::fromLeft: captionX = -stripWidth / 2 + fromLeft; break;
    case CaptionMode::Rest::centred: captionX = -width / 2; break;
    case CaptionMode::Rest::centredUnlessWide: captionX = isNeedLoop ? -stripWidth / 2 + fromLeft : -width / 2; break;
  }
  restText_ = captionText;
  if (isNeedLoop) {
    const double room = mode.rest == CaptionMode::Rest::centred ? stripWidth : stripWidth / 2 - captionX - kCaptionEndGap;
    // Grids dress their tiles again on every fill pass: the same caption in the same room is cut
    // as before, without measuring it again.
    if (!(cutFor_.text == captionText && cutFor_.style == style && cutFor_.room == room)) {
      cutFor_ = {captionText, style, room, engine::ellipsize(metrics, captionText, style, room)};
    }
    restText_ = cutFor_.shown;
    caption->setText(restText_);
    if (mode.rest == CaptionMode::Rest::centred) captionX = -caption->width() / 2;
  }
  caption->setX(captionX);
}

void cellButton::setCorner(std::string text) {
  if (view == nullptr) return;
  corner->setVisible(true);
  cornerText->setText(std::move(text));
  if (cornerText->anchorX() != 1) fitCornerBadge();  // summary tiles show the text without the badge
}

// The text keeps its 20 px, legible from the sofa: a long one (a download count in the millions)
// widens the badge to the left instead, its right end staying 5 px inside the badge's. Only a
// text wider than the whole poster is narrowed, so that it never reaches over the next tile.
void cellButton::fitCornerBadge() {
  const double textWidth = cornerText->width();
  const double badgeWidth = std::clamp(textWidth + kCornerBadgeInset, kCornerBadgeWidth, std::max(kCornerBadgeWidth, imageWidth));
  const double room = badgeWidth - kCornerBadgeInset;
  corner->setSize(badgeWidth, kCornerBadgeHeight);
  cornerText->setScale(textWidth > room ? room / textWidth : 1.0);
  cornerText->setX(halfW_ - kCornerTextEndInset - room / 2);
}

void cellButton::hideCorner() {
  if (view == nullptr) return;
  corner->setVisible(false);
  cornerText->setText("");
}

void cellButton::zoomTo(const std::optional<double>& sx, const std::optional<double>& sy) {
  std::vector<engine::TweenTarget> targets;
  if (sx) targets.push_back({TweenProperty::xScale, *sx});
  if (sy) targets.push_back({TweenProperty::yScale, *sy});
  if (!targets.empty()) view->animateTo(std::move(targets), 300, Easing::easeOutBack);
}

// Each change starts from the current values and replaces the tweens of the previous one, so
// a quick focus and unfocus ends at the unfocused values.
void cellButton::onFocus(std::optional<Direction> /*direction*/) {
  if (view == nullptr) return;
  isOnFocus = true;
  posterGlow->setVisible(true);
  zoomTo(zoomInX, zoomInY);
  posterBorder->animateTo({{TweenProperty::alpha, 1.0}}, 290, Easing::easeOutBack);
  if (isNeedLoop) {
    caption->setText(captionText);
    caption->setX(captionX);
    loopCaption();
  }
}

void cellButton::lostFocus() {
  if (view == nullptr) return;
  isOnFocus = false;
  posterGlow->setVisible(false);
  zoomTo(zoomOutX, zoomOutY);
  posterBorder->animateTo({{TweenProperty::alpha, 0.2}}, 290, Easing::easeOutBack);
  if (isNeedLoop) stopLoopCaption();
}

engine::Size cellButton::focusExtent() const {
  // easeOutBack passes its target by a tenth of the change before it settles.
  constexpr double kOvershoot = 0.1001;
  const auto peak = [](const std::optional<double>& in, const std::optional<double>& out, double now) {
    if (!in) return std::abs(now);
    const double from = out ? std::abs(*out) : 1.0;
    return std::max(std::abs(*in), std::abs(*in) + (std::abs(*in) - from) * kOvershoot);
  };
  const double sx = peak(zoomInX, zoomOutX, view != nullptr ? view->xScale() : 1);
  const double sy = peak(zoomInY, zoomOutY, view != nullptr ? view->yScale() : 1);
  return {(halfW_ + kOutset) * sx, (halfH_ + kOutset) * sy};
}

void cellButton::cancelMarquee() { marquee_.cancel(); }

// One leg of the marquee: the caption slides left until its right end is kMarqueeMargin px right
// of the poster's left edge, then re-enters with its left end kMarqueeMargin px inside the right
// edge and slides again. Coordinates are the strip's; halfW is the poster's.
void cellButton::loopCaption() {
  if (view == nullptr || caption == nullptr) return;
  cancelMarquee();
  if (caption->text() != captionText) caption->setText(captionText);  // the whole caption scrolls
  const double target = -halfW_ + kMarqueeMargin - caption->width();
  const double distance = caption->x() - target;
  // A degenerate tile whose caption has nowhere to go would otherwise restart at once for ever.
  if (distance <= 0) return;
  const auto time = static_cast<engine::Millis>(std::llround(distance * kMarqueeMsPerPx));
  marquee_ = caption->tweenTo({{TweenProperty::x, target}}, {.time = time, .easing = Easing::linear, .onComplete = [this] {
                                                               caption->setX(halfW_ - kMarqueeMargin);
                                                               loopCaption();
                                                             }});
}

void cellButton::stopLoopCaption() {
  if (view == nullptr || caption == nullptr) return;
  cancelMarquee();
  caption->setText(restText_);
  caption->setX(captionX);
}

// The placeholder stays until the image is really there: a file that is missing, corrupt,
// refused or too large never replaces it, and neither does one that a newer fill or a reset
// has overtaken.
void cellButton::fillPoster(engine::ImageSource image) {
  if (view == nullptr) return;
  const uint64_t request = ++posterRequest_;
  std::weak_ptr<cellButton*> alive = self_;
  // Prepared in the shape the poster is drawn in, so that it shows as a plain copy.
  view->stage().loadImage(image, posterShape(), [alive, request, image](bool drawable) {
    const auto self = alive.lock();
    if (!self) return;
    cellButton& tile = **self;
    if (tile.view == nullptr || tile.posterRequest_ != request) return;
    if (drawable) {
      tile.showPoster(image);
    } else {
      engine::log::debug("poster not shown, the tile keeps its placeholder: ", image.file);
    }
  });
}

engine::ImageShape cellButton::posterShape() const { return engine::ImageShape::of(posterWidth(), posterHeight(), kCornerRadius); }

void cellButton::showPoster(const engine::ImageSource& image) {
  if (posterImage == nullptr) {
    posterImage = poster->add<engine::Image>(image, posterWidth(), posterHeight());
    posterImage->setCornerRadius(kCornerRadius);
  } else {
    posterImage->setSource(image);
    posterImage->setVisible(true);
  }
  posterFill->setVisible(false);
  poster->setAlpha(1);
  placeHolder->setVisible(false);
}

void cellButton::reset() {
  if (view == nullptr) return;
  ++posterRequest_;  // a poster still loading belongs to what the tile showed before
  if (posterImage != nullptr) {
    posterImage->setVisible(false);
    posterImage->setSource({});
  }
  posterFill->setFill(kWhite);
  posterFill->setVisible(true);
  poster->setAlpha(0.2);
  placeHolder->setVisible(true);
}

void cellButton::removeSelf() {
  if (view == nullptr) return;
  cancelMarquee();
  view.reset();  // with every layer and tween under it
  isOnFocus = false;
  posterGlow = poster = titleBar = titleBarBG = nullptr;
  glowLT = glowT = glowTR = glowL = glowR = glowBT = glowB = glowBR = nullptr;
  posterImage = placeHolder = corner = tbbgLeft = tbbgMid = tbbgRight = ctrlIcon = platformIcon = nullptr;
  posterBorder = posterFill = nullptr;
  cornerText = caption = nullptr;
  capContainer = nullptr;
}

}  // namespace widgets
