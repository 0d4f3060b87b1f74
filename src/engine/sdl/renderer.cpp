#include "engine/sdl/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "engine/dirty_region.h"
#include "engine/log.h"
#include "engine/stage.h"
#include "engine/video_view.h"
#include "engine/sdl/images.h"
#include "engine/sdl/scaled_copies.h"
#include "engine/sdl/shapes.h"
#include "engine/sdl/text.h"

namespace engine::sdl {
namespace {

constexpr int kCanvasWidth = static_cast<int>(Stage::kWidth);
constexpr int kCanvasHeight = static_cast<int>(Stage::kHeight);

// Objects at this opacity or less are not drawn. It is how screens make areas that are meant to
// be invisible yet touchable (a page's touch area, at 0.01): blending a percent of white over a
// whole page would veil it for nothing, at the cost of more than the rest of a frame.
constexpr double kInvisible = 0.01 + 1e-9;
// Rectangles a frame draws at most; more changed areas merge into them.
constexpr size_t kMaxRegions = 6;
// Pixels beyond a leaf's box that its drawing may touch: antialiased shape edges (a shape's
// texture has a pixel of padding past half its outline) and rounding to whole pixels.
constexpr int kAreaMargin = 3;

bool isGroup(ObjectKind kind) { return kind == ObjectKind::group || kind == ObjectKind::container; }

Uint8 toByte(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

SDL_Color colorOf(const Color& c, double alpha) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a * alpha)}; }

Bounds grow(const Bounds& b, double by) {
  // Shrinking past the centre collapses the box onto its centre line.
  const double w = std::max(0.0, b.width + 2 * by), h = std::max(0.0, b.height + 2 * by);
  return {b.x + (b.width - w) / 2, b.y + (b.height - h) / 2, w, h};
}

SDL_FRect canvasBox(const Bounds& box, const Affine& m) {
  const Point p[] = {m.apply({box.x, box.y}), m.apply({box.right(), box.y}), m.apply({box.x, box.bottom()}),
                     m.apply({box.right(), box.bottom()})};
  double l = p[0].x, r = p[0].x, t = p[0].y, b = p[0].y;
  for (const Point& q : p) {
    l = std::min(l, q.x);
    r = std::max(r, q.x);
    t = std::min(t, q.y);
    b = std::max(b, q.y);
  }
  return {static_cast<float>(l), static_cast<float>(t), static_cast<float>(r - l), static_cast<float>(b - t)};
}

// Rectangles drawn but not yet shown beyond this many: the next present shows everything.
constexpr size_t kMaxUnpresented = 32;

// One axis of the stretch of the texture onto its place in the window, for the window pixels
// [from, to): the first of the two texels each blends and the weight of the second, in 256ths.
// Each pixel's taps follow from its own position alone (its centre mapped onto the texture),
// whatever part of the window is being brought up to date.
struct Tap {
  int first;  // from lo
  uint32_t weight;
};
struct Taps {
  std::vector<Tap> taps;
  int lo = 0, hi = 0;  // the texels they reach, [lo, hi]
};

void tapsOf(int from, int to, int placedAt, int placedSize, int textureSize, Taps& out) {
  out.taps.clear();
  out.lo = textureSize;
  out.hi = 0;
  const double step = static_cast<double>(textureSize) / placedSize;
  for (int x = from; x < to; ++x) {
    const double u = (x - placedAt + 0.5) * step - 0.5;
    int i = static_cast<int>(std::floor(u));
    int w = static_cast<int>(std::lround((u - i) * 256));
    if (w == 256) ++i, w = 0;
    if (i < 0) i = 0, w = 0;
    if (i >= textureSize - 1) i = textureSize - 1, w = 0;
    out.taps.push_back({i, static_cast<uint32_t>(w)});
    out.lo = std::min(out.lo, i);
    out.hi = std::max(out.hi, w > 0 ? i + 1 : i);
  }
  for (Tap& tap : out.taps) tap.first -= out.lo;
}

