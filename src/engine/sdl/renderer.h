#pragma once
// Draws the display tree into a 1920 x 1080 canvas texture, then the video views' pictures and
// the system layer above it, then copies the canvas into the window, letterboxed with black bars. On a screen taller than 16:9 the texture also holds the
// bands above and below the canvas that the stage's screen area takes in (Stage::screen), so
// what stands on the screen's real bottom edge is drawn there. The canvas is drawn only when the
// stage changed or something animates; an idle screen costs a flag test.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display.h"
#include "engine/letterbox.h"
#include "engine/sdl/handles.h"
#include "engine/sdl/images.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace engine {
class Stage;
class VideoView;
class VideoFrame;
}

namespace engine::sdl {

class ImageCache;
class TextCache;
class ShapeCache;
class SdlTextMetrics;

// Pixels read back from the canvas or the window, 0xAARRGGBB each.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  uint32_t at(int x, int y) const { return argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// What the last canvas drawing did (for tests and benchmarks).
struct FrameStats {
  uint64_t framesDrawn = 0;
  int objectsDrawn = 0;  // leaves drawn in the last frame
  int objectsCulled = 0;  // leaves outside their clip in the last frame
};

class CanvasRenderer {
 public:
  // The renderer, image cache and text metrics must outlive this object.
  CanvasRenderer(SDL_Renderer* renderer, ImageCache& images, SdlTextMetrics& metrics);
  ~CanvasRenderer();
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  // Draws the stage if it needs it (then clears its change flag), and shows the canvas in the
  // window when it was drawn or the window asked for it. Returns whether the canvas was drawn.
  bool render(Stage& stage);
  // Draws the stage into the canvas now, whether it changed or not, without presenting.
  void drawCanvas(Stage& stage);
  // Copies the canvas letterboxed into the window and presents it.
  void present();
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
  // Saves the canvas (not the window) as a PNG file.
  bool saveScreenshot(const std::filesystem::path& path);

  const FrameStats& stats() const { return stats_; }
  TextCache& texts() { return *texts_; }
  ShapeCache& shapes() { return *shapes_; }

 private:
  struct Clip {
    int x = 0, y = 0, w = 0, h = 0;
    bool isEmpty() const { return w <= 0 || h <= 0; }
  };
  void drawObject(const DisplayObject& object, const Affine& parentToCanvas, double parentAlpha, Clip clip);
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
  };
  void drawTexture(SDL_Texture* texture, int sx, int sy, int sw, int sh, int tw, int th, Bounds box, const Affine& toCanvas,
                   double alpha, Color tint, const Fit& fit);
  // Copies the texels of src onto dst of the same size (flipped as asked), within the current clip.
  void copyExact(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, int flip, int cornerRows);
  bool applyClip(const Clip& clip);
  Clip clipOfBox(const Bounds& box, const Affine& toCanvas, const Clip& within) const;
  std::optional<Clip> maskClip(const DisplayObject& object, const Affine& toCanvas, const Clip& within);
  void makeCanvas();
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
  bool presenting_ = true;
  Clip currentClip_;
  FrameStats stats_;
  std::vector<SDL_Rect> runs_;  // drawShape's fills, kept so that a frame allocates nothing
};

}  // namespace engine::sdl
