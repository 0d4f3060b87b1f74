#include "engine/display.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/stage.h"
#include "engine/text_metrics.h"

namespace engine {

DisplayObject::DisplayObject(Stage& stage, ObjectKind kind) : stage_(stage), kind_(kind) {}

// Tweens and the stage may still refer to this object, so both let go of it before its memory is
// freed.
DisplayObject::~DisplayObject() {
  stage_.scheduler().tweens().cancelAll(*this);
  stage_.forget(*this);
}

// Only the token's existence matters, not its value: it is destroyed with the object, and the weak
// pointers then expire.
std::weak_ptr<const void> DisplayObject::lifetime() const {
  if (!lifetime_) lifetime_ = std::make_shared<const bool>(true);
  return lifetime_;
}

std::string_view DisplayObject::kindName() const {
  switch (kind_) {
    case ObjectKind::group: return "group";
    case ObjectKind::container: return "container";
    case ObjectKind::rect: return "rect";
    case ObjectKind::image: return "image";
    case ObjectKind::text: return "text";
    case ObjectKind::sprite: return "sprite";
    case ObjectKind::video: return "video";
  }
  return "object";
}

// The exchange returns the old flag. The first change after a draw passes the drawn area on;
// further changes before the next draw pass an empty rectangle, because that area has been
// reported already.
void DisplayObject::changed() {
  if (removed_) return;  // out of the tree for good: its area went when it was taken out
  // Where it was drawn is stale; where it will be drawn is found as the next frame is drawn.
  const bool wasDrawn = !std::exchange(paint_.changed, true);
  stage_.invalidate(wasDrawn ? paint_.area : PixelRect{});
  flagAncestors();
}

// Stops at the first flagged group, which relies on a flagged group having only flagged ancestors.
// A flag cleared above but not below would hide later changes from the renderer.
void DisplayObject::flagAncestors() {
  for (Group* p = parent_; p != nullptr && !p->paint_.descendantChanged; p = p->parent_) p->paint_.descendantChanged = true;
}

void DisplayObject::setX(double v) {
  if (x_ != v) { x_ = v; changed(); }
}
void DisplayObject::setY(double v) {
  if (y_ != v) { y_ = v; changed(); }
}
void DisplayObject::setPosition(double px, double py) {
  setX(px);
  setY(py);
}
void DisplayObject::setXScale(double v) {
  if (xScale_ != v) { xScale_ = v; changed(); }
}
void DisplayObject::setYScale(double v) {
  if (yScale_ != v) { yScale_ = v; changed(); }
}
void DisplayObject::setScale(double sx, double sy) {
  setXScale(sx);
  setYScale(sy);
}
void DisplayObject::setRotation(double degrees) {
  if (rotation_ != degrees) { rotation_ = degrees; changed(); }
}
// NaN needs its own test, since clamp would let it through. Overshooting easings also end up here:
// 1.1 becomes 1.
void DisplayObject::setAlpha(double v) {
  v = std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0);
  if (alpha_ != v) { alpha_ = v; changed(); }
}
// Hiding needs no call for sprites, as a ticking one notices at its next tick and parks itself.
void DisplayObject::setVisible(bool visible) {
  if (isVisible_ == visible) return;
  isVisible_ = visible;
  changed();
  if (visible) stage_.resumeShownSprites();
}
void DisplayObject::setAnchor(double ax, double ay) {
  anchorX_ = ax;
  anchorY_ = ay;
  changed();
}

// A 100 x 40 box with the default anchor of 0.5 gives x -50, y -20.
Bounds DisplayObject::localBounds() const {
  const double w = width(), h = height();
  return {-anchorX_ * w, -anchorY_ * h, w, h};
}

double DisplayObject::property(TweenProperty p) const {
  switch (p) {
    case TweenProperty::x: return x_;
    case TweenProperty::y: return y_;
    case TweenProperty::xScale: return xScale_;
    case TweenProperty::yScale: return yScale_;
    case TweenProperty::alpha: return alpha_;
    case TweenProperty::rotation: return rotation_;
  }
  return 0;
}

// Goes through the setters, so each tween step gets their clamping and redraw marking.
void DisplayObject::setProperty(TweenProperty p, double value) {
  switch (p) {
    case TweenProperty::x: setX(value); break;
    case TweenProperty::y: setY(value); break;
    case TweenProperty::xScale: setXScale(value); break;
    case TweenProperty::yScale: setYScale(value); break;
    case TweenProperty::alpha: setAlpha(value); break;
    case TweenProperty::rotation: setRotation(value); break;
  }
}

