#pragma once
// The stage: the root of the display tree on the 1920 x 1080 design canvas, the touch router
// and the record of what must be drawn again. One per program; everything visible hangs under
// root(), except what the engine itself puts above it: the video views' pictures, then the
// system layer (the alert).
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/dirty_region.h"
#include "engine/display.h"
#include "engine/scheduler.h"

namespace engine {

class TextMetrics;
class ImageLoader;
class SystemAlert;
class VideoPlayer;

class Stage {
 public:
  static constexpr double kWidth = 1920;
  static constexpr double kHeight = 1080;
  // The event dispatched on root when the screen's area changes: channel, type; the value is
  // the new area, a record {x, y, width, height} in canvas coordinates.
  static constexpr EventName kScreenChannel{"stage"};
  static constexpr EventName kResizeEvent{"resize"};

  // The scheduler and the text metrics outlive the stage; the stage outlives every component.
  Stage(Scheduler& scheduler, TextMetrics& textMetrics);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  Group& root() { return *root_; }
  const Group& root() const { return *root_; }
  // The engine's own layer, drawn above the display tree and the video views, touched first.
  Group& systemLayer() { return *systemLayer_; }
  const Group& systemLayer() const { return *systemLayer_; }
  // The system alert (title, message, "OK"), drawn in the system layer; made on first use.
  SystemAlert& alert();
  const SystemAlert* alertIfMade() const { return alert_.get(); }
  Scheduler& scheduler() { return scheduler_; }
  TextMetrics& textMetrics() { return textMetrics_; }
  // The screen's area in canvas coordinates: the canvas, and on a screen taller than 16:9 the
  // rows above and below it (Letterbox::visibleArea). The canvas alone until the backend says.
  const Bounds& screen() const { return screen_; }
  // The backend reports the screen's area; a change is dispatched on root as "resize".
  void setScreen(const Bounds& area);

  // The backend's image loader (it must outlive its use here); none in logic tests that draw nothing.
  void setImageLoader(ImageLoader* loader) { imageLoader_ = loader; }
  // Loads an image in the shape it will be drawn in and tells done whether it can be drawn
  // (ImageLoader::request). Without a loader every image counts as drawable at once: nothing is
  // drawn to find out otherwise.
  void loadImage(const ImageSource& source, const ImageShape& shape, std::function<void(bool drawable)> done);

  // The program's video player (it must outlive its use here); none where nothing plays video,
  // and video views then report an error when asked to load.
  void setVideoPlayer(VideoPlayer* player) { videoPlayer_ = player; }
  VideoPlayer* videoPlayer() const { return videoPlayer_; }

  // Routes a touch at canvas coordinates: to the capturing object if one holds this touch,
  // else from the top-most visible object down (the system layer's first) until a listener
  // claims it. The objects hit are found first; one that a handler removes (or frees) on the
  // way is skipped.
  void touch(TouchPhase phase, double x, double y, int id = 0);
  // Touches wait like keys: while the gate says closed (a screen transition runs, the screens
  // are not built yet) a new touch is dropped whole, and one under way is cancelled where it
  // goes, so that no tap lands half-way through a change of screens. No gate: always open.
  void setTouchGate(std::function<bool()> isOpen) { touchGate_ = std::move(isOpen); }
  // Sends every later phase of touch `id` to object alone (nullptr releases).
  void setTouchFocus(DisplayObject* object, int id = 0);
  DisplayObject* touchFocus(int id = 0) const;

  // Redraw tracking: any change of the tree marks the stage, with the canvas area that it left
  // stale (objects add where they were drawn; the renderer adds where they are drawn now).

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
  // Whether a frame has anything to do: something changed, or tweens and tickers run.
  bool needsRedraw() const { return changed_ || scheduler_.isAnimating(); }
  bool needsEverythingRedrawn() const { return everything_; }
  // The stale areas, for the renderer to add to and draw.
  DirtyRegion& dirtyRegion() { return dirty_; }
  // The renderer drew: nothing is stale any more.
  void clearChanged() {
    changed_ = false;
    everything_ = false;
    dirty_.clear();
  }

  // Running sprites that are hidden (themselves or an ancestor) stop stepping their frames until
  // they are shown again: a hidden sprite gives the stage nothing to draw, and an idle screen
  // stays idle. A sprite parks itself here when it finds itself hidden; it leaves on its own
  // when paused or destroyed.
  void parkHiddenSprite(Sprite& sprite);
  void unparkSprite(const Sprite& sprite);
  // Something may have become visible (shown, or moved to another parent): the parked sprites
  // that are visible now run again, at the frame their clock has reached meanwhile.
  void resumeShownSprites() {
    if (!parked_.empty()) resumeParked();
  }

  // Keeps a removed object alive until the end of the current scheduler step.
  void destroyLater(std::unique_ptr<DisplayObject> object);
  // Called by objects as they are removed and destroyed, so no capture or running touch
  // delivery reaches them afterwards.
  void forget(const DisplayObject& object);

 private:
  void collectHits(DisplayObject& object, const Affine& parentToCanvas, double x, double y,
                   std::vector<DisplayObject*>& hits, bool& hitAny);
  void resumeParked();
  // Delivers a touch past the gate: to its capture, or down the objects hit.
  void routeTouch(TouchPhase phase, double x, double y, int id);
  Scheduler& scheduler_;
  TextMetrics& textMetrics_;
  std::vector<Sprite*> parked_;  // before the trees, which reach it as their sprites go
  ImageLoader* imageLoader_ = nullptr;
  VideoPlayer* videoPlayer_ = nullptr;
  Bounds screen_{0, 0, kWidth, kHeight};
  std::unique_ptr<Group> root_;
  std::unique_ptr<Group> systemLayer_;
  std::unique_ptr<SystemAlert> alert_;
  bool changed_ = true;
  bool everything_ = true;
  DirtyRegion dirty_;
  struct Capture {
    DisplayObject* object;
    double xStart, yStart;
  };
  std::map<int, Capture> captures_;
  std::map<int, Point> starts_;
  std::function<bool()> touchGate_;
  std::set<int> gatedTouches_;  // touches dropped by the gate until they end
  std::vector<std::vector<DisplayObject*>*> deliveries_;  // hit lists being delivered now, innermost last
  std::vector<std::unique_ptr<DisplayObject>> graveyard_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
