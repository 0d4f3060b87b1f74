#include "device/tile_texts.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ellipsis.h"
#include "engine/stage.h"
#include "engine/text_metrics.h"

namespace device {

namespace {

constexpr const char* kPlateName = "statusPlate";

}  // namespace

void fitLines(engine::Text& text, double width, double size, double minSize) {
  engine::TextMetrics& metrics = text.stage().textMetrics();
  engine::TextStyle style = text.style();
  style.fontSize = size;
  style.fontSize = engine::sizeToFit(metrics, text.text(), style, width, minSize);
  text.setFontSize(style.fontSize);
  style.wrapWidth = 0;
  if (metrics.measure(text.text(), style).width > width) text.setText(engine::ellipsize(metrics, text.text(), style, width));
}

double captionRoom(const widgets::staticButton& tile) { return tile.imageWidth - 2 * kCaptionMargin; }

double statusRoom(const widgets::staticButton& tile) { return tile.imageWidth - 2 * (kPlateInset + kPlatePadX); }

void setTileCaption(widgets::staticButton& tile, std::string caption) {
  if (tile.view == nullptr) return;
  tile.setCaption(std::move(caption));
  fitLines(*tile.caption, captionRoom(tile), kCaptionSize, kMinCaptionSize);
}

void fitCaptions(const widgets::settingLayout& grid) {
  for (const auto& tile : grid.buttons) {
    if (tile->caption != nullptr) setTileCaption(*tile, tile->caption->text());
  }
}

engine::Rect* statusPlate(const widgets::staticButton& tile) {
  if (tile.view == nullptr) return nullptr;
  for (const auto& child : tile.view->children()) {
    if (child->kind() == engine::ObjectKind::rect && child->name() == kPlateName) return static_cast<engine::Rect*>(child.get());
  }
  return nullptr;
}

void setTileStatus(widgets::staticButton& tile, std::string status, double minSize) {
  if (tile.view == nullptr) return;
  tile.setStatus(std::move(status));
  engine::Text& text = *tile.status;
  text.setColor(kStatusColour);
  fitLines(text, statusRoom(tile), widgets::settingLayout::kStatusSize, std::max(minSize, kMinTextSize));

  engine::Rect* plate = statusPlate(tile);
  if (plate == nullptr) {
    plate = tile.view->add<engine::Rect>(0, 0);
    plate->setName(kPlateName);
    plate->setFill(kPlateColour);
    tile.view->toFront(text);  // the plate lies under its text
  }
  const double w = text.width() + 2 * kPlatePadX;
  const double h = text.height();
  plate->setSize(w, h);
  plate->setCornerRadius(std::min(12.0, h / 2));
  plate->setPosition(text.x(), text.y());
  plate->setVisible(!text.text().empty());
}

}  // namespace device
