#pragma once
// The overlay window under every screen that opens above the main screen: a loading layer
// (dimmed, touch-proof, with a loading text) below a work layer that the screen fills.
// Both layers are shifted by half the canvas, so contents use canvas coordinates while the
// shell scales the outer view around the screen's centre.
#include <vector>

#include "widgets/focus_component.h"

namespace widgets {

class popUpWindow : public FocusComponent {
 public:
  static constexpr const char* kLoadingText = "Loading...\n读取中...";
  static constexpr const char* kErrorText =
      "Error! Failed to load game detail. Please go back.\n出错啦，读不到游戏详情T_T。请返回。";

  // Builds the window inside parent; the outer view starts at the canvas origin.
  explicit popUpWindow(engine::Group& parent);

  // Loading mode shows only the loading layer (with the loading text), work mode only the work layer.
  void setLoadingMode(bool loading);
  // Replaces the loading text by the error text; the layers stay as they are.
  void onError();

  engine::Owned<engine::Group> outerView;  // holds both layers; `view` lies inside it
  engine::Group* loadingLayer = nullptr;
  engine::Text* loadingText = nullptr;

 protected:
  // A black shade over the whole canvas, at the given opacity, that takes every touch so that
  // nothing beneath the window is touched.
  engine::Rect& addShade(engine::Group& into, double alpha);

 private:
  std::vector<engine::Subscription> shadeTouches_;
};

}  // namespace widgets
