#include "engine/layout_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "engine/display.h"
#include "engine/stage.h"
#include "engine/system_alert.h"
#include "engine/video_view.h"

namespace engine {

namespace {

// Rounding of positions and sizes to whole pixels: less than this is not a fault.
constexpr double kSlack = 1.0;
// A text's box holds its glyphs' side bearings too: it may pass its window or its box by this
// much before any ink is cut.
constexpr double kTextSlack = 2.0;
// Two boxes that share less than this in either direction merely touch.
constexpr double kTouch = 2.0;
// A leaf this opaque (its fill, or an image) covering the whole screen hides what lies beneath,
// or dims it as a modal shade does: either way it is not what the viewer reads now.
constexpr double kCoverOpacity = 0.3;
// A rectangle with a fill this opaque covers what it is drawn over.
constexpr double kOpaqueFill = 0.3;
// The band round a focus mark's outer edge that must show for the mark to be seen.
constexpr double kRingBand = 8;
// Below this opacity an object is not seen.
constexpr double kSeenOpacity = 0.05;

constexpr Bounds kEverywhere{-1e9, -1e9, 2e9, 2e9};

bool contains(const Bounds& outer, const Bounds& inner, double slack) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.right() <= outer.right() + slack &&
         inner.bottom() <= outer.bottom() + slack;
}

bool overlaps(const Bounds& a, const Bounds& b, double margin) {
  const Bounds i = a.intersect(b);
  return i.width > margin && i.height > margin;
}

bool isSeen(const Bounds& b) { return b.width >= 1 && b.height >= 1; }

Bounds unite(const Bounds& a, const Bounds& b) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  const double l = std::min(a.x, b.x), t = std::min(a.y, b.y);
  return {l, t, std::max(a.right(), b.right()) - l, std::max(a.bottom(), b.bottom()) - t};
}

// The canvas box of a local box under a transform: the hull of its corners.
Bounds toCanvas(const Affine& m, const Bounds& local) {
  const Point corners[] = {m.apply({local.x, local.y}), m.apply({local.right(), local.y}), m.apply({local.x, local.bottom()}),
                           m.apply({local.right(), local.bottom()})};
  double l = corners[0].x, r = l, t = corners[0].y, b = t;
  for (const Point& p : corners) {
    l = std::min(l, p.x);
    r = std::max(r, p.x);
    t = std::min(t, p.y);
    b = std::max(b, p.y);
  }
  return {l, t, r - l, b - t};
}

std::string box(const Bounds& b) {
  char out[96];
  std::snprintf(out, sizeof out, "(%.0f, %.0f, %.0f x %.0f)", b.x, b.y, b.width, b.height);
  return out;
}

// One visible leaf as drawn.
struct Item {
  const DisplayObject* object = nullptr;
  Bounds world;   // its box on the canvas
  Bounds window;  // the clipping windows above it
  Bounds seen;    // what shows: its box within its windows and the screen
  double scale = 1;
  double alpha = 1;
  bool mirrored = false;
  bool reserved = false;  // part of a reserved object
  bool focusMark = false;
  bool moving = false;  // it or a group above it is being tweened
  bool aboveVideo = false;  // drawn above the video views (the system layer)
  bool backdrop = false;    // shading that covers nothing
  bool focused = false;     // part of the focused object (a group holding a focus mark)
};

// A focus mark and the object it marks, by the ranges of their leaves among the items.
struct FocusMark {
  const DisplayObject* owner;
  Bounds window;
  size_t ownerBegin, ownerEnd;
  size_t markBegin, markEnd;
};

class Collector {
 public:
  Collector(Stage& stage, const LayoutCheckOptions& options) : stage_(stage), options_(options) {}

  struct Context {
    Affine transform;
    double alpha = 1;
    Bounds window = kEverywhere;
    bool reserved = false;
    bool focusMark = false;
    bool moving = false;
    bool backdrop = false;
    bool focused = false;
  };

