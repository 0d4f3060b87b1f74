#pragma once
// The clipping window of a scrolling grid. Tiles show only inside the window, but the focused
// tile is drawn whole: zoomed and with its glow it reaches past its cells, and so past the
// window wherever it stands at an edge. The window therefore has two layers that scroll together:
// `content`, clipped to the window itself (a few pixels of the gutter included, so a row
// scrolled away never shows a sliver), and a layer above it for the focused tile alone, clipped
// only to the window widened by the room the focused tile needs (`reach`). That wider clip lies
// on the outer group the window is built in.
#include <functional>
#include <string>

#include "engine/display.h"

namespace widgets {

// Room on each side of a window, in px.
struct WindowReach {
  double left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const WindowReach&, const WindowReach&) = default;
};

class ScrollWindow {
 public:
  // The part of the gutter between rows that the content's clip keeps: less than half of it, so
  // that the next row's poster and its outline stay outside.
  static constexpr double kContentMargin = 8;
  static constexpr const char* kMaskFile = "mask.png";
  static constexpr double kMaskSize = 200;  // the mask image is square and opaque all over

  // Builds the layers inside outer for a window (in outer's coordinates); outer is clipped to the
  // window widened by reach. The content layer is named contentName.
  ScrollWindow(engine::Group& outer, engine::Bounds window, WindowReach reach, std::string contentName);
  ScrollWindow(const ScrollWindow&) = delete;
  ScrollWindow& operator=(const ScrollWindow&) = delete;

  // The mask that clips to a rectangle (in the masked object's coordinates).
  static engine::Mask maskOver(const engine::Bounds& area);

  // The group the tiles live in; its position is the scroll position.
  engine::Group& content() const { return *content_; }
  // The window and the room around it for the focused tile.
  const engine::Bounds& window() const { return window_; }
  const WindowReach& reach() const { return reach_; }
  // Widens (or narrows) the room for the focused tile: the outer group's clip follows.
  void setReach(const WindowReach& reach);

  // The scroll position: the content's and the focused tile's layer's, always the same.
  double x() const { return content_->x(); }
  double y() const { return content_->y(); }
  void setPosition(double x, double y);
  void setY(double y);
  // Scrolls both layers to y; done runs when they arrive. The handle owns the content's tween,
  // the window the other: stop() ends both.
  [[nodiscard]] engine::TweenHandle scrollTo(double y, engine::Millis time, engine::Easing easing, std::function<void()> done = {});
  // Stops a running scroll where it is.
  void stop();

  // Draws a tile's view (a child of content) above the content's clip, where it stays until
  // another tile is raised or lower() puts it back. Its place and scale do not change.
  void raise(engine::DisplayObject& tileView);
  // Puts a raised tile back among the others, at their front.
  void lower();
  // The tile view drawn above the clip, if any.
  engine::DisplayObject* raised() const;

 private:
  engine::Group& outer_;
  engine::Bounds window_;
  WindowReach reach_;
  engine::Group* clip_ = nullptr;
  engine::Group* content_ = nullptr;
  engine::Group* raised_ = nullptr;  // holds at most one tile view
  engine::TweenHandle raisedScroll_;
};

}  // namespace widgets
