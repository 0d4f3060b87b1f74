#include "engine/scene_dump.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/display.h"

namespace engine {

namespace {

// Rounds away float noise so dumps compare cleanly (1e-4 of a pixel is far below anything visible).
double tidy(double v) {
  const double r = std::round(v * 10000.0) / 10000.0;
  return r == 0 ? 0 : r;
}

nlohmann::ordered_json dumpObject(const DisplayObject& object) {
  nlohmann::ordered_json out;
  out["kind"] = object.kindName();
  if (!object.name().empty()) out["name"] = object.name();
  out["x"] = tidy(object.x());
  out["y"] = tidy(object.y());
  out["xScale"] = tidy(object.xScale());
  out["yScale"] = tidy(object.yScale());
  out["rotation"] = tidy(object.rotation());
  out["alpha"] = tidy(object.alpha());
  out["isVisible"] = object.isVisible();
  out["width"] = tidy(object.width());
  out["height"] = tidy(object.height());
  switch (object.kind()) {
    case ObjectKind::text:
      out["text"] = static_cast<const Text&>(object).text();
      break;
    case ObjectKind::image: {
      const auto& source = static_cast<const Image&>(object).source();
      out["image"] = source.file;
      if (source.frame > 0) out["frame"] = source.frame;
      break;
    }
    case ObjectKind::sprite: {
      const auto& sprite = static_cast<const Sprite&>(object);
      out["image"] = sprite.sequence().sheetFile;
      out["frame"] = sprite.frame();
      break;
    }
    default:
      break;
  }
  if (auto* group = dynamic_cast<const Group*>(&object)) {
    auto children = nlohmann::ordered_json::array();
    for (const auto& child : group->children()) children.push_back(dumpObject(*child));
    out["children"] = std::move(children);
  }
  return out;
}

}  // namespace

std::string dumpScene(const DisplayObject& root) {
  // Texts from the host were repaired on the way in; replace anything odd rather than throw.
  return dumpObject(root).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
