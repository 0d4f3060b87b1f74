#include "device/tile_texts.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/stage.h"
#include "engine/text_metrics.h"
#include "engine/utf8.h"

namespace device {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
constexpr const char* kPlateName = "statusPlate";

std::vector<std::string> linesOf(const std::string& all) {
  std::vector<std::string> lines;
  for (size_t start = 0; start <= all.size();) {
    const size_t end = std::min(all.find('\n', start), all.size());
    lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Measures lines as they are drawn once fitted: one line each, never wrapped.
class LineMeasure {
 public:
  explicit LineMeasure(const engine::Text& text) : metrics_(text.stage().textMetrics()), style_(text.style()) {
    style_.wrapWidth = 0;
  }
  void setSize(double size) { style_.fontSize = size; }
  double width(std::string_view line) const { return metrics_.measure(line, style_).width; }
  double widest(const std::vector<std::string>& lines) const {
    double most = 0;
    for (const std::string& line : lines) most = std::max(most, width(line));
    return most;
  }

 private:
  engine::TextMetrics& metrics_;
  engine::TextStyle style_;
};

// The longest start of the line that fits `width` with an ellipsis after it.
std::string cutToFit(const std::string& line, double width, const LineMeasure& measure) {
  std::vector<size_t> ends;  // byte offsets after each whole character
  for (size_t at = 0; at < line.size();) {
    at += std::max<size_t>(1, engine::utf8SequenceLength(line, at));
    ends.push_back(std::min(at, line.size()));
  }
  size_t low = 0, high = ends.size();  // characters kept: low fits, more than high does not
  while (low < high) {
    const size_t mid = (low + high + 1) / 2;
    if (measure.width(line.substr(0, ends[mid - 1]) + std::string(kEllipsis)) <= width) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return (low == 0 ? std::string() : line.substr(0, ends[low - 1])) + std::string(kEllipsis);
}

}  // namespace

void fitLines(engine::Text& text, double width, double size, double minSize) {
  std::vector<std::string> lines = linesOf(text.text());
  LineMeasure measure(text);
  size = std::max(size, minSize);
  measure.setSize(size);
  while (size > minSize && measure.widest(lines) > width) {
    size = std::max(minSize, size - 1);
    measure.setSize(size);
  }
  text.setFontSize(size);
  if (measure.widest(lines) <= width) return;
  std::string fitted;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) fitted += '\n';
    fitted += measure.width(lines[i]) <= width ? lines[i] : cutToFit(lines[i], width, measure);
  }
  text.setText(std::move(fitted));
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