TweenHandle DisplayObject::tweenTo(std::vector<TweenTarget> targets, TweenOptions options) {
  return stage_.scheduler().tweens().to(*this, std::move(targets), std::move(options));
}

void DisplayObject::animateTo(std::vector<TweenTarget> targets, Millis time, Easing easing) {
  stage_.scheduler().tweens().start(*this, std::move(targets), {.time = time, .easing = easing});
}

void DisplayObject::cancelTweens() { stage_.scheduler().tweens().cancelAll(*this); }

// Does nothing without a parent, which covers a second call on the same object. retire() comes
// first so that nothing acts on the subtree once it is out of the tree.
void DisplayObject::removeSelf() {
  if (parent_ == nullptr) return;
  retire();
  stage_.destroyLater(parent_->detach(*this));
}

// Marks the removed subtree and stops everything that would still act on it: its tweens,
// sprites, touch captures and the touch deliveries running now.
void DisplayObject::retire() {
  removed_ = true;
  cancelTweens();
  stage_.forget(*this);
  if (kind_ == ObjectKind::sprite) static_cast<Sprite&>(*this).pause();
  // The cast also matches containers, which are groups of another kind.
  if (auto* group = dynamic_cast<Group*>(this)) {
    for (const auto& child : group->children()) child->retire();
  }
}

void DisplayObject::toFront() {
  if (parent_ != nullptr) parent_->toFront(*this);
}

Affine DisplayObject::localTransform() const { return Affine::make(x_, y_, rotation_, xScale_, yScale_); }

// Each parent's transform goes on the left, so a point passes through the innermost first. A child
// at x 10 in a group at x 100 with scale 2 lands at 120.
Affine DisplayObject::worldTransform() const {
  Affine t = localTransform();
  for (const Group* p = parent_; p != nullptr; p = p->parent()) t = p->localTransform() * t;
  return t;
}

double DisplayObject::worldAlpha() const {
  double a = alpha_;
  for (const Group* p = parent_; p != nullptr; p = p->parent()) a *= p->alpha();
  return a;
}

bool DisplayObject::isVisibleInTree() const {
  if (!isVisible_) return false;
  for (const Group* p = parent_; p != nullptr; p = p->parent()) {
    if (!p->isVisible()) return false;
  }
  return true;
}

Subscription DisplayObject::setTouchListener(TouchListener listener) {
  if (touch_) touch_->active = false;  // the replaced handler's subscription ends
  touch_ = std::make_shared<TouchRegistration>();
  touch_->fn = std::move(listener);
  return Subscription(touch_);
}

// A registration stays in place after its subscription ends, so its active flag is checked as well
// as the pointer.
bool DisplayObject::hasTouchListener() const { return touch_ && touch_->active && touch_->fn; }

bool DisplayObject::deliverTouch(const TouchEvent& event) {
  if (removed_ || !hasTouchListener()) return false;
  const auto registration = touch_;  // the handler may replace itself
  // The copy lets this object be named as target without changing the caller's event.
  TouchEvent e = event;
  e.target = this;
  return registration->fn(e);
}

Subscription DisplayObject::addEventListener(EventName channel, EventListener listener) {
  // Registrations whose subscription ended are dropped here rather than from inside a dispatch.
  std::erase_if(listeners_, [](const auto& l) { return !l->active; });
  auto registration = std::make_shared<ListenerRegistration>();
  registration->channel = std::string(channel.text());
  registration->fn = std::move(listener);
  listeners_.push_back(registration);
  return Subscription(registration);
}

void DisplayObject::dispatchEvent(const ComponentEvent& event) {
  // A snapshot keeps each registration alive while it runs; before each call the dispatch checks
  // that the listener is still subscribed and that this object has not been removed meanwhile.
  std::vector<std::shared_ptr<ListenerRegistration>> snapshot;
  // Listeners added during the dispatch are not in the snapshot, so they first hear the next
  // event.
  for (const auto& l : listeners_) {
    if (l->active && l->channel == event.name) snapshot.push_back(l);
  }
  for (const auto& registration : snapshot) {
    // This can still be read after a listener removed the object, because removal delays the
    // freeing.
    if (removed_) return;
    if (registration->active) registration->fn(event);
  }
}

