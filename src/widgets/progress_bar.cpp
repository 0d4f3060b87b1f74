/*
 * Draws a percentage by moving one group, red, up and down behind a fixed mask; nothing is
 * resized. The constructor starts it at 0, setProgress moves it, and the two mode methods swap the
 * gauge and its text for the pause sign and back. Each operation checks view first, because the
 * other pointers lead to objects inside it.
 */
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
constexpr double kInfoX = 15, kInfoY = -75;
constexpr double kInfoSize = 16;

engine::Sprite::Sequence walking() {
  std::vector<int> frames;
  for (int frame = 1; frame <= kWaveFrames; ++frame) frames.push_back(frame);
  return {progressBar::kSheet, std::move(frames), progressBar::kWaveCycle, 0};
}

}  // namespace

progressBar::progressBar(engine::Group& parent) {
  view = parent.add<engine::Group>();
  view->setName("progressBar");

  innerView = view->add<engine::Group>();
  innerView->setName("innerView");
  // Cuts off the part of the fill outside the gauge; the pause sign and the text hang on view and
  // stay uncut.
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
  // Anchored at its top edge, the body hangs down from the group and overlaps the lowest 4 px of
  // the wave, so no gap shows.
  body->setAnchor(0.5, 0);
  body->setY(-kBodyLift);

  iconPause = view->add<engine::Image>(engine::ImageSource{engine::Folder::assets, kSheet, kPauseFrame}, kPauseSize, kPauseSize);
  iconPause->setPosition(kPauseX, kPauseY);

  tfGameProgress = view->add<engine::Text>(
      "", engine::TextStyle{.fontSize = kInfoSize, .align = engine::TextAlign::center, .color = {0, 0, 0, 1}});
  tfGameProgress->setPosition(kInfoX, kInfoY);

  setProgress(0);
  ani->play();
}

// The host's percentages are the owner's to read; whatever number arrives, the fill stays inside
// its box, and one that is no number at all (NaN) shows an empty gauge.
void progressBar::setProgress(double per) {
  progress = per;
  if (view == nullptr) return;
  // std::clamp would hand NaN through, hence the separate test. At 50 percent y is -75 + 13 = -62;
  // 250 is drawn as 100, at -137, while progress keeps 250.
  const double p = std::isnan(per) ? 0 : std::clamp(per, 0.0, 100.0);
  red->setY(-kRisePerPercent * p + kRedYAtZero);
}

void progressBar::setProgressInfo(std::string text) {
  if (view != nullptr) tfGameProgress->setText(std::move(text));
}

void progressBar::downloadMode() {
  if (view == nullptr) return;
  ani->play();
  iconPause->setVisible(false);
  innerView->setVisible(true);
  tfGameProgress->setVisible(true);
}

// setProgress still moves the hidden fill, so downloadMode brings the gauge back at the latest
// percentage.
void progressBar::pauseMode() {
  if (view == nullptr) return;
  ani->pause();
  iconPause->setVisible(true);
  innerView->setVisible(false);
  tfGameProgress->setVisible(false);
}

}  // namespace widgets
