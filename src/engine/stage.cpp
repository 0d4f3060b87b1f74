#include "engine/stage.h"

#include <algorithm>

#include "engine/image_loader.h"
#include "engine/system_alert.h"

namespace engine {

Stage::Stage(Scheduler& scheduler, TextMetrics& textMetrics)
    : scheduler_(scheduler),
      textMetrics_(textMetrics),
      root_(std::make_unique<Group>(*this)),
      systemLayer_(std::make_unique<Group>(*this)) {
  systemLayer_->setName("system");
}

Stage::~Stage() {
  // Objects call back into the stage as they go, so they are freed here, while the capture and
  // delivery members declared after the trees still exist. The alert goes before the system layer
  // because it points into it.
  graveyard_.clear();
  alert_.reset();
  systemLayer_.reset();
  root_.reset();
}

void Stage::parkHiddenSprite(Sprite& sprite) {
  if (std::find(parked_.begin(), parked_.end(), &sprite) == parked_.end()) parked_.push_back(&sprite);
}

void Stage::unparkSprite(const Sprite& sprite) { std::erase(parked_, &sprite); }

void Stage::resumeParked() {
  for (size_t i = 0; i < parked_.size();) {
    Sprite* sprite = parked_[i];
    if (!sprite->isVisibleInTree()) {
      ++i;
      continue;
    }
    // Erased before resuming, so the list is already settled if resume() touches it; i then stands
    // at the next sprite and must not advance.
    parked_.erase(parked_.begin() + static_cast<std::ptrdiff_t>(i));
    sprite->resume();  // may pause it for good (its loops ended meanwhile), never parks it
  }
}

SystemAlert& Stage::alert() {
  if (!alert_) alert_ = std::make_unique<SystemAlert>(*this);
  return *alert_;
}

void Stage::destroyLater(std::unique_ptr<DisplayObject> object) {
  if (!object) return;
  const bool first = graveyard_.empty();
  graveyard_.push_back(std::move(object));
  // Only the first object schedules the clearing; later ones join the same batch. The scheduler
  // outlives the stage, so the callback checks alive_ before it touches this.
  if (first) {
    std::weak_ptr<bool> alive = alive_;
    scheduler_.defer([this, alive] {
      if (!alive.expired()) graveyard_.clear();
    });
  }
}

void Stage::setScreen(const Bounds& area) {
  if (area.x == screen_.x && area.y == screen_.y && area.width == screen_.width && area.height == screen_.height) return;
  screen_ = area;
  markChanged();
  root_->dispatchEvent({std::string(kScreenChannel.text()), std::string(kResizeEvent.text()),
                        Value::Record{{"x", area.x}, {"y", area.y}, {"width", area.width}, {"height", area.height}}});
}

void Stage::loadImage(const ImageSource& source, const ImageShape& shape, std::function<void(bool drawable)> done) {
  if (imageLoader_ == nullptr) {
    // Without a loader, done runs before loadImage returns.
    done(true);
    return;
  }
  imageLoader_->request(source, shape, std::move(done));
}

void Stage::forget(const DisplayObject& object) {
  std::erase_if(captures_, [&](const auto& entry) { return entry.second.object == &object; });
  for (auto* hits : deliveries_) {
    // Entries become null instead of being erased, which keeps the index of a running touch() loop
    // valid.
    std::replace_if(hits->begin(), hits->end(), [&](const DisplayObject* hit) { return hit == &object; }, nullptr);
  }
}

void Stage::setTouchFocus(DisplayObject* object, int id) {
  if (object == nullptr) {
    captures_.erase(id);
    return;
  }
  const Point start = starts_.count(id) != 0 ? starts_[id] : Point{};
  captures_[id] = {object, start.x, start.y};
}

DisplayObject* Stage::touchFocus(int id) const {
  auto it = captures_.find(id);
  return it == captures_.end() ? nullptr : it->second.object;
}

void Stage::collectHits(DisplayObject& object, const Affine& parentToCanvas, double x, double y,
                        std::vector<DisplayObject*>& hits, bool& hitAny) {
  hitAny = false;
  if (!object.isVisible()) return;
  const Affine toCanvas = parentToCanvas * object.localTransform();
  const Point local = toCanvas.inverse().apply({x, y});
  // A container clips: a point outside its bounds reaches none of its children. Other groups have
  // no such limit.
  if (object.kind() == ObjectKind::container && !object.localBounds().contains(local.x, local.y)) return;
  if (auto* group = dynamic_cast<Group*>(&object)) {
    // Top-most children first; the group itself is hit when one of its children is.
    for (size_t i = group->numChildren(); i-- > 0;) {
      bool childHit = false;
      collectHits(group->child(i), toCanvas, x, y, hits, childHit);
      // The loop goes on after a hit, so overlapping siblings are all listed and a touch one
      // leaves unclaimed can reach the next. The group follows its children in the list.
      hitAny = hitAny || childHit;
    }
    if (object.kind() == ObjectKind::container) hitAny = true;
    if (hitAny) hits.push_back(&object);
    return;
  }
  if (object.localBounds().contains(local.x, local.y)) {
    hits.push_back(&object);
    hitAny = true;
  }
}

void Stage::touch(TouchPhase phase, double x, double y, int id) {
  const bool ends = phase == TouchPhase::ended || phase == TouchPhase::cancelled;
  if (phase == TouchPhase::began) gatedTouches_.erase(id);  // a new touch, whatever became of the last
  if (gatedTouches_.count(id) != 0) {
    // Dropped from its first phase on the gate (or cancelled there): its later phases go nowhere.
    if (ends) gatedTouches_.erase(id);
    return;
  }
  if (touchGate_ && !touchGate_()) {
    if (!ends) gatedTouches_.insert(id);
    if (phase == TouchPhase::began || starts_.count(id) == 0) return;
    // A touch that began while the gate was open ends here as cancelled: neither tap nor drag.
    phase = TouchPhase::cancelled;
  }
  routeTouch(phase, x, y, id);
}

void Stage::routeTouch(TouchPhase phase, double x, double y, int id) {
  if (phase == TouchPhase::began) starts_[id] = {x, y};
  const Point start = starts_.count(id) != 0 ? starts_[id] : Point{x, y};
  TouchEvent event{phase, x, y, start.x, start.y, id, nullptr};
  const bool ends = phase == TouchPhase::ended || phase == TouchPhase::cancelled;

  if (auto it = captures_.find(id); it != captures_.end()) {
    DisplayObject* holder = it->second.object;
    if (ends) captures_.erase(it);
    holder->deliverTouch(event);
  } else {
    std::vector<DisplayObject*> hits;
    bool hitAny = false;
    collectHits(*systemLayer_, Affine{}, x, y, hits, hitAny);
    collectHits(*root_, Affine{}, x, y, hits, hitAny);
    // A handler may remove objects hit further down; forget() clears them from the list.
    deliveries_.push_back(&hits);
    struct EndDelivery {
      std::vector<std::vector<DisplayObject*>*>& deliveries;
      ~EndDelivery() { deliveries.pop_back(); }
    } end{deliveries_};
    for (size_t i = 0; i < hits.size(); ++i) {
      DisplayObject* object = hits[i];
      if (object != nullptr && object->hasTouchListener() && object->deliverTouch(event)) break;
    }
  }
  if (ends) starts_.erase(id);
}

}  // namespace engine
