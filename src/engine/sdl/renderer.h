#pragma once
// Draws the display tree into a 1920 x 1080 canvas texture, then the video views' pictures and
// the system layer above it, then copies the canvas into the window, letterboxed with black bars. On a screen taller than 16:9 the texture also holds the
// bands above and below the canvas that the stage's screen area takes in (Stage::screen), so
// what stands on the screen's real bottom edge is drawn there. The canvas persists between
// frames and a frame draws only where something changed: the areas that changed objects were
// drawn in and are drawn in now, merged into a few rectangles, each cleared and drawn again
// under a clip. When they would cover more than half the canvas, the whole canvas is drawn. An
// idle screen costs a flag test.
//
// Showing the canvas: a GPU renderer copies the whole canvas into the window's back buffer and
// presents it (a GPU redraws the whole buffer anyway). SDL's software renderer on a window draws
// into the window's framebuffer in plain memory: there only the window pixels that the frame's
// rectangles reach are brought up to date and handed to the window system, copied pixel for pixel
// when the window is the canvas's size, else stretched (bilinear) by a scaler whose every window
// pixel depends on its position alone, so that a part gives the pixels the whole would. A resize
// or exposure shows everything again. A frame that drew nothing presents nothing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display.h"
#include "engine/geometry.h"
#include "engine/letterbox.h"
#include "engine/sdl/handles.h"
#include "engine/sdl/images.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Surface;

namespace engine {
class Stage;
class DirtyRegion;
class VideoView;
class VideoFrame;
}

namespace engine::sdl {

class ImageCache;
class TextCache;
class ShapeCache;
class ScaledCopies;
class SdlTextMetrics;

// Pixels read back from the canvas or the window, 0xAARRGGBB each.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  uint32_t at(int x, int y) const { return argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// Where a rectangle of the canvas texture (textureWidth x textureHeight, stretched onto `placed`
// in the window) shows: every window pixel whose bilinear samples reach into it, within the
// placed texture and the window (windowWidth x windowHeight). Rounded outwards; empty when none.
PixelRect windowRectOf(const PixelRect& textureRect, int textureWidth, int textureHeight, const PixelRect& placed, int windowWidth,
                       int windowHeight);

// What the last canvas drawing did (for tests and benchmarks).
struct FrameStats {
  uint64_t framesDrawn = 0;
  int objectsDrawn = 0;  // leaves drawn in the last frame (once per rectangle they reach into)
  int objectsCulled = 0;  // leaves outside their clip in the last frame
  int regionsDrawn = 0;  // rectangles the last frame drew: 1 when it drew the whole canvas
  int64_t pixelsDrawn = 0;  // the pixels of those rectangles
  bool wholeCanvas = false;  // the last frame drew the whole canvas
  uint64_t presents = 0;  // times the canvas was shown in the window
  int64_t pixelsPresented = 0;  // window pixels the last present brought up to date
};

class CanvasRenderer {
 public:
  // The renderer, image cache and text metrics must outlive this object.
  CanvasRenderer(SDL_Renderer* renderer, ImageCache& images, SdlTextMetrics& metrics);
  ~CanvasRenderer();
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  // Draws what changed on the stage (then clears its marks), and shows the canvas in the window
  // when it was drawn or the window asked for it. Returns whether anything was drawn.
  bool render(Stage& stage);
  // Draws the whole stage into the canvas now, whether it changed or not, without presenting.
  void drawCanvas(Stage& stage);
  // Whether frames draw only what changed (the default), or the whole canvas every time.
  void setDirtyRegions(bool on) { dirtyRegions_ = on; }
  bool dirtyRegions() const { return dirtyRegions_; }
  // Tints every rectangle a frame draws, in a colour that changes from frame to frame, to see
  // what is redrawn. The tint stays on the canvas until that area is drawn again.
  void setShowRedraws(bool on) { showRedraws_ = on; }
  // Shows the canvas letterboxed in the window: what changed since the last present, or all of it
  // after a resize or exposure (or with a GPU renderer).
  void present();
  // Copies the canvas into a caller's 1920 x 1080 buffer of ARGB8888 pixels, rows `pitch` bytes
  // apart, as a present into a window would: what was drawn since the last present, or all of it
  // the first time and after a whole redraw. Returns the pixels copied.
  int64_t presentToPixels(uint32_t* pixels, int pitch);
  // The window was resized or exposed: show the canvas again at the next render().
  void windowChanged() { windowDirty_ = true; }
  // Whether render() copies the canvas into the window (a headless program has no one to show it to).
  void setPresenting(bool presenting) { presenting_ = presenting; }
  // The graphics device lost its textures: drop every cached texture and remake the canvas.
  void deviceReset(Stage& stage);

