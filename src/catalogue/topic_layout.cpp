#include "catalogue/topic_layout.h"

#include "engine/log.h"
#include "engine/stage.h"
#include "grids/paged_grid_panel.h"
#include "widgets/page_flipper.h"

namespace catalogue {

namespace {

constexpr const char* kBackground = "background2.png";
constexpr double kCaptionSize = 48;
// The grid stands where the main screen's pages do, the title above it.
constexpr double kGridX = widgets::pageFlipper::kPageInset, kGridY = 275;
constexpr double kCaptionX = kGridX, kCaptionBottom = 255;

}  // namespace

topicLayout::topicLayout(engine::Group& parent) : popUpWindow(parent) {
  channel = kChannel;
  tag = "topicLayout";
  outerView->setName("topicLayout");
  using engine::Stage;
  auto* background = view->add<engine::Image>(engine::ImageSource{engine::Folder::assets, kBackground, 0}, Stage::kWidth,
                                              Stage::kHeight);
  background->setAnchor(0, 0);
  backgroundTouch_ = background->setTouchListener([](const engine::TouchEvent&) { return true; });

  caption = view->add<engine::Text>("", engine::TextStyle{.fontSize = kCaptionSize, .wrapWidth = kTitleWrap});
  caption->setName("caption");
  // A long name wraps upwards, away from the grid.
  caption->setAnchor(0, 1);
  caption->setPosition(kCaptionX, kCaptionBottom);

  grid_ = grids::scrollPanel_3x8(*view, "EN");
  grid = grid_.get();
  grid->view->setPosition(kGridX, kGridY);
  grid->lostFocus();
  // Only image requests and game openings leave the screen; the grid's edges and other clicks stay.
  gridEvents_ = grid->view->addEventListener(grid->channel, [this](const engine::ComponentEvent& event) {
    if (event.is(widgets::events::javaLoadImage) || event.is(widgets::events::loadGameDetail)) forward(event);
  });
}

// Defined here because the header only declares PagedGridPanel, and destroying the unique_ptr
// needs the complete type.
topicLayout::~topicLayout() = default;

void topicLayout::setProperty(const std::string& id, const std::string& name) {
  currentStructId = id;
  caption->setText(name);
  grid->reset();
}

void topicLayout::setResult(const std::string& id, const model::GameList& data) {
  // An empty optional differs from every string, so a list that comes before the first setProperty
  // is dropped too.
  if (id != currentStructId) {
    engine::log::debug("topicLayout: games of topic ", id, " not shown ignored");
    return;
  }
  grid->setResult(data);
}

void topicLayout::loadImages() { grid->loadImages(); }

void topicLayout::updateButtonImage(int buttonId, const std::string& path) { grid->updateButtonImage(buttonId, path); }

void topicLayout::onFocus(std::optional<widgets::Direction>) {
  isOnFocus = true;
  grid->onFocus();
}

void topicLayout::lostFocus() {
  isOnFocus = false;
  grid->lostFocus();
}

void topicLayout::onKeyEvent(const widgets::KeyEvent& event) {
  // The key is optional, and this test has to come before it is dereferenced below.
  if (!event.value) return;
  if (*event.value == widgets::Key::back) {
    dealWithBack();
  } else {
    grid->onKeyEvent(event);
  }
}

void topicLayout::dealWithBack() { report(widgets::events::back); }

}  // namespace catalogue
