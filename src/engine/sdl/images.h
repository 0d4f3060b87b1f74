#pragma once
// Image files decoded once and prepared into textures for the shapes they are drawn in, kept in a
// cache with a byte budget (least recently used first out). A file that is missing, truncated,
// corrupt or too large shows nothing: its header is checked before anything is decoded, and the
// reason is logged at debug level.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/display.h"
#include "engine/geometry.h"
#include "engine/image_loader.h"
#include "engine/lru_cache.h"
#include "engine/sdl/documents.h"
#include "engine/sdl/handles.h"
#include "engine/sdl/pixels.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {
class SheetTable;
}

namespace engine::sdl {

// Why an image is or is not shown.
enum class ImageStatus { ok, badName, missing, unreadable, unknownFormat, truncated, tooLarge, corrupt };
std::string_view statusName(ImageStatus status);

struct ImageLimits {
  int maxSide = 4096;                          // pixels, either side
  uint64_t maxDecodedBytes = 64ull << 20;      // width x height x 4
  uint64_t maxFileBytes = 64ull << 20;
};

struct ImageHeader {
  enum class Format { png, jpeg } format = Format::png;
  int width = 0, height = 0;
};

// Reads the format and size of PNG or JPEG bytes from their headers alone, and checks that the
// file's structure is complete (every PNG chunk present up to IEND; a JPEG scan ending in EOI).
ImageStatus inspectImage(std::span<const uint8_t> bytes, const ImageLimits& limits, ImageHeader& header);

// Writes pixels (4 bytes each: R, G, B, A; rows top to bottom) as a PNG file.
bool writePng(const std::filesystem::path& path, int width, int height, std::span<const uint8_t> rgba);
// Writes the surface as a PNG file. False (with the reason logged, and put in `why` when given)
// when the file could not be written whole: a path holding a NUL, a folder that is missing or
// read-only, a full disk.
bool savePng(SDL_Surface* surface, const std::filesystem::path& path, std::string* why = nullptr);

// The stage's image loader too: it answers once an image has become a texture, or has failed to.
//
// Every image is drawn from pixels prepared for the shape it is drawn in (ImageShape: its size at
// rest and its corner radius): the file decoded once, the sheet frame cut out, scaled, corners
// rounded, in the canvas's pixel format, so that a frame only copies. Files of the documents
// folder (posters, in bursts) are prepared on a worker thread and uploaded between frames within
// a byte budget per frame; asset files are ours, few and small, and are prepared at once when
// first drawn, their sheets decoded once and kept to cut further frames from. A file that failed is remembered: frames do not look at
// it again, a new request does when the file has changed.
class ImageCache : public ImageLoader {
 public:
  struct Folders {
    std::filesystem::path assets;
    std::optional<DocumentsFolder> documents;
  };
  // What the renderer draws: a whole texture, prepared in the shape it was asked for.
  struct Drawable {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // texture pixels
    bool opaque = false;  // every pixel opaque: drawn at full opacity, it needs no blending
    int cornerRows = 0;   // else opaque but for its rounded corners in this many rows at the top and bottom
  };

  // sheets may be null (no frames known); it must outlive the cache. The default budget holds the
  // images of the main screen with the screens opened from it: the main screen takes 26 to 37 MiB
  // with its wall picture and its neighbouring pages, the game detail 4 to 7 more, the top list's
  // grid 9 to 20, my games and the game manager 14. Going back finds the images ready, and a box
  // sharing a gigabyte or two between the UI, the host and the games is not asked for more. What
  // falls out is prepared again from its file when it is shown again.
  ImageCache(SDL_Renderer* renderer, Folders folders, const SheetTable* sheets, uint64_t byteBudget = 56ull << 20,
             ImageLimits limits = {});
  ~ImageCache() override;
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The texture of a file or sheet frame (counted from 1; 0 is the whole file) prepared in the
  // shape, made on first use: at once, or with background decoding of documents, queued for the
  // worker (nothing until pump() has uploaded it). Looking up an image already made builds no key.
  std::optional<Drawable> drawable(Folder folder, std::string_view file, int frame, const ImageShape& shape);
  std::optional<Drawable> drawable(const ImageSource& source, const ImageShape& shape = {}) {
    return drawable(source.folder, source.file, source.frame, shape);
  }
  // Prepares the image now (or queues it, with background decoding) and answers whether it can
  // be drawn in that shape: at once when that is known, else from pump() once it is a texture or
  // has failed. A file that failed before is read again only if it has changed on disk since.
  void request(const ImageSource& source, const ImageShape& shape, Done done) override;
  // The opaque rectangle of a mask image with the size of the whole mask; found once from the
  // alpha channel.
  using MaskArea = engine::MaskArea;
  std::optional<MaskArea> maskArea(const ImageSource& source);

