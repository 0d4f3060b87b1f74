#pragma once
// The display tree: groups own their children; every object has a position, scale, rotation,
// opacity, visibility and anchor; leaf objects are rectangles, images, texts and sprites.
// Every change marks the stage for redrawing, so an unchanged screen costs nothing to keep, and
// gives the area the object was drawn in, so a frame redraws only where something changed.
//
// Lifetimes: a parent owns its children. A removed object leaves the tree at once and is freed at
// the end of the scheduler step, so nothing is freed in the middle of a delivery, and every
// delivery (touches, component events) stops at objects removed during it. Handlers registered on
// an object are Subscriptions that their owner keeps; a component keeps its view in an Owned
// handle, so destroying the component removes the view with everything registered on it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/event_name.h"
#include "engine/geometry.h"
#include "engine/scheduler.h"
#include "engine/subscription.h"
#include "engine/tween.h"
#include "engine/value.h"

namespace engine {

class Stage;
class Group;

enum class ObjectKind { group, container, rect, image, text, sprite, video };

// Which folder an image file is read from.
enum class Folder { assets, documents };

// An image file, or one frame (counted from 1) of an image sheet; frame 0 is the whole file.
struct ImageSource {
  Folder folder = Folder::assets;
  std::string file;
  int frame = 0;
  friend bool operator==(const ImageSource&, const ImageSource&) = default;
};

// How an image is drawn when nothing above it scales it: its size and the radius of its rounded
// corners, in whole canvas pixels. The backend prepares an image's pixels once for each shape it
// is drawn in; an empty shape means the file's own size.
struct ImageShape {
  int width = 0, height = 0;
  int cornerRadius = 0;
  // The shape of an image of width x height units with rounded corners of that radius.
  static ImageShape of(double width, double height, double cornerRadius = 0);
  bool isEmpty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const ImageShape&, const ImageShape&) = default;
};

// A mask image with a rectangular opaque area clips its object to that area,
// centred on the object's origin, stretched by xScale/yScale and moved by x/y.
struct Mask {
  ImageSource image;
  double x = 0, y = 0, xScale = 1, yScale = 1;
};

// The opaque rectangle of a mask image (in its own pixels, relative to the frame's corner), with
// the size of the whole mask: what the backend finds from the image's alpha channel.
struct MaskArea {
  Bounds opaque;
  double width = 0, height = 0;
};

// The box a mask lets through, in the coordinates of the object it masks (empty when the mask
// has no opaque pixel).
Bounds maskWindow(const Mask& mask, const MaskArea& area);

enum class TouchPhase { began, moved, ended, cancelled };

// A touch that ends closer than this (in canvas pixels) to where it began is a tap.
inline constexpr double kTapSlop = 10;

struct TouchEvent {
  TouchPhase phase = TouchPhase::began;
  double x = 0, y = 0;            // canvas coordinates now
  double xStart = 0, yStart = 0;  // canvas coordinates where the touch began
  int id = 0;
  DisplayObject* target = nullptr;  // the object whose listener receives the event
};

// An event a component reports upward: its channel name, its type and a value.
struct ComponentEvent {
  std::string name;
  std::string evtType;
  Value value;

  // Whether the event is of this type.
  bool is(EventName type) const { return evtType == type.text(); }
};

// What the renderer last drew of an object, kept so that a change redraws only where the object
// was and where it is now. Areas are in canvas pixels, clipped as drawn; a group's spans its
// subtree's. Only the renderer writes it (and the tree's own changes).
struct PaintState {
  PixelRect area;
  bool changed = true;             // changed since last drawn: its subtree's areas are out of date
  bool descendantChanged = false;  // an object below it changed
  bool awaitingImage = false;      // last drawn without its image, which had not arrived
};