// a and b blended, b at weight w of 256, each channel on its own.
inline uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t rb = (((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  const uint32_t ag = ((((a >> 8) & 0xFF00FFu) * (256 - w) + ((b >> 8) & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  return rb | (ag << 8);
}

SDL_Rect sdlRect(const PixelRect& r) { return {r.x, r.y, r.w, r.h}; }

// The rows at each end of a picture `height` rows high scaled to `scaledHeight` that may hold a
// pixel of the `cornerRows` at each end of the picture (the rest is opaque, as the picture's
// middle is): each scaled row blends the two picture rows about its centre, so two rows more of
// the picture, and a row for rounding. 0 when they would meet in the middle.
int scaledCornerRows(int cornerRows, int height, int scaledHeight) {
  if (cornerRows <= 0 || height <= 0 || scaledHeight <= 0) return 0;
  const int rows = static_cast<int>(std::ceil((cornerRows + 2.0) * scaledHeight / height)) + 1;
  return 2 * rows < scaledHeight ? rows : 0;
}

}  // namespace

PixelRect windowRectOf(const PixelRect& textureRect, int textureWidth, int textureHeight, const PixelRect& placed, int windowWidth,
                       int windowHeight) {
  if (textureRect.isEmpty() || textureWidth <= 0 || textureHeight <= 0 || placed.isEmpty()) return {};
  PixelRect r;
  if (placed.w == textureWidth && placed.h == textureHeight) {
    r = {textureRect.x + placed.x, textureRect.y + placed.y, textureRect.w, textureRect.h};
  } else {
    // A window pixel blends the two texels about its centre on each axis: a texel one beyond the
    // rectangle's edge on either side is the farthest one that reaches into it.
    const double sx = static_cast<double>(placed.w) / textureWidth, sy = static_cast<double>(placed.h) / textureHeight;
    auto pixel = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
    const int x0 = pixel(std::floor(placed.x + (textureRect.x - 1) * sx)), x1 = pixel(std::ceil(placed.x + (textureRect.right() + 1) * sx));
    const int y0 = pixel(std::floor(placed.y + (textureRect.y - 1) * sy)), y1 = pixel(std::ceil(placed.y + (textureRect.bottom() + 1) * sy));
    r = {x0, y0, x1 - x0, y1 - y0};
  }
  return r.intersect(placed).intersect({0, 0, windowWidth, windowHeight});
}

CanvasRenderer::CanvasRenderer(SDL_Renderer* renderer, ImageCache& images, SdlTextMetrics& metrics)
    : renderer_(renderer),
      images_(images),
      texts_(std::make_unique<TextCache>(renderer, metrics)),
      shapes_(std::make_unique<ShapeCache>(renderer)) {
  area_ = {0, kCanvasHeight};
  // Only the software renderer samples a scaled copy differently under different clips; a GPU
  // samples each pixel alone, whatever the clip (the scissor).
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name) == "software") {
    scaled_ = std::make_unique<ScaledCopies>(renderer);
    framebuffer_ = true;
  }
  makeCanvas();
}

CanvasRenderer::~CanvasRenderer() {
  // The caches' textures and the canvas go before the renderer that made them, whatever the
  // order of the members.
  texts_.reset();
  shapes_.reset();
  scaled_.reset();
  videoTexture_.reset();
  flipScratch_.reset();
  canvas_.reset();
}

void CanvasRenderer::makeCanvas() {
  canvas_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kCanvasWidth, area_.height));
  if (!canvas_) {
    log::error("canvas texture cannot be made: ", SDL_GetError());
    return;
  }
  SDL_SetTextureBlendMode(canvas_.get(), SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(canvas_.get(), SDL_ScaleModeLinear);
  canvasIsNew_ = true;
}

bool CanvasRenderer::render(Stage& stage) {
  noticeImageChanges(stage);
  bool drawn = false;
  if (stage.needsRedraw()) drawn = drawFrame(stage, dirtyRegions_ ? Redraw::changes : Redraw::everything);
  if (presenting_ && (drawn || windowDirty_)) present();
  return drawn;
}

// The drawn area: the canvas and the bands the stage says the screen shows above and below it,
// in whole pixels, never less than the canvas nor more than the window could show.
CanvasRenderer::Area CanvasRenderer::areaOf(const Bounds& screen) {
  const double band = std::clamp(std::max(-screen.y, screen.bottom() - Stage::kHeight), 0.0, Stage::kHeight / 2);
  const int top = static_cast<int>(std::lround(band));
  return {top, kCanvasHeight + 2 * top};
}

Affine CanvasRenderer::rootTransform() const {
  // Canvas row 0 lies `top` rows down the texture.
  return {1, 0, 0, 1, 0, static_cast<double>(area_.top)};
}

void CanvasRenderer::drawCanvas(Stage& stage) {
  noticeImageChanges(stage);
  if (drawFrame(stage, Redraw::everything)) windowDirty_ = true;
}

void CanvasRenderer::noticeImageChanges(Stage& stage) {
  if (images_.replacements() != seenReplacements_) {
    // A file shown somewhere changed: everything is measured and drawn again.
    seenReplacements_ = images_.replacements();
    stage.root().paintState().changed = true;
    stage.systemLayer().paintState().changed = true;
    stage.markChanged();
  }
  if (images_.arrivals() != seenArrivals_) {
    seenArrivals_ = images_.arrivals();
    invalidateAwaiting(stage.root(), stage);
    invalidateAwaiting(stage.systemLayer(), stage);
  }
}

void CanvasRenderer::invalidateAwaiting(const DisplayObject& object, Stage& stage) {
  const PaintState& paint = object.paintState();
  if (paint.area.isEmpty()) return;  // nothing of it was drawn
  if (isGroup(object.kind())) {
    for (const auto& child : static_cast<const Group&>(object).children()) invalidateAwaiting(*child, stage);
  } else if (paint.awaitingImage) {
    stage.invalidate(paint.area);
  }
}

bool CanvasRenderer::drawFrame(Stage& stage, Redraw redraw) {
  if (const Area area = areaOf(stage.screen()); area.top != area_.top || area.height != area_.height || canvas_ == nullptr) {
    area_ = area;
    makeCanvas();
    windowDirty_ = true;
  }
  if (canvas_ == nullptr) return false;
  if (scaled_) scaled_->beginFrame();
  const Clip whole{0, 0, kCanvasWidth, area_.height};
  if (canvasIsNew_) {
    // every area is measured afresh
    stage.root().paintState().changed = true;
    stage.systemLayer().paintState().changed = true;
    redraw = Redraw::everything;
    canvasIsNew_ = false;
  }
  if (stage.needsEverythingRedrawn()) redraw = Redraw::everything;
  DirtyRegion& dirty = stage.dirtyRegion();
  updateAreas(stage.root(), rootTransform(), 1.0, whole, false, dirty);
  updateAreas(stage.systemLayer(), rootTransform(), 1.0, whole, false, dirty);
  std::optional<std::vector<Clip>> regions;
  if (redraw == Redraw::changes) regions = regionsToDraw(dirty);
  stage.clearChanged();
  if (regions && regions->empty()) return false;
  drawRegions(stage, regions ? *regions : std::vector<Clip>{whole}, !regions.has_value());
  return true;
}

std::optional<CanvasRenderer::Placement> CanvasRenderer::place(const DisplayObject& object, const Affine& parentToCanvas,
                                                               double parentAlpha, Clip clip) {
  if (!object.isVisible()) return std::nullopt;
  const double alpha = parentAlpha * object.alpha();
  if (alpha <= kInvisible) return std::nullopt;
  const Affine m = parentToCanvas * object.localTransform();
  if (object.mask()) {
    if (auto masked = maskClip(object, m, clip)) clip = *masked;
    if (clip.isEmpty()) return std::nullopt;
  }
  if (object.kind() == ObjectKind::container) {
    clip = clipOfBox(object.localBounds(), m, clip);
    if (clip.isEmpty()) return std::nullopt;
  }
  return Placement{m, alpha, clip};
}

CanvasRenderer::Clip CanvasRenderer::leafArea(const DisplayObject& object, const Affine& m, const Clip& clip) {
  Bounds reach = object.localBounds();
  if (object.kind() == ObjectKind::rect) reach = grow(reach, std::max(0.0, static_cast<const Rect&>(object).strokeWidth()) / 2);
  const SDL_FRect f = canvasBox(reach, m);
  const double l = std::floor(f.x), t = std::floor(f.y), r = std::ceil(f.x + f.w), b = std::ceil(f.y + f.h);
  if (!std::isfinite(l) || !std::isfinite(t) || !std::isfinite(r) || !std::isfinite(b)) return clip;  // whatever it draws, it draws there
  // Far outside the canvas counts as just outside it, so the sums stay within int.
  auto pixel = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
  const int x0 = pixel(l) - kAreaMargin, y0 = pixel(t) - kAreaMargin;
  const int x1 = pixel(r) + kAreaMargin, y1 = pixel(b) + kAreaMargin;
  return Clip{x0, y0, x1 - x0, y1 - y0}.intersect(clip);
}

void CanvasRenderer::updateAreas(const DisplayObject& object, const Affine& parentToCanvas, double parentAlpha, const Clip& clip,
                                 bool parentChanged, DirtyRegion& dirty) {
  PaintState& paint = object.paintState();
  // A change moves, hides or restyles the whole subtree: every area below is measured again.
  const bool changed = parentChanged || paint.changed;
  if (!changed && !paint.descendantChanged) return;  // nothing here changed: the areas hold
  const bool firstChanged = paint.changed && !parentChanged;
  paint.changed = false;
  paint.descendantChanged = false;
  Clip area;
  if (const auto placed = place(object, parentToCanvas, parentAlpha, clip)) {
    if (isGroup(object.kind())) {
      for (const auto& child : static_cast<const Group&>(object).children()) {
        updateAreas(*child, placed->m, placed->alpha, placed->clip, changed, dirty);
        area = area.unite(child->paintState().area);
      }
    } else {
      area = leafArea(object, placed->m, placed->clip);
    }
  }
  paint.area = area;
  if (firstChanged) dirty.add(area);  // where it is drawn now (where it was came with the change)
}

std::optional<std::vector<CanvasRenderer::Clip>> CanvasRenderer::regionsToDraw(DirtyRegion& dirty) const {
  dirty.simplify(kMaxRegions);
  if (dirty.area() > int64_t{kCanvasWidth} * area_.height / 2) return std::nullopt;
  return dirty.rects();
}

void CanvasRenderer::drawRegions(const Stage& stage, const std::vector<Clip>& regions, bool wholeCanvas) {
  SDL_SetRenderTarget(renderer_, canvas_.get());
  currentClip_ = {};  // a new target starts without a clip
  stats_.objectsDrawn = 0;
  stats_.objectsCulled = 0;
  stats_.regionsDrawn = 0;
  stats_.pixelsDrawn = 0;
  stats_.wholeCanvas = wholeCanvas;
  // Drawing the whole canvas ignores the areas, so it does not depend on them being right.
  pruneByArea_ = !wholeCanvas;
  if (wholeCanvas || unpresented_.size() + regions.size() > kMaxUnpresented) {
    presentAll_ = true;
  } else {
    unpresented_.insert(unpresented_.end(), regions.begin(), regions.end());
  }
  for (const Clip& region : regions) {
    applyClip(region);
    const SDL_Rect r{region.x, region.y, region.w, region.h};
    // Most screens start with an opaque wall picture over the whole canvas: the rectangle is then
    // not cleared first, as the picture replaces every pixel of it.
    if (firstDrawn(stage.root(), rootTransform(), 1.0, region, region) != FirstDrawn::coversRegion) {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderFillRect(renderer_, &r);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // The tree, the pictures of the video views it reached here, then the system layer.
    videos_.clear();
    drawObject(stage.root(), rootTransform(), 1.0, region);
    drawVideos();
    drawObject(stage.systemLayer(), rootTransform(), 1.0, region);
    if (showRedraws_) {
      static constexpr SDL_Color kTints[] = {{255, 0, 160, 70}, {0, 200, 255, 70}, {255, 220, 0, 70}, {80, 255, 80, 70}};
      const SDL_Color& tint = kTints[stats_.framesDrawn % std::size(kTints)];
      applyClip(region);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, tint.r, tint.g, tint.b, tint.a);
      SDL_RenderFillRect(renderer_, &r);
    }
    ++stats_.regionsDrawn;
    stats_.pixelsDrawn += region.area();
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  ++stats_.framesDrawn;
}

CanvasRenderer::FirstDrawn CanvasRenderer::firstDrawn(const DisplayObject& object, const Affine& parentToCanvas, double parentAlpha,
                                                       Clip clip, const Clip& region) {
  // The same walk as drawObject's, up to the first leaf that draws in the rectangle.
  if (pruneByArea_ && !object.paintState().area.intersects(clip)) return FirstDrawn::nothing;
  const auto placed = place(object, parentToCanvas, parentAlpha, clip);
  if (!placed) return FirstDrawn::nothing;
  const Affine& m = placed->m;
  if (isGroup(object.kind())) {
    for (const auto& child : static_cast<const Group&>(object).children()) {
      if (const FirstDrawn first = firstDrawn(*child, m, placed->alpha, placed->clip, region); first != FirstDrawn::nothing) return first;
    }
    return FirstDrawn::nothing;
  }
  if (object.kind() == ObjectKind::video || leafArea(object, m, placed->clip).isEmpty()) return FirstDrawn::nothing;  // videos come after the tree
  if (!placed->clip.contains(region) || !m.isAxisAligned() || m.a <= 0 || m.d <= 0 || toByte(placed->alpha) != 255) return FirstDrawn::other;
  const Bounds box = object.localBounds();
  const double x0 = std::round(m.a * box.x + m.tx), x1 = std::round(m.a * box.right() + m.tx);
  const double y0 = std::round(m.d * box.y + m.ty), y1 = std::round(m.d * box.bottom() + m.ty);
  Clip covered{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  if (object.kind() == ObjectKind::image) {
    // Drawn as drawObject draws it: an opaque image replaces what is under it, and one prepared
    // for this size is copied at its own size.
    const auto& image = static_cast<const Image&>(object);
    const auto d = images_.drawable(image.source(), image.shape());
    if (!d || !d->opaque) return FirstDrawn::other;
    if (std::abs(covered.w - d->width) <= 1 && std::abs(covered.h - d->height) <= 1) covered = {covered.x, covered.y, d->width, d->height};
  } else if (object.kind() == ObjectKind::rect) {
    // A square, opaque fill on whole pixels without an outline is one plain fill.
    const auto& rect = static_cast<const Rect&>(object);
    const bool whole = x0 == m.a * box.x + m.tx && x1 == m.a * box.right() + m.tx && y0 == m.d * box.y + m.ty && y1 == m.d * box.bottom() + m.ty;
    if (!whole || toByte(rect.fill().a * placed->alpha) != 255 || rect.cornerRadius() > 0 || (rect.stroke().a > 0 && rect.strokeWidth() > 0)) {
      return FirstDrawn::other;
    }
  } else {
    return FirstDrawn::other;
  }
  return covered.contains(region) ? FirstDrawn::coversRegion : FirstDrawn::other;
}

bool CanvasRenderer::applyClip(const Clip& clip) {
  if (clip.isEmpty()) return false;
  if (clip.x != currentClip_.x || clip.y != currentClip_.y || clip.w != currentClip_.w || clip.h != currentClip_.h) {
    const SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(renderer_, &r);
    currentClip_ = clip;
  }
  return true;
}

CanvasRenderer::Clip CanvasRenderer::clipOfBox(const Bounds& box, const Affine& toCanvas, const Clip& within) const {
  // Pixels whose centres fall inside the box; a rotated box clips by its bounding box.
  const SDL_FRect f = canvasBox(box, toCanvas);
  const int l = std::max(within.x, static_cast<int>(std::lround(f.x)));
  const int t = std::max(within.y, static_cast<int>(std::lround(f.y)));
  const int r = std::min(within.x + within.w, static_cast<int>(std::lround(f.x + f.w)));
  const int b = std::min(within.y + within.h, static_cast<int>(std::lround(f.y + f.h)));
  return {l, t, std::max(0, r - l), std::max(0, b - t)};
}

std::optional<CanvasRenderer::Clip> CanvasRenderer::maskClip(const DisplayObject& object, const Affine& toCanvas,
                                                             const Clip& within) {
  const Mask& mask = *object.mask();
  const auto area = images_.maskArea(mask.image);
  if (!area) return std::nullopt;  // an unusable mask leaves the object unmasked
  const Bounds local = maskWindow(mask, *area);
  if (local.isEmpty()) return Clip{};
  return clipOfBox(local, toCanvas, within);
}

void CanvasRenderer::drawObject(const DisplayObject& object, const Affine& parentToCanvas, double parentAlpha, Clip clip) {
  PaintState& paint = object.paintState();
  if (pruneByArea_ && !paint.area.intersects(clip)) return;  // nothing of it lies in this rectangle
  const auto placed = place(object, parentToCanvas, parentAlpha, clip);
  if (!placed) return;
  const Affine& m = placed->m;
  const double alpha = placed->alpha;
  clip = placed->clip;
  const ObjectKind kind = object.kind();
  if (isGroup(kind)) {
    for (const auto& child : static_cast<const Group&>(object).children()) drawObject(*child, m, alpha, clip);
    return;
  }

  // A leaf: skip it when nothing of it falls inside its clip.
  const Bounds box = object.localBounds();
  if (leafArea(object, m, clip).isEmpty() || !applyClip(clip)) {
    ++stats_.objectsCulled;
    return;
  }
  ++stats_.objectsDrawn;
  bool awaiting = false;
  switch (kind) {
    case ObjectKind::rect:
      drawRect(static_cast<const Rect&>(object), m, alpha);
      break;
    case ObjectKind::image:
    case ObjectKind::sprite: {
      // Each image is drawn from pixels prepared for its shape: at rest a plain copy.
      std::optional<ImageCache::Drawable> d;
      bool asked = true;
      if (kind == ObjectKind::image) {
        const auto& image = static_cast<const Image&>(object);
        d = images_.drawable(image.source(), image.shape());
      } else if (const auto& sprite = static_cast<const Sprite&>(object); sprite.frame() != 0) {  // none without frames
        d = images_.drawable(Folder::assets, sprite.sequence().sheetFile, sprite.frame(), sprite.shape());
      } else {
        asked = false;
      }
      awaiting = asked && !d.has_value();
      if (d) {
        // An opaque image at full opacity covers what is under it: no blending needed.
        const bool cover = d->opaque && toByte(alpha) == 255;
        SDL_SetTextureBlendMode(d->texture, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        drawTexture(d->texture, 0, 0, d->width, d->height, d->width, d->height, box, m, alpha, Color{}, {true, d->cornerRows, d->opaque});
      }
      break;
    }
    case ObjectKind::text: {
      const auto& text = static_cast<const Text&>(object);
      if (const auto* t = texts_->get(text.text(), text.style())) {
        drawTexture(t->texture, 0, 0, t->width, t->height, t->width, t->height, box, m, alpha, text.style().color, {});
      }
      break;
    }
    case ObjectKind::video:
      // Drawn after the whole tree, above it, where and as the tree places it.
      videos_.push_back({static_cast<const VideoView*>(&object), m, alpha, clip});
      break;
    default:
      break;
  }
  paint.awaitingImage = awaiting;
}

void CanvasRenderer::drawVideos() {
  // A picture no view shows any more is let go, so that the player can use its memory again.
  if (std::none_of(videos_.begin(), videos_.end(), [](const PlacedVideo& v) { return v.view->frame() != nullptr; })) {
    uploadedFrame_.reset();
  }
  for (const PlacedVideo& placed : videos_) {
    const auto& frame = placed.view->frame();
    if (!frame) continue;  // nothing until the first picture: what lies beneath shows
    SDL_Texture* texture = videoTexture(frame);
    if (texture == nullptr || !applyClip(placed.clip)) continue;
    // A picture is opaque: at full opacity it replaces what is under it.
    SDL_SetTextureBlendMode(texture, toByte(placed.alpha) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Rendered at the view's size: at rest a plain copy.
    drawTexture(texture, 0, 0, frame->width(), frame->height(), frame->width(), frame->height(), placed.view->localBounds(),
                placed.m, placed.alpha, Color{}, {true, 0});
  }
  videos_.clear();
}

SDL_Texture* CanvasRenderer::videoTexture(const std::shared_ptr<const VideoFrame>& frame) {
  if (frame == uploadedFrame_ && videoTexture_) return videoTexture_.get();
  if (frame->width() <= 0 || frame->height() <= 0) return nullptr;
  if (!videoTexture_ || videoTextureWidth_ != frame->width() || videoTextureHeight_ != frame->height()) {
    videoTexture_.reset(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame->width(), frame->height()));
    uploadedFrame_.reset();
    if (!videoTexture_) {
      log::warn("video texture cannot be made: ", SDL_GetError());
      return nullptr;
    }
    videoTextureWidth_ = frame->width();
    videoTextureHeight_ = frame->height();
  }
  if (SDL_UpdateTexture(videoTexture_.get(), nullptr, frame->pixels(), frame->width() * 4) != 0) {
    log::warn("video picture cannot be uploaded: ", SDL_GetError());
    return nullptr;
  }
  uploadedFrame_ = frame;
  return videoTexture_.get();
}

void CanvasRenderer::drawTexture(SDL_Texture* texture, int sx, int sy, int sw, int sh, int tw, int th, Bounds box,
                                 const Affine& m, double alpha, Color tint, const Fit& fit) {
  if (box.isEmpty() || sw <= 0 || sh <= 0) return;
  const SDL_Rect src{sx, sy, sw, sh};
  if (m.isAxisAligned()) {
    double x0 = m.a * box.x + m.tx, x1 = m.a * box.right() + m.tx;
    double y0 = m.d * box.y + m.ty, y1 = m.d * box.bottom() + m.ty;
    int flip = SDL_FLIP_NONE;
    if (x1 < x0) {
      std::swap(x0, x1);
      flip |= SDL_FLIP_HORIZONTAL;
    }
    if (y1 < y0) {
      std::swap(y0, y1);
      flip |= SDL_FLIP_VERTICAL;
    }
    // Edges on whole pixels: pieces that share an edge (glow rings, title bars, the bands of a
    // rounded image) meet without a seam, and texts drawn at their own size stay crisp.
    x0 = std::round(x0);
    x1 = std::round(x1);
    y0 = std::round(y0);
    y1 = std::round(y1);
    if (!(x1 > x0) || !(y1 > y0) || !std::isfinite(x1 - x0) || !std::isfinite(y1 - y0)) return;
    // Pixels prepared for this size are copied as they are, though rounding a fractional place
    // or size makes the box a pixel wider or narrower: a stretch by one pixel costs as much as
    // any other, and shows nothing.
    if (fit.prepared && std::abs(x1 - x0 - sw) <= 1 && std::abs(y1 - y0 - sh) <= 1) {
      const Uint8 opacity = toByte(tint.a * alpha);
      SDL_SetTextureColorMod(texture, toByte(tint.r), toByte(tint.g), toByte(tint.b));
      SDL_SetTextureAlphaMod(texture, opacity);
      drawAtSize(texture, src, {static_cast<int>(x0), static_cast<int>(y0), sw, sh}, flip, opacity, tint, fit.opaque, fit.cornerRows);
      return;
    }
    SDL_FRect dst{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
    const Uint8 r = toByte(tint.r), g = toByte(tint.g), b = toByte(tint.b), a = toByte(tint.a * alpha);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    SDL_Texture* copy = nullptr;
    if (fit.opaque && a < 255 && std::abs(x0) <= 1e5 && std::abs(y0) <= 1e5 && x1 - x0 <= 1e5 && y1 - y0 <= 1e5) {
      copy = fadingCopy(texture, src, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
    }
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &blend);
    // A rounded picture scaled is opaque but for the rows its corners reach: at full opacity the
    // rows between them are copied without blending, as the picture's own are at its size.
    const bool rounded = copy == nullptr && fit.cornerRows > 0 && !fit.opaque && blend == SDL_BLENDMODE_BLEND;
    int cornerRows = 0;
    if (copy == nullptr) copy = scaledCopy(texture, src, x0, y0, x1 - x0, y1 - y0, flip);
    if (copy != nullptr && rounded) cornerRows = scaledCornerRows(fit.cornerRows, sh, static_cast<int>(y1 - y0));
    if (copy != nullptr) {
      SDL_SetTextureBlendMode(copy, blend);
      SDL_SetTextureColorMod(copy, r, g, b);
      SDL_SetTextureAlphaMod(copy, a);
      const SDL_Rect to{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
      // Faded, every row blends: a copy without an alpha channel would be made again at each
      // size a zoom passes through, for the few rows a frame shows.
      copyExact(copy, {0, 0, to.w, to.h}, to, flip, a == 255 ? cornerRows : 0);
      return;
    }
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return;
  }
  // Rotated: a textured quad, tinted through its vertex colours.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  const SDL_Color c = colorOf(tint, alpha);
  const float u0 = static_cast<float>(sx) / static_cast<float>(tw), u1 = static_cast<float>(sx + sw) / static_cast<float>(tw);
  const float v0 = static_cast<float>(sy) / static_cast<float>(th), v1 = static_cast<float>(sy + sh) / static_cast<float>(th);
  const Point corners[] = {{box.x, box.y}, {box.right(), box.y}, {box.x, box.bottom()}, {box.right(), box.bottom()}};
  const SDL_FPoint uv[] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
  SDL_Vertex vertices[4];
  for (int i = 0; i < 4; ++i) {
    const Point p = m.apply(corners[i]);
    vertices[i] = {{static_cast<float>(p.x), static_cast<float>(p.y)}, c, uv[i]};
  }
  static constexpr int kIndices[] = {0, 1, 2, 1, 3, 2};
  SDL_RenderGeometry(renderer_, texture, vertices, 4, kIndices, 6);
}

void CanvasRenderer::drawAtSize(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& to, int flip, uint8_t opacity, Color tint,
                                bool opaque, int cornerRows) {
  const int sw = src.w, sh = src.h;
  // Faded, the rows that are opaque in every pixel come from a copy without an alpha channel
  // (fadingCopy); only the rounded corners' rows blend pixel by pixel.
  const int band = opaque ? 0 : cornerRows;
  SDL_Texture* faded = nullptr;
  if (opacity < 255 && (opaque || band > 0) && 2 * band < sh) {
    faded = fadingCopy(texture, {src.x, src.y + band, sw, sh - 2 * band}, sw, sh - 2 * band);
  }
  if (faded == nullptr) {
    copyExact(texture, src, to, flip, opacity == 255 ? cornerRows : 0);  // faded, every row blends
    return;
  }
  SDL_SetTextureBlendMode(faded, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(faded, toByte(tint.r), toByte(tint.g), toByte(tint.b));
  SDL_SetTextureAlphaMod(faded, opacity);
  // The middle rows stay in the middle under a flip.
  copyExact(faded, {0, 0, sw, sh - 2 * band}, {to.x, to.y + band, sw, sh - 2 * band}, flip, 0);
  if (band > 0) {
    const Clip clip = currentClip_;
    for (const Clip& rows : {Clip{to.x, to.y, sw, band}, Clip{to.x, to.y + sh - band, sw, band}}) {
      if (applyClip(clip.intersect(rows))) copyExact(texture, src, to, flip, 0);
    }
    applyClip(clip);
  }
}

SDL_Texture* CanvasRenderer::scaledCopy(SDL_Texture* texture, const SDL_Rect& src, double x, double y, double w, double h, int flip) {
  // Every scaled copy is drawn from the texture scaled once to its size, then copied at that
  // size. Under a clip that cuts through it, this is what keeps its pixels those of the whole
  // copy. It is also cheaper: a zoom draws the same sizes each time it runs, and a copy that
  // several rectangles of a frame reach is scaled once, where the software renderer's own scaled
  // blend makes and clears a scratch surface of the full size every time. A flipped copy is
  // turned only where the clip shows it, not whole (a mirror image lies mostly off the canvas).
  // Far outside the canvas nothing shows anyway.
  if (scaled_ == nullptr || (w == src.w && h == src.h)) return nullptr;
  if (std::abs(x) > 1e5 || std::abs(y) > 1e5 || w > 1e5 || h > 1e5) return nullptr;
  if (flip != SDL_FLIP_NONE) {
    // The software renderer scales a flipped copy into ARGB8888 before turning it; the scaled
    // copy keeps the source's format, so only then are the pixels the same.
    Uint32 format = 0;
    if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0 || format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
  }
  return copyOf(texture, src, static_cast<int>(w), static_cast<int>(h), 0);
}

SDL_Texture* CanvasRenderer::fadingCopy(SDL_Texture* texture, const SDL_Rect& src, int w, int h) {
  // Faded, an image with an alpha channel is blended by the software renderer's slow general
  // loop even where every pixel is opaque; without one, by its fast loop for one opacity.
  if (scaled_ == nullptr) return nullptr;
  Uint32 format = 0;
  if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0 || !SDL_ISPIXELFORMAT_ALPHA(format)) return nullptr;
  return copyOf(texture, src, w, h, SDL_PIXELFORMAT_RGB888);
}

SDL_Texture* CanvasRenderer::copyOf(SDL_Texture* texture, const SDL_Rect& src, int w, int h, uint32_t format) {
  SDL_Texture* copy = scaled_->get(texture, src.x, src.y, src.w, src.h, w, h, format);
  if (scaled_->made()) {
    // Making it switched targets, which dropped the clip.
    const Clip clip = currentClip_;
    currentClip_ = {};
    applyClip(clip);
  }
  return copy;
}

void CanvasRenderer::copyExact(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, int flip, int cornerRows) {
  // Only what the clip shows: a flipped copy is otherwise turned whole in a scratch surface by
  // the software renderer, though a mirror image mostly lies off the canvas.
  const int l = std::max(dst.x, currentClip_.x), r = std::min(dst.x + dst.w, currentClip_.x + currentClip_.w);
  const int t = std::max(dst.y, currentClip_.y), b = std::min(dst.y + dst.h, currentClip_.y + currentClip_.h);
  if (r <= l || b <= t) return;
  // The rows [top, bottom) of the destination, from the texel rows that land there.
  auto copyRows = [&](int top, int bottom) {
    top = std::max(top, t);
    bottom = std::min(bottom, b);
    if (bottom <= top) return;
    const SDL_Rect part{l, top, r - l, bottom - top};
    const int sx = (flip & SDL_FLIP_HORIZONTAL) != 0 ? dst.x + dst.w - r : l - dst.x;
    const int sy = (flip & SDL_FLIP_VERTICAL) != 0 ? dst.y + dst.h - bottom : top - dst.y;
    const SDL_Rect from{src.x + sx, src.y + sy, part.w, part.h};
    if (flip != SDL_FLIP_NONE && copyFlipped(texture, from, part, flip)) return;
    SDL_RenderCopyEx(renderer_, texture, &from, &part, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  };
  if (cornerRows <= 0 || 2 * cornerRows >= dst.h) {
    copyRows(dst.y, dst.y + dst.h);
    return;
  }
  // Opaque but for its rounded corners: the rows between them need no blending. The corner rows
  // lie at both ends, so a vertical flip keeps them there.
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(texture, &blend);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  copyRows(dst.y + cornerRows, dst.y + dst.h - cornerRows);
  SDL_SetTextureBlendMode(texture, blend);
  copyRows(dst.y, dst.y + cornerRows);
  copyRows(dst.y + dst.h - cornerRows, dst.y + dst.h);
}

bool CanvasRenderer::copyFlipped(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& part, int flip) {
  // SDL's software renderer draws a flipped copy by converting the area into a new surface,
  // turning that into another and blending the result: two surfaces made, cleared and freed for
  // every copy. Here the area is read back turned into a scratch texture kept between frames and
  // blended from there, with the same blend, tint and opacity: the same pixels, by the same
  // blending loop. Only from textures that can be read back (render targets: the scaled copies),
  // and only blended (unblended, SDL masks the copy's transparent pixels in further steps).
  // A mirror image shows a band of itself: a larger area is left to SDL rather than kept in a
  // scratch texture of its size (4 MiB at most).
  constexpr int64_t kMaxScratchPixels = int64_t{1} << 20;
  if (scaled_ == nullptr || part.w <= 0 || part.h <= 0 || int64_t{part.w} * part.h > kMaxScratchPixels) return false;
  Uint32 format = 0;
  int access = 0;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  if (SDL_QueryTexture(texture, &format, &access, nullptr, nullptr) != 0 || access != SDL_TEXTUREACCESS_TARGET) return false;
  if (SDL_GetTextureBlendMode(texture, &blend) != 0 || blend != SDL_BLENDMODE_BLEND) return false;
  if (!flipScratch_ || flipScratchWidth_ < part.w || flipScratchHeight_ < part.h) {
    int w = std::max(part.w, flipScratchWidth_), h = std::max(part.h, flipScratchHeight_);
    if (int64_t{w} * h > kMaxScratchPixels) w = part.w, h = part.h;
    flipScratch_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h));
    if (!flipScratch_) {
      flipScratchWidth_ = flipScratchHeight_ = 0;
      return false;
    }
    flipScratchWidth_ = w;
    flipScratchHeight_ = h;
  }
  flipPixels_.resize(static_cast<size_t>(part.w) * static_cast<size_t>(part.h));
  const Clip clip = currentClip_;
  SDL_SetRenderTarget(renderer_, texture);
  const bool read = SDL_RenderReadPixels(renderer_, &from, SDL_PIXELFORMAT_ARGB8888, flipPixels_.data(), part.w * 4) == 0;
  SDL_SetRenderTarget(renderer_, canvas_.get());
  currentClip_ = {};  // switching targets dropped the clip
  applyClip(clip);
  if (!read) return false;
  const SDL_Rect area{0, 0, part.w, part.h};
  void* locked = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(flipScratch_.get(), &area, &locked, &pitch) != 0) return false;
  const bool vertical = (flip & SDL_FLIP_VERTICAL) != 0, horizontal = (flip & SDL_FLIP_HORIZONTAL) != 0;
  const auto w = static_cast<size_t>(part.w);
  for (int y = 0; y < part.h; ++y) {
    const uint32_t* in = flipPixels_.data() + static_cast<size_t>(vertical ? part.h - 1 - y : y) * w;
    auto* out = reinterpret_cast<uint32_t*>(static_cast<Uint8*>(locked) + static_cast<ptrdiff_t>(y) * pitch);
    if (horizontal) {
      std::reverse_copy(in, in + w, out);
    } else {
      std::copy(in, in + w, out);
    }
  }
  SDL_UnlockTexture(flipScratch_.get());
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  SDL_SetTextureBlendMode(flipScratch_.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(flipScratch_.get(), r, g, b);
  SDL_SetTextureAlphaMod(flipScratch_.get(), a);
  SDL_RenderCopy(renderer_, flipScratch_.get(), &area, &part);
  return true;
}

void CanvasRenderer::drawRect(const Rect& rect, const Affine& m, double alpha) {
  const Bounds box = rect.localBounds();
  const bool hasFill = rect.fill().a > 0;
  const double strokeWidth = rect.stroke().a > 0 ? std::max(0.0, rect.strokeWidth()) : 0.0;
  if (!hasFill && strokeWidth == 0) return;
  const double radius = std::clamp(rect.cornerRadius(), 0.0, std::min(box.width, box.height) / 2);

  if (m.isAxisAligned() && radius == 0) {
    // Square and upright: plain filled rectangles, exact to the pixel. The outline is centred on the edge.
    const SDL_FRect r = canvasBox(box, m);
    if (hasFill) {
      const SDL_Color fill = colorOf(rect.fill(), alpha);
      // An opaque fill replaces what is under it: no blending needed, which the software renderer does much faster.
      if (fill.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
      SDL_RenderFillRectF(renderer_, &r);
      if (fill.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    if (strokeWidth > 0) {
      const SDL_Color stroke = colorOf(rect.stroke(), alpha);
      const auto hx = static_cast<float>(strokeWidth / 2 * std::abs(m.a)), hy = static_cast<float>(strokeWidth / 2 * std::abs(m.d));
      const SDL_FRect sides[] = {{r.x - hx, r.y - hy, r.w + 2 * hx, 2 * hy},
                                 {r.x - hx, r.y + r.h - hy, r.w + 2 * hx, 2 * hy},
                                 {r.x - hx, r.y + hy, 2 * hx, r.h - 2 * hy},
                                 {r.x + r.w - hx, r.y + hy, 2 * hx, r.h - 2 * hy}};
      SDL_SetRenderDrawColor(renderer_, stroke.r, stroke.g, stroke.b, stroke.a);
      SDL_RenderFillRectsF(renderer_, sides, 4);
    }
    return;
  }

  // Rounded or rotated: antialiased shape textures, at the size the rectangle has on the canvas.
  const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  if (sx <= 0 || sy <= 0) return;
  const int radiusPx = static_cast<int>(std::lround(radius * std::min(sx, sy)));
  if (hasFill) drawShape(box, m, sx, sy, radiusPx, 0, rect.fill(), alpha);
  if (strokeWidth > 0) {
    const int quarters = std::max(1, static_cast<int>(std::lround(strokeWidth * std::min(sx, sy) * 4)));
    drawShape(box, m, sx, sy, radiusPx, quarters, rect.stroke(), alpha);
  }
}

void CanvasRenderer::drawShape(const Bounds& box, const Affine& m, double sx, double sy, int radiusPx, int strokeQuarters,
                               const Color& color, double alpha) {
  const double wPx = box.width * sx, hPx = box.height * sy;
  // Past its corners a rounded rectangle is the same along each edge, so a small shape with the
  // same corners is drawn in nine slices: corners as they are, edges stretched, the middle filled
  // (or left out for an outline). Its core must be wider than the outline, so the middle is empty.
  const int core = std::max(radiusPx, (strokeQuarters + 7) / 8 + 1);
  const int slice = 2 * core + 1;
  const bool sliced = wPx >= slice && hPx >= slice;
  const ShapeKey key = sliced ? ShapeKey{slice, slice, radiusPx, strokeQuarters}
                              : ShapeKey{std::max(1, static_cast<int>(std::lround(wPx))), std::max(1, static_cast<int>(std::lround(hPx))),
                                         radiusPx, strokeQuarters};
  const ShapeCache::Shape* shape = shapes_->get(key);
  if (shape == nullptr) return;
  const int pad = shape->pad;
  if (!sliced) {
    const double px = pad / sx, py = pad / sy;
    const Bounds padded{box.x - px, box.y - py, box.width + 2 * px, box.height + 2 * py};
    drawTexture(shape->texture, 0, 0, shape->width, shape->height, shape->width, shape->height, padded, m, alpha, color, {});
    return;
  }
  const int corner = core + pad;
  const int srcEdges[4] = {0, corner, corner + 1, shape->width};
  const bool hollow = strokeQuarters > 0;

  if (m.isAxisAligned()) {
    // Upright: slices on whole canvas pixels, so they meet without seams. The shape is symmetric,
    // so a mirroring transform draws it the same.
    const SDL_FRect r = canvasBox(box, m);
    const int l = static_cast<int>(std::lround(r.x)) - pad, t = static_cast<int>(std::lround(r.y)) - pad;
    const int rr = static_cast<int>(std::lround(r.x + r.w)) + pad, b = static_cast<int>(std::lround(r.y + r.h)) + pad;
    if (rr - l < 2 * corner || b - t < 2 * corner) return;
    const int xs[4] = {l, l + corner, rr - corner, rr};
    const int ys[4] = {t, t + corner, b - corner, b};
    // Corners from the texture, unscaled.
    SDL_SetTextureColorMod(shape->texture, toByte(color.r), toByte(color.g), toByte(color.b));
    SDL_SetTextureAlphaMod(shape->texture, toByte(color.a * alpha));
    for (int row = 0; row < 3; row += 2) {
      for (int col = 0; col < 3; col += 2) {
        const SDL_Rect src{srcEdges[col], srcEdges[row], corner, corner};
        const SDL_Rect dst{xs[col], ys[row], corner, corner};
        SDL_RenderCopy(renderer_, shape->texture, &src, &dst);
      }
    }
    // Edges and middle as plain fills, one per run of equal coverage across the edge: most of a
    // thin outline's slice is empty, and blended fills are far cheaper than stretched texels.
    const SDL_Color c = colorOf(color, alpha);
    const auto& profile = shape->edgeProfile;
    std::vector<SDL_Rect>& runs = runs_;  // kept between calls: a frame allocates nothing
    runs.clear();
    auto fillRuns = [&](uint8_t coverage) {
      if (runs.empty()) return;
      const auto a = static_cast<Uint8>((c.a * coverage + 127) / 255);
      if (a > 0) {
        SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, a);
        SDL_RenderFillRects(renderer_, runs.data(), static_cast<int>(runs.size()));
      }
      runs.clear();
    };
    const int midW = xs[2] - xs[1], midH = ys[2] - ys[1];
    for (int i = 0; i < corner;) {
      int j = i + 1;
      while (j < corner && profile[static_cast<size_t>(j)] == profile[static_cast<size_t>(i)]) ++j;
      const int n = j - i;
      runs.push_back({xs[1], t + i, midW, n});           // top
      runs.push_back({xs[1], b - j, midW, n});           // bottom
      runs.push_back({l + i, ys[1], n, midH});           // left
      runs.push_back({rr - j, ys[1], n, midH});          // right
      fillRuns(profile[static_cast<size_t>(i)]);
      i = j;
    }
    if (!hollow) {
      runs.push_back({xs[1], ys[1], midW, midH});
      fillRuns(255);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return;
  }
  // Rotated: the same nine slices as textured quads, placed in the rectangle's own coordinates.
  const double px = pad / sx, py = pad / sy, cx = corner / sx, cy = corner / sy;
  const double xs[4] = {box.x - px, box.x - px + cx, box.right() + px - cx, box.right() + px};
  const double ys[4] = {box.y - py, box.y - py + cy, box.bottom() + py - cy, box.bottom() + py};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (hollow && row == 1 && col == 1) continue;
      const Bounds part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      drawTexture(shape->texture, srcEdges[col], srcEdges[row], srcEdges[col + 1] - srcEdges[col], srcEdges[row + 1] - srcEdges[row],
                  shape->width, shape->height, part, m, alpha, color, {});
    }
  }
}

PixelRect CanvasRenderer::placementIn(int windowWidth, int windowHeight) const {
  const Letterbox lb = Letterbox::fit(windowWidth, windowHeight, Stage::kWidth, Stage::kHeight);
  const Point corner = lb.toWindow(0, -area_.top);
  return {static_cast<int>(std::lround(corner.x)), static_cast<int>(std::lround(corner.y)),
          static_cast<int>(std::lround(Stage::kWidth * lb.scale)), static_cast<int>(std::lround(area_.height * lb.scale))};
}

SDL_Surface* CanvasRenderer::windowSurface() const {
  if (!framebuffer_) return nullptr;
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  return window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
}

void CanvasRenderer::present() {
  if (SDL_Surface* surface = windowSurface(); surface != nullptr && canvas_ != nullptr) {
    presentToSurface(*surface);
  } else {
    presentWithRenderer();
  }
  ++stats_.presents;
  windowDirty_ = false;
  presentAll_ = false;
  unpresented_.clear();
}

int64_t CanvasRenderer::presentToPixels(uint32_t* pixels, int pitch) {
  if (canvas_ == nullptr || pixels == nullptr) return 0;
  const PixelRect canvasRows{0, area_.top, kCanvasWidth, kCanvasHeight};
  SDL_SetRenderTarget(renderer_, canvas_.get());
  auto copy = [&](const PixelRect& drawn) -> int64_t {
    const PixelRect r = drawn.intersect(canvasRows);
    if (r.isEmpty()) return 0;
    const SDL_Rect from{r.x, r.y, r.w, r.h};
    auto* at = reinterpret_cast<Uint8*>(pixels) + static_cast<ptrdiff_t>(r.y - area_.top) * pitch + static_cast<ptrdiff_t>(r.x) * 4;
    if (SDL_RenderReadPixels(renderer_, &from, SDL_PIXELFORMAT_ARGB8888, at, pitch) != 0) {
      log::debug("canvas cannot be copied: ", SDL_GetError());
      return 0;
    }
    return r.area();
  };
  int64_t copied = 0;
  if (windowDirty_ || presentAll_) {
    copied = copy(canvasRows);
  } else {
    for (const Clip& drawn : unpresented_) copied += copy(drawn);
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  stats_.pixelsPresented = copied;
  ++stats_.presents;
  windowDirty_ = false;
  presentAll_ = false;
  unpresented_.clear();
  return copied;
}

void CanvasRenderer::presentWithRenderer() {
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (canvas_ != nullptr) {
    const SDL_Rect dst = sdlRect(placementIn(w, h));
    SDL_RenderCopy(renderer_, canvas_.get(), nullptr, &dst);
  }
  SDL_RenderPresent(renderer_);
  stats_.pixelsPresented = int64_t{w} * h;
}

void CanvasRenderer::presentToSurface(SDL_Surface& surface) {
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  const PixelRect windowArea{0, 0, surface.w, surface.h};
  const PixelRect placed = placementIn(surface.w, surface.h);
  stats_.pixelsPresented = 0;
  if (windowDirty_ || presentAll_ || placed != lastPlaced_) {
    // Everything: the bars black, the canvas stretched into its place.
    const PixelRect shown = placed.intersect(windowArea);
    const PixelRect bars[] = {{0, 0, surface.w, shown.y},
                              {0, shown.bottom(), surface.w, surface.h - shown.bottom()},
                              {0, shown.y, shown.x, shown.h},
                              {shown.right(), shown.y, surface.w - shown.right(), shown.h}};
    const Uint32 black = SDL_MapRGB(surface.format, 0, 0, 0);
    for (const PixelRect& bar : bars) {
      if (bar.isEmpty()) continue;
      const SDL_Rect r = sdlRect(bar);
      SDL_FillRect(&surface, &r, black);
    }
    copyToSurface(surface, placed, shown);
    SDL_UpdateWindowSurface(window);
    lastPlaced_ = placed;
    stats_.pixelsPresented = windowArea.area();
    return;
  }
  std::vector<SDL_Rect> updated;
  for (const Clip& drawn : unpresented_) {
    const PixelRect area = windowRectOf(drawn, kCanvasWidth, area_.height, placed, surface.w, surface.h);
    if (area.isEmpty()) continue;
    copyToSurface(surface, placed, area);
    updated.push_back(sdlRect(area));
    stats_.pixelsPresented += area.area();
  }
  if (!updated.empty()) SDL_UpdateWindowSurfaceRects(window, updated.data(), static_cast<int>(updated.size()));
}

void CanvasRenderer::copyToSurface(SDL_Surface& surface, const PixelRect& placed, const PixelRect& area) {
  if (area.isEmpty()) return;
  if (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0) return;
  auto* at = static_cast<Uint8*>(surface.pixels) + static_cast<ptrdiff_t>(area.y) * surface.pitch +
             static_cast<ptrdiff_t>(area.x) * surface.format->BytesPerPixel;
  SDL_SetRenderTarget(renderer_, canvas_.get());
  // A window of 32-bit pixels in the canvas's layout (its fourth byte unused, or opaque alpha)
  // takes the canvas's pixels as they are, without a conversion.
  const Uint32 windowFormat = surface.format->format;
  const bool sameLayout = windowFormat == SDL_PIXELFORMAT_RGB888 || windowFormat == SDL_PIXELFORMAT_ARGB8888;
  const Uint32 readFormat = windowFormat == SDL_PIXELFORMAT_RGB888 ? static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888) : windowFormat;
  if (placed.w == kCanvasWidth && placed.h == area_.height) {
    // The window is the canvas's size: its pixels as they are.
    const SDL_Rect from{area.x - placed.x, area.y - placed.y, area.w, area.h};
    if (SDL_RenderReadPixels(renderer_, &from, readFormat, at, surface.pitch) != 0) {
      log::debug("canvas cannot be shown: ", SDL_GetError());
    }
  } else {
    static thread_local Taps columns, rows;
    tapsOf(area.x, area.right(), placed.x, placed.w, kCanvasWidth, columns);
    tapsOf(area.y, area.bottom(), placed.y, placed.h, area_.height, rows);
    const int sw = columns.hi - columns.lo + 1, sh = rows.hi - rows.lo + 1;
    presentSource_.resize(static_cast<size_t>(sw) * static_cast<size_t>(sh));
    const SDL_Rect from{columns.lo, rows.lo, sw, sh};
    if (SDL_RenderReadPixels(renderer_, &from, SDL_PIXELFORMAT_ARGB8888, presentSource_.data(), sw * 4) == 0) {
      // Into the window's rows, or rows of the canvas's format converted after.
      if (!sameLayout) presentScaled_.resize(static_cast<size_t>(area.w) * static_cast<size_t>(area.h));
      const Tap* cols = columns.taps.data();
      for (int j = 0; j < area.h; ++j) {
        const Tap row = rows.taps[static_cast<size_t>(j)];
        const uint32_t* top = presentSource_.data() + static_cast<size_t>(row.first) * static_cast<size_t>(sw);
        const uint32_t* bottom = row.weight > 0 ? top + sw : top;
        uint32_t* out = sameLayout ? reinterpret_cast<uint32_t*>(at + static_cast<ptrdiff_t>(j) * surface.pitch)
                                   : presentScaled_.data() + static_cast<size_t>(j) * static_cast<size_t>(area.w);
        for (int i = 0; i < area.w; ++i) {
          const Tap col = cols[i];
          const size_t c0 = static_cast<size_t>(col.first), c1 = c0 + (col.weight > 0 ? 1 : 0);
          const uint32_t upper = lerpPixel(top[c0], top[c1], col.weight);
          out[i] = (row.weight > 0 ? lerpPixel(upper, lerpPixel(bottom[c0], bottom[c1], col.weight), row.weight) : upper) | 0xFF000000u;
        }
      }
      if (!sameLayout) {
        SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_ARGB8888, presentScaled_.data(), area.w * 4, windowFormat, at, surface.pitch);
      }
    } else {
      log::debug("canvas cannot be shown: ", SDL_GetError());
    }
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
}

void CanvasRenderer::deviceReset(Stage& stage) {
  presentAll_ = true;
  videoTexture_.reset();
  flipScratch_.reset();
  flipScratchWidth_ = flipScratchHeight_ = 0;
  uploadedFrame_.reset();
  texts_->clear();
  shapes_->clear();
  if (scaled_) scaled_->clear();
  images_.clear();
  makeCanvas();  // the next frame measures and draws everything
  stage.markChanged();
  windowDirty_ = true;
}

Letterbox CanvasRenderer::letterbox() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return Letterbox::fit(w, h, Stage::kWidth, Stage::kHeight);
}

Bounds CanvasRenderer::screenArea() const { return letterbox().visibleArea(Stage::kWidth, Stage::kHeight); }

Pixels CanvasRenderer::readCanvas() {
  Pixels p;
  if (canvas_ == nullptr) return p;
  p.width = kCanvasWidth;
  p.height = kCanvasHeight;
  p.argb.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
  SDL_SetRenderTarget(renderer_, canvas_.get());
  const SDL_Rect canvasRows{0, area_.top, kCanvasWidth, kCanvasHeight};
  if (SDL_RenderReadPixels(renderer_, &canvasRows, SDL_PIXELFORMAT_ARGB8888, p.argb.data(), p.width * 4) != 0) {
    log::warn("canvas cannot be read: ", SDL_GetError());
    p = {};
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  return p;
}

Pixels CanvasRenderer::readWindow() {
  Pixels p;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_GetRendererOutputSize(renderer_, &p.width, &p.height);
  if (p.width <= 0 || p.height <= 0) return {};
  p.argb.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, p.argb.data(), p.width * 4) != 0) return {};
  return p;
}

bool CanvasRenderer::saveScreenshot(const std::filesystem::path& path, std::string* why) {
  const auto failed = [why](const char* reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  Pixels p = readCanvas();
  if (p.argb.empty()) return failed("the canvas cannot be read");
  for (uint32_t& px : p.argb) px |= 0xFF000000u;  // the canvas is opaque
  const SurfacePtr surface(
      SDL_CreateRGBSurfaceWithFormatFrom(p.argb.data(), p.width, p.height, 32, p.width * 4, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return failed("out of memory");
  return savePng(surface.get(), path, why);
}

}  // namespace engine::sdl
