#include "widgets/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace widgets {

namespace {

constexpr int kWaveFrames = 12;
constexpr int kPauseFrame = 13;
constexpr double kWaveWidth = 125, kWaveHeight = 15;
constexpr double kPauseSize = 128;
constexpr double kPauseX = 10, kPauseY = -64;
// The info text stands on the middle of the box, centred across it.
constexpr double kInfoX = 0, kInfoY = -75;
constexpr engine::Color kInfoColor{1, 1, 1, 1};
// The bezel: a dark rounded frame with a light rim, a few px outside the box.
constexpr double kFrameMargin = 5, kFrameRadius = 9, kFrameRim = 1.5;
constexpr engine::Color kFrameColor{0.055f, 0.063f, 0.110f, 0.88f}, kFrameRimColor{1, 1, 1, 0.5f};
// The plate: a dark rounded label under the text, a little larger than it.
constexpr double kPlatePadX = 8, kPlatePadY = 2, kPlateRadius = 10;
constexpr engine::Color kPlateColor{0.055f, 0.063f, 0.110f, 0.78f};

engine::Sprite::Sequence walking() {
  std::vector<int> frames;
  for (int frame = 1; frame <= kWaveFrames; ++frame) frames.push_back(frame);
  return {progressBar::kSheet, std::move(frames), progressBar::kWaveCycle, 0};
}

}  // namespace

progressBar::progressBar(engine::Group& parent) {
  view = parent.add<engine::Group>();
  view->setName("progressBar");

  frame = view->add<engine::Rect>(kBoxWidth + 2 * kFrameMargin, kBoxHeight + 2 * kFrameMargin, kFrameRadius);
  frame->setName("frame");
  frame->setFill(kFrameColor);
  frame->setStroke(kFrameRimColor, kFrameRim);
  frame->setPosition(0, -kBoxHeight / 2);

  innerView = view->add<engine::Group>();
  innerView->setName("innerView");
  innerView->setMask(engine::Mask{{engine::Folder::assets, kMask, 0}, 0, kMaskY});

  white = innerView->add<engine::Rect>(kBoxWidth, kBoxHeight);
  white->setFill({1, 1, 1, 1});
  white->setAnchor(0.5, 1);

  red = innerView->add<engine::Group>();
  red->setName("red");
  ani = red->add<engine::Sprite>(walking(), kWaveWidth, kWaveHeight);
  ani->setAnchor(0.5, 1);
  body = red->add<engine::Rect>(kBoxWidth, kBoxHeight);
  body->setFill(kFillColor);
  body->setAnchor(0.5, 0);
  body->setY(-kBodyLift);

  iconPause = view->add<engine::Image>(engine::ImageSource{engine::Folder::assets, kSheet, kPauseFrame}, kPauseSize, kPauseSize);
  iconPause->setPosition(kPauseX, kPauseY);

  plate = view->add<engine::Rect>(0, 0, kPlateRadius);
  plate->setName("plate");
  plate->setFill(kPlateColor);
  plate->setPosition(kInfoX, kInfoY);
  tfGameProgress = view->add<engine::Text>("", engine::TextStyle{.fontSize = kInfoSize, .align = engine::TextAlign::center, .color = kInfoColor});
  tfGameProgress->setName("info");
  tfGameProgress->setPosition(kInfoX, kInfoY);
  fitPlate();

  setProgress(0);
  ani->play();
}

// The host's percentages are the owner's to read; whatever number arrives, the fill stays inside
// its box, and one that is no number at all (NaN) shows an empty gauge.
void progressBar::setProgress(double per) {
  progress = per;
  if (view == nullptr) return;
  const double p = std::isnan(per) ? 0 : std::clamp(per, 0.0, 100.0);
  const double y = -kRisePerPercent * p + kRedYAtZero;
  red->setY(y);
  // The body reaches from under the wave down to the box's bottom edge and no further: what the
  // mask would hide below the box is not there at all.
  body->setSize(kBoxWidth, std::max(0.0, kBodyLift - y));
}

void progressBar::setProgressInfo(std::string text) {
  if (view == nullptr) return;
  tfGameProgress->setText(std::move(text));
  fitPlate();
}

void progressBar::fitPlate() {
  plate->setSize(tfGameProgress->width() + 2 * kPlatePadX, tfGameProgress->height() + 2 * kPlatePadY);
  plate->setVisible(tfGameProgress->isVisible() && !tfGameProgress->text().empty());
}

void progressBar::downloadMode() {
  if (view == nullptr) return;
  ani->play();
  iconPause->setVisible(false);
  frame->setVisible(true);
  innerView->setVisible(true);
  tfGameProgress->setVisible(true);
  fitPlate();
}

void progressBar::pauseMode() {
  if (view == nullptr) return;
  ani->pause();
  iconPause->setVisible(true);
  frame->setVisible(false);
  innerView->setVisible(false);
  tfGameProgress->setVisible(false);
  fitPlate();
}

}  // namespace widgets
