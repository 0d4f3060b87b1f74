#pragma once
// Where an object stands in the order the display tree is drawn: later ones are drawn above.
#include "engine/display.h"

namespace testing_support {

// The object's place in a depth-first walk from `root` (parents before their children, children in
// their order), or -1 if it is not in the tree.
inline int drawOrder(const engine::DisplayObject& root, const engine::DisplayObject* object) {
  int place = 0;
  int found = -1;
  auto walk = [&](auto&& self, const engine::DisplayObject& at) -> void {
    if (&at == object) found = place;
    ++place;
    if (const auto* group = dynamic_cast<const engine::Group*>(&at)) {
      for (size_t i = 0; i < group->numChildren(); ++i) self(self, group->child(i));
    }
  };
  walk(walk, root);
  return found;
}

}  // namespace testing_support
