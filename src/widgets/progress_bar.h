#pragma once
// The download gauge inside a game tile: a white box in a dark rounded bezel that fills from the
// bottom with red as the percentage grows, a wave riding on the fill's top edge, an info text
// (percentage and speed) in white on a dark plate, legible over the white and the red alike, and
// a pause sign that replaces the gauge while a download is paused.
//
// The bar is not focusable and reports nothing: its owner (the detail page's download tile, the
// game manager's tiles) places `view`, shows or hides it and drives it through the operations.
// The bar's origin is the bottom centre of the gauge box. Once the view has gone with its tile,
// the operations only keep `progress`.
#include <string>

#include "engine/display.h"

namespace widgets {

class progressBar {
 public:
  static constexpr const char* kSheet = "progressAni.png";  // frames 1-12 the wave, 13 the pause sign
  static constexpr const char* kMask = "progressMask.png";
  static constexpr double kBoxWidth = 123;
  static constexpr double kBoxHeight = 150;
  static constexpr double kMaskY = -70;          // the mask's centre above the origin
  static constexpr double kRisePerPercent = 1.5;  // the fill's rise for each percent
  static constexpr double kRedYAtZero = 13;       // the fill group's y at 0 percent
  static constexpr double kBodyLift = 4;          // the fill body's top edge above the group's origin
  static constexpr engine::Millis kWaveCycle = 600;
  static constexpr engine::Color kFillColor{0.980f, 0.211f, 0.211f, 1};
  static constexpr double kInfoSize = 24;  // the info text: at least 20 px where a grid draws the gauge at 0.88

  // Builds the bar inside parent, every part shown, the wave running.
  explicit progressBar(engine::Group& parent);
  progressBar(const progressBar&) = delete;
  progressBar& operator=(const progressBar&) = delete;

  // Keeps the percentage in `progress` as given and raises the fill to it, clamped to 0..100.
  void setProgress(double per);
  // Sets the info text (a line break gives two lines).
  void setProgressInfo(std::string text);
  // The wave runs and the gauge and its text show; the pause sign hides.
  void downloadMode();
  // The wave stops and the pause sign shows; the gauge and its text hide.
  void pauseMode();
  // The bar lives as long as its tile: nothing to do.
  void removeSelf() {}

  engine::Owned<engine::Group> view;
  engine::Rect* frame = nullptr;       // the bezel around the gauge, shown with it
  engine::Group* innerView = nullptr;  // the gauge, masked to its box
  engine::Rect* white = nullptr;       // the empty gauge
  engine::Group* red = nullptr;        // the fill: the wave on top of the body; moves with the percentage
  engine::Sprite* ani = nullptr;       // the wave
  engine::Rect* body = nullptr;        // the fill below the wave, down to the box's bottom edge
  engine::Image* iconPause = nullptr;
  engine::Rect* plate = nullptr;           // behind the info text, fitted to it; none without a text
  engine::Text* tfGameProgress = nullptr;  // the info text
  double progress = 0;                     // the last percentage given, unclamped

 private:
  // The plate fits the text and shows with it.
  void fitPlate();
};

}  // namespace widgets