  // Visits the object and its children in drawing order.
  void visit(const DisplayObject& object, Context context) {
    if (!object.isVisible()) return;
    context.alpha *= object.alpha();
    if (context.alpha < kSeenOpacity) return;
    context.transform = context.transform * object.localTransform();
    context.moving = context.moving || stage_.scheduler().tweens().moves(object);
    context.reserved = context.reserved || std::find(options_.reserved.begin(), options_.reserved.end(), &object) != options_.reserved.end();
    context.backdrop = context.backdrop || std::find(options_.backdrops.begin(), options_.backdrops.end(), &object) != options_.backdrops.end();
    if (object.mask() && options_.maskArea) {
      if (const auto area = options_.maskArea(object.mask()->image)) {
        context.window = context.window.intersect(toCanvas(context.transform, maskWindow(*object.mask(), *area)));
      }
    }
    const bool isGroup = object.kind() == ObjectKind::group || object.kind() == ObjectKind::container;
    if (!isGroup) {
      leaf(object, context);
      return;
    }
    if (object.kind() == ObjectKind::container) {
      context.window = context.window.intersect(toCanvas(context.transform, object.localBounds()));
    }
    const auto& group = static_cast<const Group&>(object);
    context.focused = context.focused || std::any_of(group.children().begin(), group.children().end(), [this](const auto& child) {
                        return child->isVisible() && isFocusMarkName(child->name());
                      });
    const size_t begin = items.size();
    std::optional<FocusMark> mark;
    for (const auto& child : group.children()) {
      Context inner = context;
      const bool isMark = child->isVisible() && isFocusMarkName(child->name());
      inner.focusMark = context.focusMark || isMark;
      const size_t markBegin = items.size();
      visit(*child, inner);
      if (isMark) mark = FocusMark{&object, context.window, 0, 0, markBegin, items.size()};
    }
    if (mark) {
      mark->ownerBegin = begin;
      mark->ownerEnd = items.size();
      marks.push_back(*mark);
    }
  }

  std::vector<Item> items;
  std::vector<Item> videos;  // drawn above the tree
  std::vector<FocusMark> marks;

 private:
  bool isFocusMarkName(const std::string& name) const {
    return !name.empty() && std::find(options_.focusMarks.begin(), options_.focusMarks.end(), name) != options_.focusMarks.end();
  }

  void leaf(const DisplayObject& object, const Context& context) {
    Item item;
    item.object = &object;
    item.world = toCanvas(context.transform, object.localBounds());
    item.window = context.window;
    item.seen = item.world.intersect(context.window).intersect(stage_.screen());
    item.scale = std::hypot(context.transform.c, context.transform.d);
    item.alpha = context.alpha;
    item.mirrored = context.transform.determinant() < 0 || context.transform.d < 0;
    item.reserved = context.reserved;
    item.focusMark = context.focusMark;
    item.moving = context.moving;
    item.backdrop = context.backdrop;
    item.focused = context.focused;
    if (object.kind() == ObjectKind::video) {
      // Only a view showing a picture is seen, and it is drawn above the whole tree.
      if (static_cast<const VideoView&>(object).frame() != nullptr && isSeen(item.seen)) videos.push_back(item);
      return;
    }
    items.push_back(item);
  }

  Stage& stage_;
  const LayoutCheckOptions& options_;
};

std::string pathOf(const DisplayObject& object, const Stage& stage) {
  std::vector<std::string> parts;
  for (const DisplayObject* o = &object; o != nullptr && o->parent() != nullptr; o = o->parent()) {
    if (!o->name().empty()) {
      parts.push_back(o->name());
      continue;
    }
    const Group& parent = *o->parent();
    size_t index = 0;
    while (index < parent.numChildren() && &parent.child(index) != o) ++index;
    parts.push_back(std::string(o->kindName()) + "#" + std::to_string(index + 1));
  }
  const DisplayObject* top = &object;
  while (top->parent() != nullptr) top = top->parent();
  std::string out = top == &stage.systemLayer() ? "system" : "";
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += *it;
  }
  return out;
}

