/*
 * Builds two full-canvas layers inside one outer view and switches between them: setLoadingMode
 * shows one and hides the other, while onError changes just the text of the loading layer.
 */
#include "widgets/pop_up_window.h"

#include "engine/stage.h"

namespace widgets {

popUpWindow::popUpWindow(engine::Group& parent) {
  using engine::Stage;
  outerView = parent.add<engine::Group>();
  loadingLayer = outerView->add<engine::Group>();
  loadingLayer->setPosition(-Stage::kWidth / 2, -Stage::kHeight / 2);
  addShade(*loadingLayer, 0.7);
  loadingText = loadingLayer->add<engine::Text>(kLoadingText, engine::TextStyle{.fontSize = 60, .align = engine::TextAlign::center});
  // The layer's shift cancels this position, so the text sits on the outer view's origin.
  loadingText->setPosition(Stage::kWidth / 2, Stage::kHeight / 2);

  view = outerView->add<engine::Group>();
  view->setPosition(-Stage::kWidth / 2, -Stage::kHeight / 2);
}

engine::Rect& popUpWindow::addShade(engine::Group& into, double alpha) {
  auto* shade = into.add<engine::Rect>(engine::Stage::kWidth, engine::Stage::kHeight);
  shade->setName("shade");
  shade->setAnchor(0, 0);
  shade->setFill({0, 0, 0, 1});
  shade->setAlpha(alpha);
  shadeTouches_.push_back(shade->setTouchListener([](const engine::TouchEvent&) { return true; }));
  return *shade;
}

void popUpWindow::setLoadingMode(bool loading) {
  isLoading = loading;
  view->setVisible(!loading);
  loadingLayer->setVisible(loading);
  // Restores the text that an earlier onError may have replaced.
  if (loading) loadingText->setText(kLoadingText);
}

// The error can be seen only while loading mode is on.
void popUpWindow::onError() { loadingText->setText(kErrorText); }

}  // namespace widgets