void DisplayObject::setMask(std::optional<Mask> mask) {
  mask_ = std::move(mask);
  changed();
}

Group::~Group() {
  // Children go first, from the top down, while this group is still whole.
  while (!children_.empty()) children_.pop_back();
}

DisplayObject* Group::insert(std::unique_ptr<DisplayObject> object) {
  if (!object) return nullptr;
  object->parent_ = this;
  children_.push_back(std::move(object));
  // Must follow the setting of parent_, or the ancestors would not be flagged.
  children_.back()->changed();  // drawn where it now is; the rest of the group is unchanged
  stage().resumeShownSprites();  // a sprite moved out of a hidden group runs again
  return children_.back().get();
}

// The object keeps its own x, y and scale, so it may move on screen when the two groups'
// transforms differ.
void Group::adopt(DisplayObject& object) {
  if (object.parent_ == this) {
    toFront(object);
    return;
  }
  if (object.parent_ == nullptr) return;  // only objects owned by a group can move
  insert(object.parent_->detach(object));
}

std::unique_ptr<DisplayObject> Group::detach(DisplayObject& child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
  if (it == children_.end()) return nullptr;
  // The pointer is moved out before the erase, which would otherwise destroy the child.
  std::unique_ptr<DisplayObject> out = std::move(*it);
  children_.erase(it);
  // Where the subtree was drawn must be drawn again, and this group's area no longer spans it.
  out->parent_ = nullptr;
  stage().invalidate(out->paint_.area);
  // Cleared after it was reported, so the next change does not report the old place again.
  out->paint_.area = {};
  // flagAncestors() starts at the parent, so this group's own flag is set here.
  paint_.descendantChanged = true;
  flagAncestors();
  return out;
}

void Group::toFront(DisplayObject& child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
  if (it == children_.end() || it + 1 == children_.end()) return;
  // Moves the child to the end and keeps the order of the others: b in a, b, c, d gives a, c, d,
  // b.
  std::rotate(it, it + 1, children_.end());
  child.changed();  // the order changes only where the child is drawn
}

Bounds Group::localBounds() const {
  return boundsAround([](const DisplayObject& child) { return child.localBounds(); });
}

Container::Container(Stage& stage, double width, double height)
    : Group(stage, ObjectKind::container), width_(width), height_(height) {}

void Container::setSize(double w, double h) {
  width_ = w;
  height_ = h;
  changed();
}

Rect::Rect(Stage& stage, double width, double height, double cornerRadius)
    : DisplayObject(stage, ObjectKind::rect), width_(width), height_(height), cornerRadius_(cornerRadius) {}

void Rect::setSize(double w, double h) {
  width_ = w;
  height_ = h;
  changed();
}
void Rect::setCornerRadius(double r) {
  cornerRadius_ = r;
  changed();
}
void Rect::setFill(Color c) {
  fill_ = c;
  changed();
}
void Rect::setStroke(Color c, double width) {
  stroke_ = c;
  strokeWidth_ = width;
  changed();
}

ImageShape ImageShape::of(double width, double height, double cornerRadius) {
  // Sizes beyond any screen are cut off here; the backend scales them down further to its limits.
  static constexpr double kLargest = 1 << 20;
  // The limit is applied before rounding, so the value fits an int. Zero, negative and NaN sizes
  // fail the test and become 0.
  const auto pixels = [](double v) { return v > 0 ? static_cast<int>(std::lround(std::min(v, kLargest))) : 0; };
  ImageShape shape{pixels(width), pixels(height), 0};
  // The radius is at most half the shorter side: 100 x 40 with radius 30 gets 20.
  shape.cornerRadius = std::min(pixels(cornerRadius), std::min(shape.width, shape.height) / 2);
  return shape;
}

Image::Image(Stage& stage, ImageSource source, double width, double height)
    : DisplayObject(stage, ObjectKind::image), source_(std::move(source)), width_(width), height_(height) {}

void Image::setSource(ImageSource source) {
  if (source_ == source) return;
  source_ = std::move(source);
  changed();
}

void Image::setSize(double w, double h) {
  width_ = w;
  height_ = h;
  changed();
}

void Image::setCornerRadius(double radius) {
  radius = std::max(0.0, radius);
  if (cornerRadius_ == radius) return;
  cornerRadius_ = radius;
  changed();
}

