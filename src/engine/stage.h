#pragma once
// The stage: the root of the display tree on the 1920 x 1080 design canvas, the touch router
// and the record of what must be drawn again. One per program; everything visible hangs under root().
#include <map>
#include <memory>
#include <vector>

#include "engine/dirty_region.h"
#include "engine/display.h"
#include "engine/scheduler.h"

namespace engine {

class TextMetrics;

class Stage {
 public:
  static constexpr double kWidth = 1920;
  static constexpr double kHeight = 1080;

  // The scheduler and the text metrics outlive the stage; the stage outlives every component.
  Stage(Scheduler& scheduler, TextMetrics& textMetrics);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  Group& root() { return *root_; }
  const Group& root() const { return *root_; }
  Scheduler& scheduler() { return scheduler_; }
  TextMetrics& textMetrics() { return textMetrics_; }

  // Routes a touch at canvas coordinates: to the capturing object if one holds this touch,
  // else from the top-most visible object down until a listener claims it. The objects hit are
  // found first; one that a handler removes (or frees) on the way is skipped.
  void touch(TouchPhase phase, double x, double y, int id = 0);
  // Sends every later phase of touch `id` to object alone (nullptr releases).
  void setTouchFocus(DisplayObject* object, int id = 0);
  DisplayObject* touchFocus(int id = 0) const;

  // Redraw tracking: any change of the tree marks the stage, with the canvas area that it left
  // stale (objects add where they were drawn; the renderer adds where they are drawn now). The
  // renderer clears the marks after drawing.
  // Everything must be drawn again (the canvas was lost, the screen changed).
  void markChanged() {
    changed_ = true;
    everything_ = true;
  }
  // This area of the canvas must be drawn again; an empty one still marks the stage.
  void invalidate(const PixelRect& area) {
    changed_ = true;
    dirty_.add(area);
  }
  bool needsRedraw() const { return changed_ || scheduler_.isAnimating(); }
  bool needsEverythingRedrawn() const { return everything_; }
  DirtyRegion& dirtyRegion() { return dirty_; }
  void clearChanged() {
    changed_ = false;
    everything_ = false;
    dirty_.clear();
  }

  // Keeps a removed object alive until the end of the current scheduler step.
  void destroyLater(std::unique_ptr<DisplayObject> object);
  // Called by objects as they are removed and destroyed, so no capture or running touch
  // delivery reaches them afterwards.
  void forget(const DisplayObject& object);

 private:
  void collectHits(DisplayObject& object, const Affine& parentToCanvas, double x, double y,
                   std::vector<DisplayObject*>& hits, bool& hitAny);
  Scheduler& scheduler_;
  TextMetrics& textMetrics_;
  std::unique_ptr<Group> root_;
  bool changed_ = true;
  bool everything_ = true;
  DirtyRegion dirty_;
  struct Capture {
    DisplayObject* object;
    double xStart, yStart;
  };
  std::map<int, Capture> captures_;
  std::map<int, Point> starts_;
  std::vector<std::vector<DisplayObject*>*> deliveries_;  // hit lists being delivered now, innermost last
  std::vector<std::unique_ptr<DisplayObject>> graveyard_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