class DisplayObject {
 public:
  DisplayObject(Stage& stage, ObjectKind kind);
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  ObjectKind kind() const { return kind_; }
  std::string_view kindName() const;
  Stage& stage() const { return stage_; }
  Group* parent() const { return parent_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  double x() const { return x_; }
  double y() const { return y_; }
  double xScale() const { return xScale_; }
  double yScale() const { return yScale_; }
  double rotation() const { return rotation_; }
  double alpha() const { return alpha_; }
  bool isVisible() const { return isVisible_; }
  double anchorX() const { return anchorX_; }
  double anchorY() const { return anchorY_; }
  void setX(double v);
  void setY(double v);
  void setPosition(double px, double py);
  void setXScale(double v);
  void setYScale(double v);
  void setScale(double sx, double sy);
  void setScale(double s) { setScale(s, s); }
  void setRotation(double degrees);
  void setAlpha(double v);  // clamped to 0..1
  void setVisible(bool visible);
  // Where the object's own box sits on its position: 0 left/top, 0.5 centre (the default), 1 right/bottom.
  // Groups ignore anchors: their origin is their position.
  void setAnchor(double ax, double ay);

  // Size of the object's own box before scaling; for groups, the box around their children.
  virtual double width() const { return 0; }
  virtual double height() const { return 0; }
  // The object's box in its own coordinates (after the anchor).
  virtual Bounds localBounds() const;

  double property(TweenProperty p) const;
  void setProperty(TweenProperty p, double value);

  // Tweens this object's properties from their current values. The tween belongs to the object
  // and to the handle: dropping the handle cancels it. Keep the handle wherever the completion
  // captures anything (a component's `this`), so that the completion dies with its owner.
  [[nodiscard]] TweenHandle tweenTo(std::vector<TweenTarget> targets, TweenOptions options);
  // Fire and forget: the tween belongs to the object alone and runs until it ends, is superseded
  // or the object is removed. It has no completion, so it captures nothing that could die first.
  void animateTo(std::vector<TweenTarget> targets, Millis time, Easing easing);
  // Cancels every running tween of this object.
  void cancelTweens();

  // Takes the object out of its parent and destroys it with its children. Safe from inside
  // callbacks: the memory is freed at the end of the current scheduler step.
  void removeSelf();
  // True once the object or one of its ancestors was removed: it is out of the tree for good,
  // touches and events no longer reach it, and it is freed at the end of the step.
  bool isRemoved() const { return removed_; }
  // Expires when the object is freed; handles that refer to an object they do not own check it.
  std::weak_ptr<const void> lifetime() const;
  // Moves the object above its siblings.
  void toFront();

  // Local-to-parent transform, and local-to-canvas transform.
  Affine localTransform() const;
  Affine worldTransform() const;
  // Opacity multiplied down the tree, and visibility of the object and all its ancestors.
  double worldAlpha() const;
  bool isVisibleInTree() const;

  // Touch: return true to claim the touch; an unclaimed touch goes on to the objects beneath.
  // One handler per object: a new one replaces the old, whose subscription then ends.
  using TouchListener = std::function<bool(const TouchEvent&)>;
  [[nodiscard]] Subscription setTouchListener(TouchListener listener);
  bool hasTouchListener() const;
  bool deliverTouch(const TouchEvent& event);

  // Component events: listeners by channel name, called synchronously in the order added.
  // A listener may cancel any subscription or remove the emitting object; the dispatch then
  // skips the cancelled listeners, and stops when the object was removed.
  using EventListener = std::function<void(const ComponentEvent&)>;
  [[nodiscard]] Subscription addEventListener(EventName channel, EventListener listener);
  void dispatchEvent(const ComponentEvent& event);

  void setMask(std::optional<Mask> mask);
  const std::optional<Mask>& mask() const { return mask_; }

  // The renderer's record of this object (see PaintState).
  PaintState& paintState() const { return paint_; }

 protected:
  // The object's look changed: where it was drawn must be drawn again, and where it now is.
  void changed();

 private:
  friend class Group;
  void retire();
  // Tells the ancestors that something below them changed, so the renderer looks there.
  void flagAncestors();
  Stage& stage_;
  ObjectKind kind_;
  Group* parent_ = nullptr;
  std::string name_;
  double x_ = 0, y_ = 0, xScale_ = 1, yScale_ = 1, rotation_ = 0, alpha_ = 1;
  double anchorX_ = 0.5, anchorY_ = 0.5;
  bool isVisible_ = true;
  bool removed_ = false;
  std::optional<Mask> mask_;
  mutable PaintState paint_;
  struct TouchRegistration : Registration {
    TouchListener fn;
  };
  struct ListenerRegistration : Registration {
    std::string channel;
    EventListener fn;
  };
  // Shared with running deliveries, which keep a registration alive while they call it.
  std::shared_ptr<TouchRegistration> touch_;
  std::vector<std::shared_ptr<ListenerRegistration>> listeners_;
  mutable std::shared_ptr<const bool> lifetime_;  // made on the first lifetime()
};

class Group : public DisplayObject {
 public:
  explicit Group(Stage& stage) : Group(stage, ObjectKind::group) {}
  ~Group() override;

