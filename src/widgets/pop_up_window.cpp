#include "widgets/pop_up_window.h"

#include "engine/stage.h"

namespace widgets {

popUpWindow::popUpWindow(engine::Group& parent) {
  using engine::Stage;
  outerView = parent.add<engine::Group>();
  loadingLayer = outerView->add<engine::Group>();
  loadingLayer->setPosition(-Stage::kWidth / 2, -Stage::kHeight / 2);
  auto* dim = loadingLayer->add<engine::Rect>(Stage::kWidth, Stage::kHeight);
  dim->setAnchor(0, 0);
  dim->setFill({0, 0, 0, 1});
  dim->setAlpha(0.7);
  dimTouch_ = dim->setTouchListener([](const engine::TouchEvent&) { return true; });  // nothing beneath is touched
  loadingText = loadingLayer->add<engine::Text>(kLoadingText, engine::TextStyle{.fontSize = 60, .align = engine::TextAlign::center});
  loadingText->setPosition(Stage::kWidth / 2, Stage::kHeight / 2);

  view = outerView->add<engine::Group>();
  view->setPosition(-Stage::kWidth / 2, -Stage::kHeight / 2);
}

void popUpWindow::setLoadingMode(bool loading) {
  isLoading = loading;
  view->setVisible(!loading);
  loadingLayer->setVisible(loading);
  if (loading) loadingText->setText(kLoadingText);
}

void popUpWindow::onError() { loadingText->setText(kErrorText); }

}  // namespace widgets
