#pragma once
// Where objects show on the canvas, for tests of clipping windows: an object's box through its
// transforms, and the part of the canvas its ancestors' masks (the opaque square "mask.png"
// stretched) and containers let it show in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <vector>

#include "engine/display.h"
#include "widgets/cell_button.h"

namespace widgets_testing {

// A box of an object's own coordinates on the canvas.
inline engine::Bounds onCanvas(const engine::DisplayObject& object, const engine::Bounds& local) {
  const engine::Affine m = object.worldTransform();
  const engine::Point corners[] = {m.apply({local.x, local.y}), m.apply({local.right(), local.y}),
                                   m.apply({local.x, local.bottom()}), m.apply({local.right(), local.bottom()})};
  double l = corners[0].x, t = corners[0].y, r = l, b = t;
  for (const engine::Point& p : corners) {
    l = std::min(l, p.x);
    t = std::min(t, p.y);
    r = std::max(r, p.x);
    b = std::max(b, p.y);
  }
  return {l, t, r - l, b - t};
}

// The object's box (for a group, the box around its children) on the canvas.
inline engine::Bounds canvasBox(const engine::DisplayObject& object) { return onCanvas(object, object.localBounds()); }

// The window the object's own mask ("mask.png", 200 px square and opaque all over) lets it show
// in, on the canvas.
inline engine::Bounds maskWindowOnCanvas(const engine::DisplayObject& masked) {
  return onCanvas(masked, engine::maskWindow(*masked.mask(), engine::MaskArea{{0, 0, 200, 200}, 200, 200}));
}

// The part of the canvas the object's ancestors (and its own mask) let it show in.
inline engine::Bounds shownArea(const engine::DisplayObject& object) {
  engine::Bounds area{-1e9, -1e9, 2e9, 2e9};
  for (const engine::DisplayObject* o = &object; o != nullptr; o = o->parent()) {
    if (o->mask()) area = area.intersect(maskWindowOnCanvas(*o));
    if (o != &object && o->kind() == engine::ObjectKind::container) area = area.intersect(canvasBox(*o));
  }
  return area;
}

// Whether all of the object's box shows, to within half a pixel.
inline ::testing::AssertionResult isWhole(const engine::DisplayObject& object) {
  const engine::Bounds box = canvasBox(object), area = shownArea(object);
  constexpr double kSlack = 0.5;
  if (box.x >= area.x - kSlack && box.y >= area.y - kSlack && box.right() <= area.right() + kSlack &&
      box.bottom() <= area.bottom() + kSlack) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "box (" << box.x << ", " << box.y << ") to (" << box.right() << ", " << box.bottom()
                                       << ") is cut by its clip (" << area.x << ", " << area.y << ") to (" << area.right() << ", "
                                       << area.bottom() << ")";
}

// Whether nothing of the object's box shows.
inline bool isHidden(const engine::DisplayObject& object) {
  if (!object.isVisibleInTree()) return true;
  return canvasBox(object).intersect(shownArea(object)).isEmpty();
}

// Where the footer's key hints begin on the 1080-line canvas: nothing to read lies below it.
inline constexpr double kFooterHintsTop = 1001;

// A grid as a viewer sees it with the focus on one tile: the focused tile shows whole, zoom and
// glow included, above the footer's hints; every other tile shown shows whole or not at all (no
// sliver of a row scrolled away), and none of them under the hints.
inline void expectGridSeenWhole(const std::vector<const widgets::cellButton*>& tiles, const widgets::cellButton& focused,
                                double hintsTop = kFooterHintsTop) {
  EXPECT_TRUE(isWhole(*focused.posterGlow));
  EXPECT_LE(canvasBox(*focused.posterGlow).bottom(), hintsTop);
  for (const widgets::cellButton* tile : tiles) {
    if (tile == &focused || !tile->view->isVisibleInTree()) continue;
    const bool whole = isWhole(*tile->posterBorder), hidden = isHidden(*tile->posterBorder);
    EXPECT_TRUE(whole || hidden) << "a tile shows cut at y " << canvasBox(*tile->posterBorder).y;
    if (whole) {
      EXPECT_LE(canvasBox(*tile->posterBorder).bottom(), hintsTop) << "a tile under the footer's hints";
    }
  }
}

}  // namespace widgets_testing
