#pragma once
// The plain coloured button of the device manager and of several dialogs: a filled rounded
// rectangle with a caption and an optional status line, which enlarges and shows the tile's glow
// ring while it has the focus. It has no poster and asks for no images.
//
// Like the cell tile it knows nothing of keys, touches or neighbours: its owner (the settings
// grid, a dialog) places and scales `view`, whose origin is the button's centre, sets the zoom
// targets and texts, may add icons to `view` (they scale with it) or move `caption`, and calls
// onFocus / lostFocus.
#include <optional>
#include <string>

#include "engine/display.h"
#include "widgets/focus_component.h"
#include "widgets/glow_ring.h"

namespace widgets {

class staticButton : public FocusComponent, public GlowRing {
 public:
  // The channel on which the settings grid reports touches on its buttons.
  static constexpr engine::EventName kChannel{"staticButton"};
  static constexpr double kCornerRadius = 9;
  static constexpr double kOutlineWidth = 2;
  static constexpr engine::Color kOutlineGrey{0.7f, 0.7f, 0.7f, 1};
  static constexpr engine::Color kOutlineFocused{1, 1, 1, 1};
  static constexpr engine::Millis kFocusTime = 300;
  static constexpr double kTextInset = 20;  // the texts wrap 20 px inside the button's width

  // Builds the glow ring and the body inside parent for a button spanning the given (possibly
  // fractional) numbers of grid cells, filled with fillColor.
  staticButton(engine::Group& parent, double cellsWidth, double cellsHeight, engine::Color fillColor);
  ~staticButton() override;

  // Makes the caption on the first call (36 px, centred a quarter of the half height below the
  // centre), changes its text afterwards.
  void setCaption(std::string text);
  // Makes the status line on the first call, changes its text afterwards.
  void setStatus(std::string text);

  // Glow on, zoom in; the outline turns white when the zoom has ended.
  void onFocus(std::optional<Direction> direction = std::nullopt) override;
  // Glow off, zoom out; the outline turns grey again when the zoom has ended.
  void lostFocus() override;
  // Stops the focus transition and removes every layer and the view.
  void removeSelf() override;

  // The layers, bottom to top.
  // The glow ring (posterGlow, glowLT ... glowBR) comes from GlowRing.
  engine::Rect* posterBody = nullptr;
  engine::Text* caption = nullptr;  // none until the first setCaption
  engine::Text* status = nullptr;   // none until the first setStatus

  double imageWidth = 0;  // the body's size in px
  double imageHeight = 0;
  // Scale targets for focus and loss of focus; an unset target leaves that scale alone.
  std::optional<double> zoomInX, zoomInY, zoomOutX, zoomOutY;

 protected:
  // How the status line looks: the settings grid's buttons show theirs larger and black.
  struct StatusLook {
    double fontSize = 30;
    double yPerHalfHeight = 0.7;  // its centre below the button's, in half heights
    std::optional<engine::Color> color;  // none: the text's default colour
  };
  StatusLook statusLook;

 private:
  // Scales to the targets; the outline takes its colour when the transition ends.
  void focusTransition(const std::optional<double>& sx, const std::optional<double>& sy, engine::Color outline);

  double halfH_ = 0;
  engine::TweenHandle transition_;  // its completion sets the outline: it goes with the button
};

}  // namespace widgets
