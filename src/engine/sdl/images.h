#pragma once
// Image files decoded once into textures, kept in a cache with a byte budget (least recently
// used first out). A file that is missing, truncated, corrupt or too large shows nothing:
// its header is checked before anything is decoded, and the reason is logged at debug level.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/display.h"
#include "engine/geometry.h"
#include "engine/image_loader.h"
#include "engine/sdl/documents.h"
#include "engine/sdl/handles.h"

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
// Writes the surface as a PNG file. False (with the reason logged) when the file could not be
// written whole: a path holding a NUL, a folder that is missing or read-only, a full disk.
bool savePng(SDL_Surface* surface, const std::filesystem::path& path);

// The stage's image loader too: it answers once a file has become a texture, or has failed to.
class ImageCache : public ImageLoader {
 public:
  struct Folders {
    std::filesystem::path assets;
    std::optional<DocumentsFolder> documents;
  };
  // What the renderer needs to draw an image source: the texture and the rectangle in it.
  struct Drawable {
    SDL_Texture* texture = nullptr;
    int x = 0, y = 0, width = 0, height = 0;  // source rectangle in texture pixels
    int textureWidth = 0, textureHeight = 0;
    bool opaque = false;  // every pixel of the file is opaque: drawn at full opacity, it needs no blending
  };

  // sheets may be null (no frames known); it must outlive the cache.
  ImageCache(SDL_Renderer* renderer, Folders folders, const SheetTable* sheets, uint64_t byteBudget = 256ull << 20,
             ImageLimits limits = {});
  ~ImageCache() override;
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The texture and source rectangle of a file or sheet frame, decoding the file on first use.
  std::optional<Drawable> drawable(const ImageSource& source);
  // Decodes the file now (or queues it, with background decoding) and answers whether it can be
  // drawn: at once when that is known, else from pump() once its decoding has ended.
  void request(const ImageSource& source, Done done) override;
  // The opaque rectangle of a mask image (in its own pixels, relative to the frame's corner),
  // with the size of the whole mask; found once from the alpha channel.
  struct MaskArea {
    Bounds opaque;
    double width = 0, height = 0;
  };
  std::optional<MaskArea> maskArea(const ImageSource& source);

  // Why the file is (not) shown after the last attempt; nullopt if never tried.
  std::optional<ImageStatus> status(Folder folder, std::string_view file) const;
  // Drops the decoded file so its next use reads it again (the host replaced it).
  void forget(Folder folder, std::string_view file);
  // Drops every texture (the renderer lost its device).
  void clear();

  // From now on files of the documents folder are decoded on a worker thread: drawable() gives
  // nothing until pump() has turned the decoded file into a texture between frames.
  void startBackgroundDecoding();
  void stopBackgroundDecoding();
  // Makes textures of the files decoded since the last call; true if any arrived (redraw).
  bool pump();
  // How many decoded files pump() has taken so far (turned into textures or failures), and how
  // many files were forgotten: the renderer redraws where images were missing, or everything.
  uint64_t arrivals() const { return arrivals_; }
  uint64_t replacements() const { return replacements_; }
  // Waits for every queued decode, then pumps (screenshots want the finished picture).
  bool finishPending();

  uint64_t bytesUsed() const { return bytesUsed_; }
  size_t texturesHeld() const { return entries_.size(); }
  // Number of files decoded so far (for tests and benchmarks).
  uint64_t decodeCount() const { return decodes_; }

 private:
  struct Entry {
    TexturePtr texture;
    int width = 0, height = 0;
    bool opaque = false;
    uint64_t bytes = 0;
    std::list<std::string>::iterator lru;
  };
  // A failed file is tried again only when the file changes on disk.
  struct Failure {
    ImageStatus status;
    std::filesystem::file_time_type mtime;
    uintmax_t size;
    bool existed;
  };
  static std::string keyOf(Folder folder, std::string_view file);
  std::optional<std::filesystem::path> pathOf(Folder folder, std::string_view file) const;
  // Reads, checks and decodes the file; null with the status set on failure.
  SurfacePtr decode(Folder folder, std::string_view file, ImageStatus& status);
  const Entry* load(Folder folder, std::string_view file);
  // Makes the texture of a decoded surface (taking it) and caches it; records a failure otherwise.
  const Entry* store(std::string key, std::string_view file, const std::optional<std::filesystem::path>& path,
                     SurfacePtr surface, ImageStatus status);
  void decodeJobs();
  void evictTo(uint64_t budget);
  bool failureStillHolds(const std::string& key, const std::optional<std::filesystem::path>& path) const;
  void recordFailure(const std::string& key, const std::optional<std::filesystem::path>& path, ImageStatus status);

  SDL_Renderer* renderer_;
  Folders folders_;
  const SheetTable* sheets_;
  uint64_t budget_;
  ImageLimits limits_;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> lru_;  // most recently used first
  std::unordered_map<std::string, Failure> failures_;
  std::map<std::string, ImageStatus, std::less<>> statuses_;
  std::map<std::pair<std::string, int>, std::optional<MaskArea>> masks_;
  std::map<std::pair<std::string, int>, bool> missingFrames_;  // logged once each
  uint64_t bytesUsed_ = 0;
  std::atomic<uint64_t> decodes_ = 0;
  uint64_t arrivals_ = 0, replacements_ = 0;

  // Background decoding of documents-folder files.
  struct Job {
    std::string key;
    Folder folder = Folder::documents;
    std::string file;
    SurfacePtr surface;
    ImageStatus status = ImageStatus::ok;
  };
  std::thread worker_;
  std::mutex jobsMutex_;
  std::condition_variable jobsReady_, jobsIdle_;
  std::deque<Job> jobs_;
  std::vector<Job> done_;
  std::set<std::string, std::less<>> pending_;  // queued or decoding (UI thread only)
  struct Waiter {
    ImageSource source;
    Done done;
  };
  std::unordered_map<std::string, std::vector<Waiter>> waiters_;  // requests of pending files, by key
  int busy_ = 0;
  bool stopping_ = false;
};

}  // namespace engine::sdl