bool isReadable(const Item& item) {
  if (item.object->kind() != ObjectKind::text) return false;
  const std::string& text = static_cast<const Text&>(*item.object).text();
  return std::any_of(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\n' && c != '\t'; });
}

// How opaque a leaf's own picture is: a rectangle by its fill (an outline alone covers nothing).
double coverage(const Item& item) {
  switch (item.object->kind()) {
    case ObjectKind::rect:
      return static_cast<const Rect&>(*item.object).fill().a * item.alpha;
    case ObjectKind::image:
    case ObjectKind::sprite:
    case ObjectKind::video:
      return item.alpha;
    default:
      return 0;
  }
}

bool coversScreen(const Item& item, const Bounds& screen) {
  const Bounds shown = item.seen.intersect(screen);
  return coverage(item) >= kCoverOpacity && shown.width * shown.height >= 0.99 * screen.width * screen.height;
}

// What a text is measured against: a picture or a filled or outlined rectangle drawn beneath it.
bool canHoldText(const Item& item) {
  if (item.mirrored || item.focusMark || item.reserved || item.backdrop || !isSeen(item.seen)) return false;
  switch (item.object->kind()) {
    case ObjectKind::rect: {
      const auto& rect = static_cast<const Rect&>(*item.object);
      return rect.fill().a * item.alpha >= kOpaqueFill || (rect.strokeWidth() > 0 && rect.stroke().a > 0);
    }
    case ObjectKind::image:
    case ObjectKind::sprite:
      return true;
    default:
      return false;
  }
}

class Checker {
 public:
  Checker(const Stage& stage, const LayoutCheckOptions& options, std::vector<Item> items, std::vector<FocusMark> marks)
      : stage_(stage), options_(options), items_(std::move(items)), marks_(std::move(marks)) {
    // What lies beneath the last object covering the whole screen is not being read.
    for (size_t i = items_.size(); i-- > 0;) {
      if (coversScreen(items_[i], stage.screen())) {
        first_ = i + 1;
        break;
      }
    }
    for (const Item& item : items_) {
      if (item.reserved && isSeen(item.seen)) reserved_.push_back(item.seen);
    }
  }

  std::vector<LayoutFinding> run() {
    for (size_t i = first_; i < items_.size(); ++i) {
      const Item& item = items_[i];
      if (!isReadable(item) || item.mirrored || item.reserved || !isSeen(item.seen)) continue;
      checkText(i);
    }
    for (const FocusMark& mark : marks_) {
      if (mark.ownerEnd <= first_ || mark.markBegin < first_) continue;
      checkFocus(mark);
    }
    return std::move(findings_);
  }

 private:
  void report(LayoutRule rule, const DisplayObject& object, std::string detail) {
    std::string path = pathOf(object, stage_);
    for (const LayoutAllowance& allowed : options_.allowed) {
      if (allowed.rule == rule && path.find(allowed.path) != std::string::npos) return;
    }
    findings_.push_back({rule, std::move(path), std::move(detail)});
  }

  void checkText(size_t index) {
    const Item& t = items_[index];
    const auto& text = static_cast<const Text&>(*t.object);
    const std::string quoted = "\"" + text.text().substr(0, 40) + "\"";
    const double size = text.style().fontSize * t.scale;
    if (size < options_.minTextSize - 0.01) {
      char detail[64];
      std::snprintf(detail, sizeof detail, " is drawn at %.1f px", size);
      report(LayoutRule::smallText, *t.object, quoted + detail);
    }
    const Bounds inWindow = t.world.intersect(t.window);
    const Item* holder = holderOf(index);
    const std::optional<Bounds> held = holder ? std::optional<Bounds>(holderBox(*holder, true)) : std::nullopt;
    // A tile that a grid's window shows in part (the next row, peeking) has its texts cut with it.
    const bool holderCut = holder && !contains(holder->window, holderBox(*holder, false), kSlack);
    if (!contains(t.window, t.world, kTextSlack)) {
      if (!t.moving && !holderCut) {
        report(LayoutRule::textOutsideBox, *t.object, quoted + " " + box(t.world) + " is cut by its window " + box(t.window));
      }
    } else if (!contains(stage_.screen(), inWindow, kSlack)) {
      report(LayoutRule::outsideScreen, *t.object, quoted + " " + box(t.world) + " runs off the screen");
    }
    if (held && !contains(*held, inWindow, kTextSlack)) {
      report(LayoutRule::textOutsideBox, *t.object,
             quoted + " " + box(inWindow) + " runs out of " + pathOf(*holder->object, stage_) + " " + box(*held));
    }
    for (size_t j = first_; j < items_.size(); ++j) {
      const Item& other = items_[j];
      if (j == index || other.mirrored || other.focusMark || other.reserved || other.backdrop || !isSeen(other.seen)) continue;
      if (!overlaps(t.seen, other.seen, kTouch)) continue;
      // What moves is on its way (a screen fading in); the focused tile, zoomed above its
      // neighbours, may lie over their edges.
      if (t.moving || other.moving || (other.focused && !t.focused)) continue;
      if (isReadable(other)) {
        if (j > index) report(LayoutRule::textCovered, *t.object, quoted + " overlaps the text " + pathOf(*other.object, stage_));
      } else if (j > index && coverage(other) >= kOpaqueFill && other.object->kind() != ObjectKind::text) {
        report(LayoutRule::textCovered, *t.object, quoted + " is covered by " + pathOf(*other.object, stage_) + " " + box(other.seen));
      }
    }
    for (const Item& video : videos) {
      // A text wholly under a picture is not seen at all; one partly under it is covered.
      if (!t.aboveVideo && overlaps(t.seen, video.seen, kTouch) && !contains(video.seen, t.seen, 0)) {
        report(LayoutRule::textCovered, *t.object, quoted + " is under the video " + pathOf(*video.object, stage_));
      }
    }
    for (const Bounds& area : reserved_) {
      if (overlaps(t.seen, area, kSlack)) {
        report(LayoutRule::underReserved, *t.object, quoted + " " + box(t.seen) + " lies under " + box(area));
        break;
      }
    }
  }

  // The smallest picture or box drawn beneath the text that holds the text's centre and is
  // about as tall as the text or taller: the tile, button, badge or dialog body it sits on.
  const Item* holderOf(size_t index) const {
    const Item& t = items_[index];
    const Bounds shown = t.world.intersect(t.window);
    const double cx = shown.x + shown.width / 2, cy = shown.y + shown.height / 2;
    const Item* best = nullptr;
    for (size_t j = first_; j < index; ++j) {
      const Item& candidate = items_[j];
      const Bounds box = visible(candidate);
      if (!canHoldText(candidate) || !box.contains(cx, cy)) continue;
      if (box.height < 0.6 * shown.height) continue;
      if (best == nullptr || box.width * box.height < visible(*best).width * visible(*best).height) best = &candidate;
    }
    return best;
  }

  // What of a picture its windows and masks let show: what a text can stand on.
  static Bounds visible(const Item& item) { return item.world.intersect(item.window); }

  // The box a holder stands for, whole or as its windows let it show: a picture drawn in slices
  // (a group of images alone) is one box.
  Bounds holderBox(const Item& holder, bool shown) const {
    auto box = [shown](const Item& item) { return shown ? visible(item) : item.world; };
    const Group* parent = holder.object->parent();
    if (parent == nullptr || holder.object->kind() != ObjectKind::image) return box(holder);
    const bool sliced = std::all_of(parent->children().begin(), parent->children().end(),
                                    [](const auto& child) { return child->kind() == ObjectKind::image; });
    if (!sliced || parent->numChildren() < 2) return box(holder);
    Bounds whole;
    for (const Item& item : items_) {
      if (item.object->parent() == parent) whole = unite(whole, box(item));
    }
    return whole;
  }

  void checkFocus(const FocusMark& mark) {
    Bounds whole;
    for (size_t i = mark.ownerBegin; i < mark.ownerEnd; ++i) {
      if (!items_[i].mirrored) whole = unite(whole, items_[i].world);
    }
    if (whole.isEmpty()) return;
    const std::string where = box(whole);
    if (!contains(mark.window, whole, kSlack)) {
      report(LayoutRule::focusCut, *mark.owner, "the focused object " + where + " is cut by its window " + box(mark.window));
    } else if (!contains(stage_.screen(), whole, kSlack)) {
      report(LayoutRule::focusCut, *mark.owner, "the focused object " + where + " runs off the screen");
    }
    for (const Bounds& area : reserved_) {
      if (overlaps(whole.intersect(mark.window), area, kSlack)) {
        report(LayoutRule::underReserved, *mark.owner, "the focused object " + where + " lies under " + box(area));
        break;
      }
    }
    // The mark shows while a band of it round its outer edge is clear of the videos' pictures.
    Bounds ring;
    for (size_t i = mark.markBegin; i < mark.markEnd; ++i) ring = unite(ring, items_[i].seen);
    const Bounds inner{ring.x + kRingBand, ring.y + kRingBand, ring.width - 2 * kRingBand, ring.height - 2 * kRingBand};
    for (const Item& video : videos) {
      if (!ring.isEmpty() && contains(video.seen, inner, 0)) {
        report(LayoutRule::focusCut, *mark.owner, "its focus mark lies under the video " + pathOf(*video.object, stage_));
        return;
      }
    }
  }

 public:
  std::vector<Item> videos;

 private:
  const Stage& stage_;
  const LayoutCheckOptions& options_;
  std::vector<Item> items_;
  std::vector<FocusMark> marks_;
  std::vector<Bounds> reserved_;
  size_t first_ = 0;
  std::vector<LayoutFinding> findings_;
};

}  // namespace

