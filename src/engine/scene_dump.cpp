#include "engine/scene_dump.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/display.h"
#include "engine/json_lines.h"

namespace engine {

namespace {

// Rounds away float noise so dumps compare cleanly (1e-4 of a pixel is far below anything visible).
double tidy(double v) {
  const double r = std::round(v * 10000.0) / 10000.0;
  return r == 0 ? 0 : r;
}

const Group* groupOf(const DisplayObject& object) {
  return object.kind() == ObjectKind::group || object.kind() == ObjectKind::container
             ? static_cast<const Group*>(&object)
             : nullptr;
}

// Every object's own box, in the order the dump writes the objects, found from the leaves up:
// a group's box comes from its children's, so no subtree is measured more than once and the
// dump costs time in proportion to the number of objects.
Bounds measure(const DisplayObject& object, std::vector<Bounds>& boxes) {
  const size_t index = boxes.size();
  boxes.emplace_back();
  Bounds box;
  if (const Group* group = groupOf(object)) {
    std::vector<Bounds> childBoxes;
    childBoxes.reserve(group->numChildren());
    for (const auto& child : group->children()) childBoxes.push_back(measure(*child, boxes));
    if (object.kind() == ObjectKind::group) {
      size_t next = 0;
      box = group->boundsAround([&](const DisplayObject&) { return childBoxes[next++]; });
    } else {
      box = object.localBounds();  // a container's box is its own size
    }
  } else {
    box = object.localBounds();
  }
  boxes[index] = box;
  return box;
}

class Writer {
 public:
  explicit Writer(const std::vector<Bounds>& boxes) : boxes_(boxes) { out_.reserve(boxes.size() * 160); }

  void object(const DisplayObject& object) {
    const Bounds& box = boxes_[next_++];
    out_ += "{\"kind\":";
    appendJsonString(out_, object.kindName());
    if (!object.name().empty()) {
      out_ += ",\"name\":";
      appendJsonString(out_, object.name());
    }
    number("x", object.x());
    number("y", object.y());
    number("xScale", object.xScale());
    number("yScale", object.yScale());
    number("rotation", object.rotation());
    number("alpha", object.alpha());
    out_ += object.isVisible() ? ",\"isVisible\":true" : ",\"isVisible\":false";
    number("width", box.width);
    number("height", box.height);
    switch (object.kind()) {
      case ObjectKind::text:
        text("text", static_cast<const Text&>(object).text());
        break;
      case ObjectKind::image: {
        const auto& source = static_cast<const Image&>(object).source();
        text("image", source.file);
        if (source.frame > 0) whole("frame", source.frame);
        break;
      }
      case ObjectKind::sprite: {
        const auto& sprite = static_cast<const Sprite&>(object);
        text("image", sprite.sequence().sheetFile);
        whole("frame", sprite.frame());
        break;
      }
      default:
        break;
    }
    if (const Group* group = groupOf(object)) {
      out_ += ",\"children\":[";
      bool first = true;
      for (const auto& child : group->children()) {
        if (!first) out_ += ',';
        first = false;
        this->object(*child);
      }
      out_ += ']';
    }
    out_ += '}';
  }

  std::string take() { return std::move(out_); }

 private:
  void key(const char* name) {
    out_ += ",\"";
    out_ += name;
    out_ += "\":";
  }
  void number(const char* name, double value) {
    key(name);
    const double v = tidy(value);
    if (!std::isfinite(v)) {
      out_ += "null";  // as JSON writers do: JSON has no infinities
      return;
    }
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    out_.append(buffer, end);
  }
  void whole(const char* name, long long value) {
    key(name);
    out_ += std::to_string(value);
  }
  void text(const char* name, std::string_view value) {
    key(name);
    appendJsonString(out_, value);
  }

  const std::vector<Bounds>& boxes_;
  size_t next_ = 0;
  std::string out_;
};

}  // namespace

std::string dumpScene(const DisplayObject& root) {
  std::vector<Bounds> boxes;
  measure(root, boxes);
  Writer writer(boxes);
  writer.object(root);
  return writer.take();
}

}  // namespace engine