  // The letterbox of the canvas in the renderer's current output.
  Letterbox letterbox() const;
  // The area of the canvas's coordinates that the current output shows, for Stage::setScreen.
  Bounds screenArea() const;
  // The 1920 x 1080 canvas (without the bands of a taller screen).
  Pixels readCanvas();
  Pixels readWindow();
  // Saves the canvas (not the window) as a PNG file; false, with the reason in `why` when given,
  // when it cannot.
  bool saveScreenshot(const std::filesystem::path& path, std::string* why = nullptr);

  const FrameStats& stats() const { return stats_; }
  TextCache& texts() { return *texts_; }
  ShapeCache& shapes() { return *shapes_; }
  // Null unless the renderer is the software one.
  ScaledCopies* scaledCopies() { return scaled_.get(); }

 private:
  using Clip = PixelRect;
  // Where an object is drawn: its transform to the canvas, its opacity and its clip.
  struct Placement {
    Affine m;
    double alpha;
    Clip clip;
  };
  enum class Redraw { changes, everything };
  // Brings the areas of the changed objects up to date, then draws the changed rectangles or
  // the whole canvas; false when nothing needed drawing.
  bool drawFrame(Stage& stage, Redraw redraw);
  // Notes images that arrived (their objects are drawn again) or were replaced (all is).
  void noticeImageChanges(Stage& stage);
  // The object's placement, or nothing when it is hidden, transparent or clipped away.
  std::optional<Placement> place(const DisplayObject& object, const Affine& parentToCanvas, double parentAlpha, Clip clip);
  // The pixels a leaf may touch when drawn with this transform, within its clip.
  static Clip leafArea(const DisplayObject& object, const Affine& m, const Clip& clip);
  // Recomputes the areas of the changed subtrees, adding where the changed objects now are.
  void updateAreas(const DisplayObject& object, const Affine& parentToCanvas, double parentAlpha, const Clip& clip,
                   bool parentChanged, DirtyRegion& dirty);
  // The rectangles to draw for the changes, or nothing when the whole canvas should be drawn.
  std::optional<std::vector<Clip>> regionsToDraw(DirtyRegion& dirty) const;
  // From the stage's coordinates to the texture's, below the band above the canvas.
  Affine rootTransform() const;
  // Marks for drawing again the objects last drawn without their image.
  static void invalidateAwaiting(const DisplayObject& object, Stage& stage);
  // Clears each rectangle and draws what lies in it.
  void drawRegions(const Stage& stage, const std::vector<Clip>& regions, bool wholeCanvas);
  void drawObject(const DisplayObject& object, const Affine& parentToCanvas, double parentAlpha, Clip clip);
  // What the first leaf that draws in the rectangle does there: nothing draws in it, that leaf
  // replaces every pixel of it (an opaque picture or fill), or anything else.
  enum class FirstDrawn { nothing, coversRegion, other };
  FirstDrawn firstDrawn(const DisplayObject& object, const Affine& parentToCanvas, double parentAlpha, Clip clip, const Clip& region);
  // The newest picture of every video view the tree drew, above the tree: at the view's place,
  // size and clip, whatever covers it there.
  void drawVideos();
  // The texture holding the picture, uploaded when it is new.
  SDL_Texture* videoTexture(const std::shared_ptr<const VideoFrame>& frame);
  void drawRect(const Rect& rect, const Affine& toCanvas, double alpha);
  // One rounded-rectangle shape (the fill, or an outline of strokeQuarters / 4 pixels) in a colour.
  void drawShape(const Bounds& box, const Affine& toCanvas, double sx, double sy, int radiusPx, int strokeQuarters,
                 const Color& color, double alpha);
  // How a texture meets the box it is drawn in.
  struct Fit {
    bool prepared = false;  // made for the box's size: copied pixel for pixel when upright and unscaled
    int cornerRows = 0;     // opaque but for this many rows at the top and bottom (rounded corners)
    bool opaque = false;    // every pixel opaque
  };
  void drawTexture(SDL_Texture* texture, int sx, int sy, int sw, int sh, int tw, int th, Bounds box, const Affine& toCanvas,
                   double alpha, Color tint, const Fit& fit);
  // The texture's area scaled to the size it is drawn at (whole pixels at x, y), kept for the
  // frames to come, when the software renderer draws; else null (then SDL scales it itself).
  SDL_Texture* scaledCopy(SDL_Texture* texture, const SDL_Rect& src, double x, double y, double w, double h, int flip);
  // An opaque texture's area at w x h without its alpha channel, when the software renderer
  // draws it faded; else null.
  SDL_Texture* fadingCopy(SDL_Texture* texture, const SDL_Rect& src, int w, int h);
  // Makes a copy in scaled_ and puts back the clip that making it dropped.
  SDL_Texture* copyOf(SDL_Texture* texture, const SDL_Rect& src, int w, int h, uint32_t format);
  // Draws the texels of src at their own size onto `to` (texture's tint and opacity set): at full
  // opacity the rows between the cornerRows at each end without blending, faded the opaque rows
  // from a copy without an alpha channel (all of them when opaque).
  void drawAtSize(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& to, int flip, uint8_t opacity, Color tint, bool opaque,
                  int cornerRows);
  // Copies the texels of src onto dst of the same size (flipped as asked), within the current clip.
  void copyExact(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, int flip, int cornerRows);
  // The area `from` of the texture turned as `flip` asks, blended onto `part` of the target (the
  // same size); false when it must be left to SDL.
  bool copyFlipped(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& part, int flip);
  bool applyClip(const Clip& clip);
  Clip clipOfBox(const Bounds& box, const Affine& toCanvas, const Clip& within) const;
  std::optional<Clip> maskClip(const DisplayObject& object, const Affine& toCanvas, const Clip& within);
  void makeCanvas();
  // Where the canvas texture is stretched to in a window of this size.
  PixelRect placementIn(int windowWidth, int windowHeight) const;
  // The software renderer's window framebuffer, or null (a GPU renderer, or a renderer on a surface).
  SDL_Surface* windowSurface() const;
  void presentWithRenderer();
  void presentToSurface(SDL_Surface& surface);
  // Brings the window pixels of `area` (within the placed canvas) up to date from the canvas.
  void copyToSurface(SDL_Surface& surface, const PixelRect& placed, const PixelRect& area);
  // Rows of the texture: the band above the canvas, and the whole height.
  struct Area {
    int top = 0;
    int height = 0;
  };
  static Area areaOf(const Bounds& screen);