  // Why the file is (not) shown after the last attempt; nullopt if never tried.
  std::optional<ImageStatus> status(Folder folder, std::string_view file) const;
  // Drops the file's textures and what is known of it, so its next use reads it again (the host
  // replaced it).
  void forget(Folder folder, std::string_view file);
  // Drops every texture (the renderer lost its device).
  void clear();

  // From now on files of the documents folder are prepared on a worker thread: drawable() gives
  // nothing until pump() has made a texture of the prepared pixels between frames.
  void startBackgroundDecoding();
  void stopBackgroundDecoding();
  // Uploads at most this many bytes of prepared pixels per pump (always at least one image), so
  // that images arriving together spread over frames instead of stalling one.
  void setUploadBudget(uint64_t bytesPerPump) { uploadBudget_ = bytesPerPump; }
  uint64_t uploadBudget() const { return uploadBudget_; }
  // The worker prepares ahead of the uploads at most this many bytes of pixels: when frames are
  // not drawn (a stalled or hidden screen) it waits, rather than holding every poster decoded.
  // One image at a time at least. Set before startBackgroundDecoding.
  void setPreparedBudget(uint64_t bytes) { preparedBudget_ = bytes > 0 ? bytes : 1; }
  // Takes what the worker has prepared and makes textures of it within the upload budget; the
  // rest waits for the next pump. Answers waiting requests. True if any image arrived (redraw).
  bool pump();
  // How many prepared files pump() has taken so far (made into textures or failures), and how
  // many files were forgotten: the renderer redraws where images were missing, or everything.
  uint64_t arrivals() const { return arrivals_; }
  uint64_t replacements() const { return replacements_; }
  // Whether prepared images wait for a later pump.
  bool hasPendingUploads() const { return !ready_.empty(); }
  // Waits until the worker has prepared everything queued, without uploading it.
  void waitForWorker();
  // Waits for every queued image and uploads them all (screenshots want the finished picture).
  bool finishPending();

  uint64_t bytesUsed() const { return entries_.cost(); }
  size_t texturesHeld() const { return entries_.size(); }
  // Number of files decoded and of textures made so far (for tests and benchmarks).
  uint64_t decodeCount() const { return decodes_; }
  uint64_t uploadCount() const { return uploads_; }

 private:
  // An image prepared in a shape, by file; a file alone has frame 0 and no shape. Maps are looked
  // up by view (KeyView), so a frame's lookups build no strings.
  struct KeyView {
    Folder folder = Folder::assets;
    std::string_view file;
    int frame = 0;
    ImageShape shape;
    friend bool operator==(const KeyView&, const KeyView&) = default;
  };
  struct Key {
    Folder folder = Folder::assets;
    std::string file;
    int frame = 0;
    ImageShape shape;
    explicit Key(const KeyView& v) : folder(v.folder), file(v.file), frame(v.frame), shape(v.shape) {}
    KeyView view() const { return {folder, file, frame, shape}; }
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const KeyView& k) const;
    size_t operator()(const Key& k) const { return (*this)(k.view()); }
  };
  struct KeyEqual {
    using is_transparent = void;
    static KeyView viewOf(const KeyView& k) { return k; }
    static KeyView viewOf(const Key& k) { return k.view(); }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const { return viewOf(a) == viewOf(b); }
  };
  template <class V>
  using KeyMap = std::unordered_map<Key, V, KeyHash, KeyEqual>;
  using KeySet = std::unordered_set<Key, KeyHash, KeyEqual>;
  static KeyView fileOf(const KeyView& key) { return {key.folder, key.file, 0, {}}; }