  // Makes a child of type T (constructed with the stage and args) on top of the others.
  template <class T, class... Args>
  T* add(Args&&... args) {
    auto object = std::make_unique<T>(stage(), std::forward<Args>(args)...);
    T* raw = object.get();
    insert(std::move(object));
    return raw;
  }
  // Adds an object on top of the others, taking it from its former parent if any.
  DisplayObject* insert(std::unique_ptr<DisplayObject> object);
  // Moves an existing child of another group here, on top.
  void adopt(DisplayObject& object);
  // Takes a child out without destroying it.
  std::unique_ptr<DisplayObject> detach(DisplayObject& child);

  size_t numChildren() const { return children_.size(); }
  DisplayObject& child(size_t index) const { return *children_[index]; }
  const std::vector<std::unique_ptr<DisplayObject>>& children() const { return children_; }
  using DisplayObject::toFront;
  void toFront(DisplayObject& child);

  double width() const override { return localBounds().width; }
  double height() const override { return localBounds().height; }
  Bounds localBounds() const override;
  // The box around the children as their transforms place them, each child's own box given by
  // childBounds(child), called once per child in drawing order. localBounds() asks each child,
  // which walks its whole subtree; a caller that visits every object (the scene dump) passes
  // the boxes it already has.
  template <class ChildBounds>
  Bounds boundsAround(ChildBounds&& childBounds) const;

 protected:
  Group(Stage& stage, ObjectKind kind) : DisplayObject(stage, kind) {}

 private:
  std::vector<std::unique_ptr<DisplayObject>> children_;
};

// A group that clips its children to its own box (width x height, placed by its anchor).
class Container : public Group {
 public:
  Container(Stage& stage, double width, double height);
  double width() const override { return width_; }
  double height() const override { return height_; }
  Bounds localBounds() const override { return DisplayObject::localBounds(); }
  void setSize(double w, double h);

 private:
  double width_, height_;
};

// A plain or rounded rectangle with a fill and an optional outline.
class Rect : public DisplayObject {
 public:
  Rect(Stage& stage, double width, double height, double cornerRadius = 0);
  double width() const override { return width_; }
  double height() const override { return height_; }
  void setSize(double w, double h);
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double r);
  const Color& fill() const { return fill_; }
  void setFill(Color c);
  const Color& stroke() const { return stroke_; }
  double strokeWidth() const { return strokeWidth_; }
  void setStroke(Color c, double width);

 private:
  double width_, height_, cornerRadius_;
  Color fill_{1, 1, 1, 1};
  Color stroke_{0, 0, 0, 0};
  double strokeWidth_ = 0;
};

// An image file or sheet frame drawn at a given size.
class Image : public DisplayObject {
 public:
  Image(Stage& stage, ImageSource source, double width, double height);
  const ImageSource& source() const { return source_; }
  void setSource(ImageSource source);
  double width() const override { return width_; }
  double height() const override { return height_; }
  void setSize(double w, double h);
  // Rounds the image's corners (in its own units); 0 keeps them square.
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);
  // The shape the backend prepares the image in.
  ImageShape shape() const { return ImageShape::of(width_, height_, cornerRadius_); }

 private:
  ImageSource source_;
  double width_, height_;
  double cornerRadius_ = 0;
};

enum class TextAlign { left, center, right };

struct TextStyle {
  double fontSize = 24;
  double wrapWidth = 0;  // 0: no wrapping, lines break only at "\n"
  TextAlign align = TextAlign::left;
  Color color{1, 1, 1, 1};
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// A text in the system font; its size is measured exactly when it is made or changed.
class Text : public DisplayObject {
 public:
  Text(Stage& stage, std::string text, TextStyle style);
  const std::string& text() const { return text_; }
  void setText(std::string text);
  const TextStyle& style() const { return style_; }
  void setColor(Color c);
  void setFontSize(double size);
  double width() const override { return size_.width; }
  double height() const override { return size_.height; }

