#pragma once
// The game tile of every grid: a rounded poster with a placeholder emblem, a title bar with a
// control-type icon, a platform badge and a caption strip, an optional corner badge with a short
// text, and a glow ring plus an enlargement while it holds the focus.
//
// The tile knows nothing of keys, touches or its neighbours. Its owner places and scales `view`
// (whose origin is the poster centre), sets the zoom targets and texts, fills the poster when the
// image arrives and calls onFocus / lostFocus. A tile is built once; grids that recycle tiles call
// reset and the setters again instead of making new ones.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display.h"
#include "widgets/focus_component.h"
#include "widgets/glow_ring.h"

namespace widgets {

class cellButton : public FocusComponent, public GlowRing {
 public:
  static constexpr engine::EventName kChannel{"cellButton"};
  static constexpr const char* kSheet = "cellLayout.png";
  static constexpr double kCellWidth = 108;   // grid pitch across
  static constexpr double kCellHeight = 162;  // grid pitch down
  static constexpr double kGutter = 20;       // left free between neighbouring posters
  static constexpr double kTitleBarHeight = 67;
  static constexpr double kMarqueeMsPerPx = 20;  // 50 px per second

  // Builds every fixed layer inside parent for a tile spanning the given (possibly fractional)
  // numbers of grid cells.
  cellButton(engine::Group& parent, double cellsWidth, double cellsHeight);
  ~cellButton() override;
  cellButton(const cellButton&) = delete;
  cellButton& operator=(const cellButton&) = delete;

  // The badge frame of a platform name the host sends with a game, if the name is a known one.
  static std::optional<int> hashPlatform2FrameId(std::string_view platform);
  // The icon frame of a control-type code ("a", "s", "as", ...), if it is a known one.
  static std::optional<int> controlTypeFrameId(std::string_view controlType);

  // Replaces the control icon; an unknown or empty code leaves no icon.
  void setControlType(std::string_view controlType);
  // Replaces the platform badge when the name is a known platform; any other name keeps the old one.
  void setPlatform(std::string_view platform);
  // Moves the platform badge along the title bar (its left edge to x, never past the poster's
  // left edge); the caption strip makes way.
  void movePlatformIcon(double x);
  // Hides the platform badge, keeping it; the caption strip takes the room back.
  void hidePlatformIcon();
  // Rebuilds the caption strip for the mode ("c,p", "c", "t", "m" or "s") and shows or hides the
  // icons. The strip starts clear of the icons shown; a caption too wide for it rests cut short
  // with an ellipsis and scrolls whole on focus.
  void setCaption(std::string text, std::string_view mode);
  // Shows the corner badge with the text, the badge widened to the left when the text needs it.
  void setCorner(std::string text);
  // Hides the corner badge and empties its text.
  void hideCorner();

  // Glow on, zoom in, border up; starts the marquee when the caption is too wide.
  void onFocus(std::optional<Direction> direction = std::nullopt) override;
  // Glow off, zoom out, border down; stops the marquee.
  void lostFocus() override;

  // Half the width and height of what the tile covers at the height of its focus zoom: the glow
  // ring, zoomed to the target and the overshoot of the zoom's curve. A grid leaves this much
  // room around a tile's centre so that its focused tile is drawn whole.
  engine::Size focusExtent() const;

  // Scrolls the caption leftwards at 50 px per second, jumping back to the right at each end.
  void loopCaption();
  // Stops the marquee and puts the caption back at its rest position.
  void stopLoopCaption();

  // Shows an image file on the poster at full opacity and hides the placeholder, once the image
  // has loaded; an image that cannot be shown leaves the tile as it was.
  void fillPoster(engine::ImageSource image);
  // Forgets the poster image: plain white at opacity 0.2 with the placeholder shown again.
  void reset();
  // Stops every animation and destroys all layers; the tile is not used afterwards.
  void removeSelf() override;

  // The layers, bottom to top; owners reach into some of them directly.
  // The glow ring (posterGlow, glowLT ... glowBR) comes from GlowRing.
  engine::Rect* posterBorder = nullptr;
  engine::Group* poster = nullptr;        // its opacity is the poster's; holds the fill and the image
  engine::Rect* posterFill = nullptr;     // the rounded plain face shown while no image is set
  engine::Image* posterImage = nullptr;   // made on the first fillPoster
  engine::Image* placeHolder = nullptr;
  engine::Image* corner = nullptr;
  engine::Text* cornerText = nullptr;
  engine::Group* titleBar = nullptr;
  engine::Group* titleBarBG = nullptr;
  engine::Image* tbbgLeft = nullptr;
  engine::Image* tbbgMid = nullptr;
  engine::Image* tbbgRight = nullptr;
  engine::Image* ctrlIcon = nullptr;        // none until a known control type is set
  engine::Image* platformIcon = nullptr;    // none until a known platform is set
  engine::Container* capContainer = nullptr;  // none until the first setCaption
  engine::Text* caption = nullptr;

  double imageWidth = 0;   // poster size in px
  double imageHeight = 0;
  double xIcon1 = 0;       // left edge of the control icon
  double xIcon2 = 0;       // left edge of the platform badge
  int reflectPair = -1;    // index of a mirrored twin kept by the owner; above 0 when there is one
  // Scale targets for focus and loss of focus; an unset target leaves that scale alone.
  std::optional<double> zoomInX, zoomInY, zoomOutX, zoomOutY;
  bool isNeedLoop = false;  // the caption is wider than its strip
  double captionX = 0;      // the caption's rest position (its left end, in strip coordinates)
  std::string captionText;  // the whole caption; at rest the caption may show it cut short

 private:
  void placeIcon(engine::Image*& icon, int frame, double width, double x);
  // Places the strip and the caption of the current mode and text, clear of the icons shown;
  // restacked, the strip comes to the front as a new one would.
  enum class Restack { no, yes };
  void layOutCaption(Restack restack);
  void zoomTo(const std::optional<double>& sx, const std::optional<double>& sy);
  void cancelMarquee();
  // Puts a loaded image on the poster.
  void showPoster(const engine::ImageSource& image);
  // The poster image's size, and the shape it is prepared in.
  double posterWidth() const { return imageWidth - 1; }
  double posterHeight() const { return imageHeight - 1; }
  engine::ImageShape posterShape() const;
  // Sizes the corner badge to its text and places the text on it.
  void fitCornerBadge();

  double halfW_ = 0, halfH_ = 0;
  std::string captionMode_;                          // of the last setCaption
  std::string restText_;                             // what the caption shows at rest
  struct Cut {
    std::string text;
    engine::TextStyle style;
    double room = 0;
    std::string shown;
  } cutFor_;  // the last caption cut short, and what it became
  engine::TweenHandle marquee_;  // its completion starts the next leg: it goes with the tile
  uint64_t posterRequest_ = 0;   // the latest fillPoster or reset; older image answers are stale
  // Image answers come back through this, so that one for a tile already gone finds nothing.
  std::shared_ptr<cellButton*> self_ = std::make_shared<cellButton*>(this);
};

}  // namespace widgets