  SDL_Renderer* renderer_;
  ImageCache& images_;
  std::unique_ptr<TextCache> texts_;
  std::unique_ptr<ShapeCache> shapes_;
  std::unique_ptr<ScaledCopies> scaled_;  // with the software renderer only
  TexturePtr canvas_;
  Area area_;  // what canvas_ holds
  struct PlacedVideo {
    const VideoView* view;
    Affine m;
    double alpha;
    Clip clip;
  };
  std::vector<PlacedVideo> videos_;  // met while drawing the tree, drawn after it
  TexturePtr videoTexture_;
  int videoTextureWidth_ = 0, videoTextureHeight_ = 0;
  std::shared_ptr<const VideoFrame> uploadedFrame_;  // what videoTexture_ holds
  bool windowDirty_ = true;
  bool framebuffer_ = false;  // the software renderer: the window may be its framebuffer
  // The texture's rectangles drawn since the last present (all of it: presentAll_).
  std::vector<Clip> unpresented_;
  bool presentAll_ = true;
  PixelRect lastPlaced_;  // where the last present put the canvas
  std::vector<uint32_t> presentSource_, presentScaled_;  // the scaler's scratch, kept between frames
  bool presenting_ = true;
  bool dirtyRegions_ = true;
  bool showRedraws_ = false;
  bool canvasIsNew_ = true;  // its pixels are undefined: the next frame draws all of it
  uint64_t seenArrivals_ = 0, seenReplacements_ = 0;  // of the image cache
  bool pruneByArea_ = false;  // drawing skips subtrees whose area is outside the clip
  Clip currentClip_;
  FrameStats stats_;
  std::vector<SDL_Rect> runs_;  // drawShape's fills, kept so that a frame allocates nothing
  TexturePtr flipScratch_;  // copyFlipped's, kept between frames
  int flipScratchWidth_ = 0, flipScratchHeight_ = 0;
  std::vector<uint32_t> flipPixels_;
};

}  // namespace engine::sdl