std::string_view layoutRuleName(LayoutRule rule) {
  switch (rule) {
    case LayoutRule::textOutsideBox:
      return "text outside its box";
    case LayoutRule::textCovered:
      return "text covered";
    case LayoutRule::focusCut:
      return "focus cut";
    case LayoutRule::underReserved:
      return "under the footer";
    case LayoutRule::outsideScreen:
      return "off the screen";
    case LayoutRule::smallText:
      return "text too small";
  }
  return "?";
}

std::vector<LayoutFinding> checkLayout(const Stage& stage, const LayoutCheckOptions& options) {
  Stage& mutableStage = const_cast<Stage&>(stage);  // the tween engine is reached through the scheduler
  Collector collector(mutableStage, options);
  collector.visit(stage.root(), {});
  std::vector<Item> items = std::move(collector.items);
  // The video views' pictures, then the system layer (the alert), are drawn above the tree.
  const SystemAlert* alert = stage.alertIfMade();
  if (alert != nullptr && alert->isShown()) {
    Collector system(mutableStage, options);
    system.visit(stage.systemLayer(), {});
    for (Item& item : system.items) item.aboveVideo = true;
    items.insert(items.end(), system.items.begin(), system.items.end());
  }
  Checker checker(stage, options, std::move(items), std::move(collector.marks));
  checker.videos = std::move(collector.videos);
  return checker.run();
}

std::string describe(const std::vector<LayoutFinding>& findings) {
  std::string out;
  for (const LayoutFinding& f : findings) {
    out += std::string(layoutRuleName(f.rule)) + "  " + f.path + ": " + f.detail + "\n";
  }
  return out;
}

}  // namespace engine
