#include "device/sub_dialog.h"

#include <string>
#include <utility>

#include "engine/stage.h"

namespace device {

using engine::Stage;
using engine::TweenProperty;

subDialog::subDialog(engine::Group& parent) : popUpWindow(parent) {
  outerView->setPosition(Stage::kWidth / 2, Stage::kHeight / 2);
  outerView->setVisible(false);
  auto* backdrop = view->add<engine::Image>(engine::ImageSource{engine::Folder::assets, kBackdrop, 0}, Stage::kWidth,
                                            Stage::kHeight);
  backdrop->setName("backdrop");
  // Anchored at its top-left corner, the picture extends right and down from the view's origin,
  // where its position is left.
  backdrop->setAnchor(0, 0);
  // Claiming the touch keeps it from the objects beneath the dialog. The subscription is kept in a
  // member because the handler lasts only as long as it does.
  backdropTouch_ = backdrop->setTouchListener([](const engine::TouchEvent&) { return true; });
  setLoadingMode(false);
}

// The scale is left as it stands, so reopening during a closing zooms on from the size reached,
// while the opacity restarts at 0. Opacity is zeroed before the group becomes visible, or a full
// frame could flash. The easing overshoots: the scale briefly passes 1, but setAlpha clamps the
// opacity.
void loadLayoutAnimation(subDialog& dialog) {
  engine::Group& outer = *dialog.outerView;
  outer.setAlpha(0);
  outer.setVisible(true);
  dialog.onFocus();
  dialog.motion = outer.tweenTo({{TweenProperty::alpha, 1}, {TweenProperty::xScale, 1}, {TweenProperty::yScale, 1}},
                                {.time = subDialog::kAnimationTime, .easing = engine::Easing::easeOutBack});
}

// Closing during an opening first jumps to full opacity, then shrinks from the scale reached so
// far.
void backLayoutAnimation(subDialog& dialog) {
  engine::Group& outer = *dialog.outerView;
  outer.setAlpha(1);
  dialog.lostFocus();
  // The completion belongs to the handle in the dialog: a newer animation of the same dialog
  // replaces it, and the dialog then stays shown.
  dialog.motion = outer.tweenTo({{TweenProperty::alpha, 0},
                                 {TweenProperty::xScale, subDialog::kClosedScale},
                                 {TweenProperty::yScale, subDialog::kClosedScale}},
                                {.time = subDialog::kAnimationTime, .easing = engine::Easing::easeOutBack,
                                 .onComplete = [&outer] { outer.setVisible(false); }});
}

// Either picture may be null, as in a default SwitchIcons, and is then skipped.
void SwitchIcons::show(bool isOn) const {
  if (on != nullptr) on->setVisible(isOn);
  if (off != nullptr) off->setVisible(!isOn);
}

engine::Image* addIcon(engine::Group& view, std::string_view sheet, int frame, double w, double h, double dx, double dy) {
  auto* icon = view.add<engine::Image>(engine::ImageSource{engine::Folder::assets, std::string(sheet), frame}, w, h);
  icon->setName("icon" + std::to_string(frame));
  icon->setPosition(dx, dy);
  return icon;
}

// New images start visible, so show(false) is needed to leave just the off picture showing.
SwitchIcons addSwitchIcons(engine::Group& view, std::string_view sheet, int onFrame, int offFrame, double w, double h,
                           double dx, double dy) {
  SwitchIcons icons{addIcon(view, sheet, onFrame, w, h, dx, dy), addIcon(view, sheet, offFrame, w, h, dx, dy)};
  icons.show(false);
  return icons;
}

}  // namespace device