  struct Entry {
    TexturePtr texture;
    int width = 0, height = 0;
    bool opaque = false;
    int cornerRows = 0;
  };
  // A failed file is looked at again only on a new request, and only if it changed on disk.
  struct Failure {
    ImageStatus status;
    std::filesystem::file_time_type mtime;
    uintmax_t size;
    bool existed;
  };
  // A decoded file. Asset sheets stay decoded, to cut their frames from.
  struct Decoded {
    SurfacePtr surface;  // canvas format; null on failure
    bool opaque = false;  // known opaque from its format (no alpha channel)
  };
  std::optional<std::filesystem::path> pathOf(Folder folder, std::string_view file) const;
  // Reads, checks and decodes the file into the canvas's format; null with the status set on failure.
  Decoded decode(Folder folder, std::string_view file, ImageStatus& status);
  // The rectangle of a sheet frame from the table; nullopt (refused) when there is none.
  std::optional<Bounds> frameOf(const KeyView& key);
  // Remembers that the image cannot be made in its shape, logged once.
  void refuse(const KeyView& key, std::string_view why);
  void noteStatus(const KeyView& file, ImageStatus status);
  // The frame (or the whole file) of a decoded file in a shape. Touches no member: the worker uses it.
  static PreparedPixels prepare(const Decoded& source, const std::optional<Bounds>& frame, const ImageShape& shape,
                                const ImageLimits& limits);
  // The entry of an image, made at once or queued for the worker; null while queued or when it fails.
  const Entry* load(const KeyView& key);
  // Makes the texture of prepared pixels and caches it; records a failure of the file (status
  // not ok), or of this shape of it (no pixels or no texture), otherwise.
  const Entry* store(const KeyView& key, PreparedPixels pixels, ImageStatus status);
  void decodeJobs();
  // Uploads what the worker has prepared, within the budget or all of it.
  bool upload(bool withinBudget);
  // Forgets a failure of the file when the file has changed on disk since.
  void recheckFailure(const KeyView& file);
  void recordFailure(const KeyView& file, ImageStatus status);

  SDL_Renderer* renderer_;
  Folders folders_;
  const SheetTable* sheets_;
  ImageLimits limits_;
  uint64_t uploadBudget_ = 4ull << 20;
  uint64_t preparedBudget_ = 8ull << 20;  // two frames' uploads
  LruCache<Key, Entry, KeyHash, KeyEqual> entries_;  // costs their bytes
  KeyMap<Decoded> sources_;
  KeyMap<Failure> failures_;
  KeyMap<ImageStatus> statuses_;
  KeyMap<std::optional<MaskArea>> masks_;
  KeySet refused_;  // images that cannot be made in their shape (a frame the sheet lacks)
  std::atomic<uint64_t> decodes_ = 0;
  uint64_t uploads_ = 0;
  uint64_t arrivals_ = 0, replacements_ = 0;

  // Background preparation of documents-folder files.
  struct Job {
    Key key;
    std::optional<Bounds> frame;  // the sheet frame's rectangle, found on the UI thread
    PreparedPixels pixels;
    ImageStatus status = ImageStatus::ok;
  };
  std::thread worker_;
  std::mutex jobsMutex_;
  std::condition_variable jobsReady_, jobsIdle_;
  std::deque<Job> jobs_;
  std::vector<Job> done_;
  std::deque<Job> ready_;  // taken from done_, waiting for upload (UI thread only)
  KeySet pending_;  // queued, being prepared or waiting for upload (UI thread only)
  KeyMap<std::vector<Done>> waiters_;  // requests of pending images
  int busy_ = 0;
  uint64_t preparedBytes_ = 0;  // pixels in done_ and ready_ (under jobsMutex_)
  bool stopping_ = false;
};

}  // namespace engine::sdl