 private:
  void measure();
  std::string text_;
  TextStyle style_;
  Size size_;
};

// A frame-sequence animation from an image sheet: frames (counted from 1) shown in order over
// `time` ms per cycle; loops `loopCount` times (0: for ever).
class Sprite : public DisplayObject {
 public:
  struct Sequence {
    std::string sheetFile;
    std::vector<int> frames;
    Millis time = 1000;
    int loopCount = 0;
  };
  Sprite(Stage& stage, Sequence sequence, double width, double height);
  ~Sprite() override;
  // A playing sprite that is hidden (itself or an ancestor) stops stepping until it is shown;
  // it still counts as playing, and shows the frame its clock has reached.
  void play();
  void pause();
  bool isPlaying() const { return playing_; }
  // Whether it steps its frames now: playing and not hidden.
  bool isTicking() const { return ticker_ != 0; }
  // Called by the stage when a parked sprite is visible again.
  void resume();
  // The sheet frame shown now (counted from 1).
  int frame() const;
  void setFrameIndex(size_t index);
  const Sequence& sequence() const { return sequence_; }
  double width() const override { return width_; }
  double height() const override { return height_; }
  ImageSource source() const { return {Folder::assets, sequence_.sheetFile, frame()}; }
  // The shape the backend prepares the frames in.
  ImageShape shape() const { return ImageShape::of(width_, height_); }

 private:
  void tick(Millis now);
  Sequence sequence_;
  double width_, height_;
  bool playing_ = false;
  size_t index_ = 0;
  Millis startedAt_ = 0;
  size_t startIndex_ = 0;
  uint64_t ticker_ = 0;
};

template <class ChildBounds>
Bounds Group::boundsAround(ChildBounds&& childBounds) const {
  bool any = false;
  double l = 0, t = 0, r = 0, b = 0;
  for (const auto& child : children_) {
    const Bounds cb = childBounds(static_cast<const DisplayObject&>(*child));
    if (cb.isEmpty() && child->kind() != ObjectKind::group) continue;
    const Affine m = child->localTransform();
    const Point corners[] = {m.apply({cb.x, cb.y}), m.apply({cb.right(), cb.y}), m.apply({cb.x, cb.bottom()}),
                             m.apply({cb.right(), cb.bottom()})};
    for (const Point& p : corners) {
      if (!any) {
        l = r = p.x;
        t = b = p.y;
        any = true;
      }
      l = std::min(l, p.x);
      r = std::max(r, p.x);
      t = std::min(t, p.y);
      b = std::max(b, p.y);
    }
  }
  return {l, t, r - l, b - t};
}

// A display object that lives in its parent's tree but belongs to a component: dropping (or
// resetting) the handle removes the object with its children, and with them every handler and
// tween registered on them. The handle never frees the object itself, and does nothing when the
// object has gone already (removed with an ancestor, or freed), so owners may go in any order.
template <class T>
class Owned {
 public:
  Owned() = default;
  Owned(T* object) { take(object); }  // implicit, so that `view = parent.add<Group>()` reads naturally
  Owned(Owned&& other) noexcept : object_(other.object_), lifetime_(std::move(other.lifetime_)) { other.object_ = nullptr; }
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = other.object_;
      lifetime_ = std::move(other.lifetime_);
      other.object_ = nullptr;
    }
    return *this;
  }
  Owned& operator=(T* object) {
    if (object != get()) {
      reset();
      take(object);
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { reset(); }

  // Removes the object now (freed at the end of the step) and empties the handle.
  void reset() {
    if (T* object = get(); object != nullptr && !object->isRemoved()) object->removeSelf();
    object_ = nullptr;
    lifetime_.reset();
  }
  // The object, or null once it has been freed.
  T* get() const { return lifetime_.expired() ? nullptr : object_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  operator T*() const { return get(); }  // implicit: the handle reads like the pointer it replaces

 private:
  void take(T* object) {
    object_ = object;
    if (object != nullptr) lifetime_ = object->lifetime();
  }
  T* object_ = nullptr;
  std::weak_ptr<const void> lifetime_;
};

}  // namespace engine