Text::Text(Stage& stage, std::string text, TextStyle style)
    : DisplayObject(stage, ObjectKind::text), text_(std::move(text)), style_(style) {
  measure();
}

void Text::measure() { size_ = stage().textMetrics().measure(text_, style_); }

void Text::setText(std::string text) {
  if (text_ == text) return;
  text_ = std::move(text);
  measure();
  changed();
}

// Colour does not affect the size, so nothing is measured again.
void Text::setColor(Color c) {
  style_.color = c;
  changed();
}

void Text::setFontSize(double size) {
  style_.fontSize = size;
  measure();
  changed();
}

Sprite::Sprite(Stage& stage, Sequence sequence, double width, double height)
    : DisplayObject(stage, ObjectKind::sprite), sequence_(std::move(sequence)), width_(width), height_(height) {}

// The ticker captures this sprite, so it must be gone before the sprite is.
Sprite::~Sprite() { pause(); }

int Sprite::frame() const {
  if (sequence_.frames.empty()) return 0;
  return sequence_.frames[std::min(index_, sequence_.frames.size() - 1)];
}

// Wraps past the end: index 7 of 5 frames becomes 2. The clock restarts, so a playing sprite steps
// on from this frame.
void Sprite::setFrameIndex(size_t index) {
  index_ = sequence_.frames.empty() ? 0 : index % sequence_.frames.size();
  startIndex_ = index_;
  startedAt_ = stage().scheduler().now();
  changed();
}

// Continues from the frame where it was paused. Fewer than two frames leave nothing to step, and
// tick() relies on that when it divides by the count.
void Sprite::play() {
  if (playing_ || sequence_.frames.size() < 2) return;
  playing_ = true;
  startedAt_ = stage().scheduler().now();
  startIndex_ = index_;
  if (isVisibleInTree()) {
    ticker_ = stage().scheduler().addTicker([this](Millis now) { tick(now); });
  } else {
    stage().parkHiddenSprite(*this);
  }
}

void Sprite::pause() {
  if (!playing_) return;
  playing_ = false;
  if (ticker_ != 0) stage().scheduler().removeTicker(ticker_);
  ticker_ = 0;
  stage().unparkSprite(*this);
}

void Sprite::resume() {
  if (!playing_ || ticker_ != 0) return;
  // Added before the tick below, which may remove it again if the loops have run out or the sprite
  // is still hidden.
  ticker_ = stage().scheduler().addTicker([this](Millis now) { tick(now); });
  tick(stage().scheduler().now());  // the frame it would show had it never stopped
}

void Sprite::tick(Millis now) {
  if (!isVisibleInTree()) {
    // Hidden: nothing to step until it is shown; its clock runs on meanwhile.
    stage().scheduler().removeTicker(ticker_);
    ticker_ = 0;
    stage().parkHiddenSprite(*this);
    return;
  }
  const size_t count = sequence_.frames.size();
  // At least 1 ms per cycle keeps the frame time above zero for the division below.
  const double frameTime = static_cast<double>(std::max<Millis>(1, sequence_.time)) / static_cast<double>(count);
  // Steps come from the time since the start, so late ticks skip frames instead of slowing down.
  // With 10 frames in 1000 ms, 250 ms is 2 steps; from index 9 that makes 11, shown as index 1.
  const auto steps = static_cast<size_t>(static_cast<double>(now - startedAt_) / frameTime);
  size_t absolute = startIndex_ + steps;
  size_t next = absolute % count;
  // Frames count from index 0 even when play began later. With 10 frames and 2 loops it stops once
  // the count reaches 20 and rests on the last frame.
  if (sequence_.loopCount > 0 && absolute >= count * static_cast<size_t>(sequence_.loopCount)) {
    next = count - 1;
    pause();
  }
  // Ticks within the same frame cause no redraw.
  if (next != index_) {
    index_ = next;
    changed();
  }
}

Bounds maskWindow(const Mask& mask, const MaskArea& area) {
  if (area.opaque.isEmpty()) return {};
  // The mask is centred on the object's origin, stretched and moved as the mask says.
  const double x0 = mask.x + (area.opaque.x - area.width / 2) * mask.xScale;
  const double x1 = mask.x + (area.opaque.right() - area.width / 2) * mask.xScale;
  const double y0 = mask.y + (area.opaque.y - area.height / 2) * mask.yScale;
  const double y1 = mask.y + (area.opaque.bottom() - area.height / 2) * mask.yScale;
  return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

}  // namespace engine
