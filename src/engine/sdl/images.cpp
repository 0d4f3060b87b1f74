#include "engine/sdl/images.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/log.h"
#include "engine/safe_file.h"
#include "engine/sdl/encoded_image.h"
#include "engine/sheets.h"
#include "engine/thread_name.h"

namespace engine::sdl {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxRemembered = 4096;  // failures and statuses kept before starting afresh

// The caller must have checked that four bytes are there. The bytes 00 00 01 00 give 256.
uint32_t readBig32(std::span<const uint8_t> b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | uint32_t{b[at + 3]};
}
uint32_t readBig16(std::span<const uint8_t> b, size_t at) { return (uint32_t{b[at]} << 8) | uint32_t{b[at + 1]}; }

// A side over the limit ends the test before the multiplication, which for two 32-bit sides times
// 4 could pass 64 bits. At 4 bytes a pixel, 1000 x 500 counts as 2,000,000 bytes.
ImageStatus checkSize(uint64_t width, uint64_t height, const ImageLimits& limits) {
  if (width == 0 || height == 0) return ImageStatus::corrupt;
  const auto side = static_cast<uint64_t>(limits.maxSide);
  if (width > side || height > side || width * height * 4 > limits.maxDecodedBytes) return ImageStatus::tooLarge;
  return ImageStatus::ok;
}

ImageStatus inspectPng(std::span<const uint8_t> b, const ImageLimits& limits, ImageHeader& header) {
  // Signature (8), then IHDR: length (4), type (4), width (4), height (4), ...
  if (b.size() < 8 + 8 + 13) return ImageStatus::truncated;
  if (readBig32(b, 8) != 13 || std::memcmp(&b[12], "IHDR", 4) != 0) return ImageStatus::corrupt;
  header = {ImageHeader::Format::png, static_cast<int>(std::min<uint32_t>(readBig32(b, 16), INT32_MAX)),
            static_cast<int>(std::min<uint32_t>(readBig32(b, 20), INT32_MAX))};
  if (auto s = checkSize(readBig32(b, 16), readBig32(b, 20), limits); s != ImageStatus::ok) return s;
  // Walk the chunks: each must fit in the file, and the last must be IEND.
  size_t at = 8;
  // The 12 bytes are a chunk's length, type and checksum. IHDR starts at 8 and holds 13, so the
  // next chunk is looked for at 8 + 12 + 13 = 33. Checksums are not compared here.
  while (at + 12 <= b.size()) {
    const uint32_t length = readBig32(b, at);
    if (length > 0x7FFFFFFFu) return ImageStatus::corrupt;
    if (at + 12 + length > b.size()) return ImageStatus::truncated;
    if (std::memcmp(&b[at + 4], "IEND", 4) == 0) return ImageStatus::ok;
    at += 12 + length;
  }
  return ImageStatus::truncated;
}

// C4, C8 and CC lie in the range of the frame markers but mean other things, so their segments
// hold no image size.
bool isStartOfFrame(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments from just after the two-byte start marker, which the caller has matched. The
// image passes only when a frame header with an allowed size came before the end marker;
// compressed data is skipped, not decoded.
ImageStatus inspectJpeg(std::span<const uint8_t> b, const ImageLimits& limits, ImageHeader& header) {
  bool haveFrame = false;
  size_t at = 2;
  while (true) {
    // A marker: one or more 0xFF, then its code.
    if (at >= b.size()) return ImageStatus::truncated;
    if (b[at] != 0xFF) return ImageStatus::corrupt;
    while (at < b.size() && b[at] == 0xFF) ++at;
    if (at >= b.size()) return ImageStatus::truncated;
    const uint8_t marker = b[at++];
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9) return haveFrame ? ImageStatus::ok : ImageStatus::corrupt;
    if (at + 2 > b.size()) return ImageStatus::truncated;
    const uint32_t length = readBig16(b, at);
    // The length counts its own two bytes, so less than 2 is impossible and at += length lands
    // just past the segment.
    if (length < 2) return ImageStatus::corrupt;
    if (at + length > b.size()) return ImageStatus::truncated;
    if (isStartOfFrame(marker)) {
      // Seven bytes reach the end of the width: length (2), precision (1), height (2), width (2).
      // So the height starts 3 and the width 5 bytes after the start of the length.
      if (length < 7) return ImageStatus::corrupt;
      const uint32_t height = readBig16(b, at + 3), width = readBig16(b, at + 5);
      header = {ImageHeader::Format::jpeg, static_cast<int>(width), static_cast<int>(height)};
      if (auto s = checkSize(width, height, limits); s != ImageStatus::ok) return s;
      haveFrame = true;
    }
    at += length;
    if (marker != 0xDA) continue;
    if (!haveFrame) return ImageStatus::corrupt;
    // Entropy-coded data: 0xFF is stuffed as FF 00 and restarts are FF D0..D7; any other
    // FF xx is the next marker (EOI, or the tables of the next scan).
    while (true) {
      while (at < b.size() && b[at] != 0xFF) ++at;
      if (at + 1 >= b.size()) return ImageStatus::truncated;
      const uint8_t next = b[at + 1];
      if (next == 0x00 || next == 0xFF || (next >= 0xD0 && next <= 0xD7)) {
        // Of FF FF only the first is skipped, since the second may begin a marker: in FF FF D9 the
        // next round finds FF D9 and leaves for the outer loop.
        at += next == 0xFF ? 1 : 2;
        continue;
      }
      break;
    }
  }
}

// Reads a whole image file; a document is opened without following links below its folder.
std::optional<std::vector<uint8_t>> readFile(const fs::path& path, const std::optional<fs::path>& root, uint64_t maxBytes,
                                             ImageStatus& status) {
  std::optional<OpenFile> file;
  if (root) {
    file = openInside(*root, path);
  } else if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); fd >= 0) {
    file.emplace(fd);
  }
  if (!file) {
    status = errno == ENOENT ? ImageStatus::missing : ImageStatus::unreadable;
    return std::nullopt;
  }
  struct stat info {};
  // Asked of the open descriptor, so the answer is about the file that will be read. A FIFO that
  // opened without blocking is turned away here.
  if (::fstat(file->fd(), &info) != 0 || !S_ISREG(info.st_mode)) {
    status = ImageStatus::unreadable;
    return std::nullopt;
  }
  if (static_cast<uint64_t>(info.st_size) > maxBytes) {
    status = ImageStatus::tooLarge;
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(file->fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      status = ImageStatus::unreadable;
      return std::nullopt;
    }
    if (n == 0) break;  // the file shrank while being read: what is there is checked as it is
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

// Writes `bytes` as the whole file at path, replacing it whole or not at all; false with the
// reason logged (and put in `why` when given) when any step fails.
bool writeWholeFile(const fs::path& path, std::span<const uint8_t> bytes, std::string* why) {
  const auto written =
      safe_file::writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!written) {
    log::warn(written.error);
    if (why != nullptr) *why = written.reason;
  }
  return written.ok();
}

}  // namespace

std::string_view statusName(ImageStatus status) {
  switch (status) {
    case ImageStatus::ok: return "ok";
    case ImageStatus::badName: return "bad name";
    case ImageStatus::missing: return "missing";
    case ImageStatus::unreadable: return "unreadable";
    case ImageStatus::unknownFormat: return "not a PNG or JPEG";
    case ImageStatus::truncated: return "truncated";
    case ImageStatus::tooLarge: return "too large";
    case ImageStatus::corrupt: return "corrupt";
  }
  return "?";
}

// The format is judged by the leading bytes, not by the file's name. An empty file counts as
// truncated. The header may be unset or refused in size, so it is to be used only when the result
// is ok.
ImageStatus inspectImage(std::span<const uint8_t> bytes, const ImageLimits& limits, ImageHeader& header) {
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() >= 8 && std::equal(std::begin(kPng), std::end(kPng), bytes.begin())) return inspectPng(bytes, limits, header);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return inspectJpeg(bytes, limits, header);
  if (bytes.size() < 8) return bytes.empty() ? ImageStatus::truncated : ImageStatus::unknownFormat;
  return ImageStatus::unknownFormat;
}

bool writePng(const fs::path& path, int width, int height, std::span<const uint8_t> rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return false;
  // The surface borrows the caller's pixels instead of copying them, and is gone before this call
  // returns, so rgba need not live longer.
  const SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                             width * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface) return false;
  return savePng(surface.get(), path);
}

bool savePng(SDL_Surface* surface, const fs::path& path, std::string* why) {
  const auto failed = [why](const char* reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  if (path.empty() || path.native().find('\0') != std::string::npos) {
    log::warn("PNG not written: the path is empty or holds a NUL");
    return failed("the path is empty or holds a NUL");
  }
  const auto png = encodePng(surface);
  if (!png) return failed("the picture could not be encoded");
  return writeWholeFile(path, *png, why);
}

namespace {

// The shape scaled down, in proportion, until its pixels fit the limits of a decoded image.
ImageShape withinLimits(ImageShape shape, const ImageLimits& limits) {
  if (shape.isEmpty()) return shape;
  const double side = limits.maxSide, w = shape.width, h = shape.height;
  // The byte limit bounds the area, which shrinks with the square of the factor, hence the root.
  // With a limit of 4,000,000 bytes, 2000 x 2000 needs 16,000,000; the root of 0.25 is 0.5, giving
  // about 1000 x 1000 unless a side limit asks for less.
  const double fit = std::min({1.0, side / w, side / h, std::sqrt(static_cast<double>(limits.maxDecodedBytes) / (4 * w * h))});
  if (fit >= 1) return shape;
  return ImageShape::of(w * fit, h * fit, shape.cornerRadius * fit);
}

// The frame's rectangle clipped to its sheet: a table that does not match its sheet draws what it can.
std::optional<PixelArea> areaIn(const SDL_Surface* sheet, const std::optional<Bounds>& frame) {
  if (!frame) return PixelArea{0, 0, sheet->w, sheet->h};
  // With a sheet 100 wide and a frame at x 90 of width 20, l is 90 and r is min(100, 110) = 100,
  // leaving 10 columns. A frame wholly outside has r <= l or b <= t and gives no area.
  const int l = std::max(0, static_cast<int>(frame->x)), t = std::max(0, static_cast<int>(frame->y));
  const int r = std::min(sheet->w, static_cast<int>(frame->right())), b = std::min(sheet->h, static_cast<int>(frame->bottom()));
  if (r <= l || b <= t) return std::nullopt;
  return PixelArea{l, t, r - l, b - t};
}

}  // namespace

size_t ImageCache::KeyHash::operator()(const KeyView& k) const {
  size_t h = std::hash<std::string_view>{}(k.file);
  for (const int v : {static_cast<int>(k.folder), k.frame, k.shape.width, k.shape.height, k.shape.cornerRadius}) {
    h = h * 1000003u ^ static_cast<size_t>(v);
  }
  return h;
}

ImageCache::ImageCache(SDL_Renderer* renderer, Folders folders, const SheetTable* sheets, uint64_t byteBudget, ImageLimits limits)
    : renderer_(renderer), folders_(std::move(folders)), sheets_(sheets), limits_(limits), entries_(byteBudget) {
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

// The worker uses this object's members, so it is joined first. The textures go next, and the
// renderer they belong to must still exist then.
ImageCache::~ImageCache() {
  stopBackgroundDecoding();
  clear();
}

std::optional<fs::path> ImageCache::pathOf(Folder folder, std::string_view file) const {
  if (folder == Folder::documents) {
    if (!folders_.documents) return std::nullopt;
    return folders_.documents->resolve(file);
  }
  // Asset names come from our own code, but they get the same care.
  if (!isPlainRelativeName(file)) return std::nullopt;
  return folders_.assets / fs::path(file);
}

// May run on the worker, so it must not touch the cached entries. A result without a surface comes
// with a status other than ok, which is how store() tells a bad file from a shape that gives no
// pixels.
ImageCache::Decoded ImageCache::decode(Folder folder, std::string_view file, ImageStatus& status) {
  const auto path = pathOf(folder, file);
  if (!path) {
    status = ImageStatus::badName;
    return {};
  }
  const auto root = folder == Folder::documents ? std::optional<fs::path>(folders_.documents->path()) : std::nullopt;
  auto bytes = readFile(*path, root, limits_.maxFileBytes, status);
  if (!bytes) return {};
  ImageHeader header;
  status = inspectImage(*bytes, limits_, header);
  if (status != ImageStatus::ok) return {};
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  const SurfacePtr surface(IMG_LoadTyped_RW(rw, 1, header.format == ImageHeader::Format::png ? "PNG" : "JPG"));
  ++decodes_;
  // The limits were applied to the header's size, so a surface of another size has not been
  // checked and is rejected.
  if (!surface || surface->w != header.width || surface->h != header.height) {
    status = ImageStatus::corrupt;
    return {};
  }
  // Opacity is judged on the surface as decoded. One with a palette is not called opaque, as
  // palette entries may be transparent.
  Decoded decoded{inCanvasFormat(surface.get()), surface->format->Amask == 0 && surface->format->palette == nullptr};
  if (!decoded.surface) status = ImageStatus::unreadable;  // out of memory
  return decoded;
}

std::optional<Bounds> ImageCache::frameOf(const KeyView& key) {
  const auto frame = sheets_ != nullptr ? sheets_->frame(key.file, key.frame) : std::nullopt;
  if (!frame) refuse(key, "no such frame in the sheet");
  return frame;
}

// A refusal is kept for one key, shape and frame included, whereas failures_ speaks for the whole
// file. A full set is emptied, and its keys may then be tried again.
void ImageCache::refuse(const KeyView& key, std::string_view why) {
  if (refused_.contains(key)) return;
  if (refused_.size() >= kMaxRemembered) refused_.clear();
  refused_.emplace(key);
  log::debug("image not shown (", why, "): ", key.file, " frame ", key.frame, " at ", key.shape.width, " x ", key.shape.height);
}

// An empty result says nothing against the file: when decode() left the status at ok, store()
// refuses just this key.
PreparedPixels ImageCache::prepare(const Decoded& source, const std::optional<Bounds>& frame, const ImageShape& shape,
                                   const ImageLimits& limits) {
  if (!source.surface) return {};
  const auto area = areaIn(source.surface.get(), frame);
  if (!area) return {};
  return preparePixels(source.surface.get(), *area, withinLimits(shape, limits), source.opaque);
}

// Drops the record only if the file has appeared, vanished or changed in time or size. One
// recorded as missing has existed == false, so once the file is there the two differ and it can be
// read again.
void ImageCache::recheckFailure(const KeyView& file) {
  auto it = failures_.find(file);
  if (it == failures_.end()) return;
  const auto path = pathOf(file.folder, file.file);
  if (!path) return;  // a refused name stays refused
  std::error_code ec;
  const bool exists = fs::exists(*path, ec);
  const Failure& failure = it->second;
  const bool unchanged = exists == failure.existed &&
                         (!exists || (fs::last_write_time(*path, ec) == failure.mtime && fs::file_size(*path, ec) == failure.size));
  if (!unchanged) failures_.erase(it);
}

void ImageCache::recordFailure(const KeyView& file, ImageStatus status) {
  if (failures_.size() >= kMaxRemembered) failures_.clear();
  Failure failure{status, {}, 0, false};
  std::error_code ec;
  if (const auto path = pathOf(file.folder, file.file); path && fs::exists(*path, ec)) {
    failure.existed = true;
    failure.mtime = fs::last_write_time(*path, ec);
    failure.size = fs::file_size(*path, ec);
  }
  if (auto it = failures_.find(file); it != failures_.end()) {
    it->second = failure;
  } else {
    failures_.emplace(Key(file), failure);
  }
}

// Null means either failed or still on the way; pending_ tells which. The returned pointer is good
// only until the entry is dropped, which a later store() may do.
const ImageCache::Entry* ImageCache::load(const KeyView& key) {
  if (const Entry* entry = entries_.find(key)) return entry;
  // What failed is remembered: a frame does not look at the file again.
  const KeyView file = fileOf(key);
  if (failures_.contains(file) || refused_.contains(key)) return nullptr;
  std::optional<Bounds> frame;
  if (key.frame != 0 && !(frame = frameOf(key))) return nullptr;

  if (key.folder == Folder::documents && worker_.joinable()) {
    // Posters come in bursts: prepare them on the worker and show them once they are uploaded.
    if (!pending_.contains(key)) {
      // A key waits in pending_ from here until upload() takes its job, so drawing the same image
      // each frame queues it once.
      pending_.emplace(key);
      std::lock_guard lock(jobsMutex_);
      jobs_.push_back({Key(key), frame, {}, ImageStatus::ok});
      jobsReady_.notify_one();
    }
    return nullptr;
  }
  ImageStatus status = ImageStatus::ok;
  PreparedPixels pixels;
  if (key.folder == Folder::assets && sheets_ != nullptr && sheets_->frameCount(key.file) > 0) {
    // Our own sheets: decoded once and kept, to cut their many frames from.
    auto source = sources_.find(file);
    // A sheet of 20 frames is thus decoded once and cut 20 times.
    if (source == sources_.end()) {
      Decoded decoded = decode(key.folder, key.file, status);
      if (!decoded.surface) return store(key, {}, status);
      source = sources_.emplace(Key(file), std::move(decoded)).first;
    }
    pixels = prepare(source->second, frame, key.shape, limits_);
  } else {
    // decode() fills in status, so this is a statement of its own before status is passed to
    // store(); the order of arguments within one call is not fixed.
    pixels = prepare(decode(key.folder, key.file, status), frame, key.shape, limits_);
  }
  return store(key, std::move(pixels), status);
}

void ImageCache::noteStatus(const KeyView& file, ImageStatus status) {
  if (auto it = statuses_.find(file); it != statuses_.end()) {
    it->second = status;
    return;
  }
  if (statuses_.size() >= kMaxRemembered) statuses_.clear();
  statuses_.emplace(Key(file), status);
}

// Takes the outcome of one attempt and must run on the renderer's thread. A status other than ok
// marks the file as failed; an ok status without pixels or texture refuses only this key.
const ImageCache::Entry* ImageCache::store(const KeyView& key, PreparedPixels pixels, ImageStatus status) {
  const KeyView file = fileOf(key);
  noteStatus(file, status);
  if (status != ImageStatus::ok) {
    // The file itself: every shape of it fails alike.
    log::debug("image not shown (", statusName(status), "): ", key.file);
    recordFailure(file, status);
    return nullptr;
  }
  if (auto it = failures_.find(file); it != failures_.end()) failures_.erase(it);
  if (const Entry* entry = entries_.find(key)) return entry;  // made meanwhile
  // This shape of it: a frame cut off by its sheet, or no memory for the pixels or the texture.
  SDL_Surface* surface = pixels.surface.get();
  TexturePtr texture;
  if (surface != nullptr) {
    texture.reset(SDL_CreateTexture(renderer_, kCanvasPixelFormat, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h));
    if (texture && SDL_UpdateTexture(texture.get(), nullptr, surface->pixels, surface->pitch) != 0) texture.reset();
  }
  if (!texture) {
    refuse(key, surface == nullptr ? "no pixels in that shape" : "no texture");
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  ++uploads_;
  // The entry's cost, so 200 x 100 pixels weigh 80,000 bytes. The insert may destroy the textures
  // used longest ago, which ends raw pointers to them handed out by drawable().
  const size_t bytes = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4;
  return &entries_.insert(Key(key), Entry{std::move(texture), surface->w, surface->h, pixels.opaque, pixels.cornerRows}, bytes);
}

void ImageCache::startBackgroundDecoding() {
  if (worker_.joinable()) return;
  stopping_ = false;
  worker_ = std::thread([this] {
    engine::nameThisThread("image-decode");
    decodeJobs();
  });
}

void ImageCache::stopBackgroundDecoding() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(jobsMutex_);
    stopping_ = true;
    jobsReady_.notify_all();
  }
  worker_.join();
  done_.clear();
  jobs_.clear();
  ready_.clear();
  preparedBytes_ = 0;
  pending_.clear();
  waiters_.clear();  // their images are never prepared now
}

void ImageCache::decodeJobs() {
  // A failed decode leaves SDL's error text in this thread's storage, which SDL frees by itself
  // only on threads it made.
  struct ThreadStorage {
    ~ThreadStorage() { SDL_TLSCleanup(); }
  } storage;
  for (;;) {
    std::optional<Job> job;
    {
      std::unique_lock lock(jobsMutex_);
      jobsReady_.wait(lock, [this] { return stopping_ || (!jobs_.empty() && preparedBytes_ < preparedBudget_); });
      if (stopping_) return;
      job.emplace(std::move(jobs_.front()));
      jobs_.pop_front();
      ++busy_;
    }
    // Decoding reads only the folders and limits, which never change while the worker runs.
    job->pixels = prepare(decode(job->key.folder, job->key.file, job->status), job->frame, job->key.shape, limits_);
    const SDL_Surface* surface = job->pixels.surface.get();
    std::lock_guard lock(jobsMutex_);
    if (surface != nullptr) preparedBytes_ += uint64_t(surface->w) * uint64_t(surface->h) * 4;
    done_.push_back(std::move(*job));
    --busy_;
    jobsIdle_.notify_all();
  }
}

bool ImageCache::pump() { return upload(true); }

bool ImageCache::upload(bool withinBudget) {
  {
    std::lock_guard lock(jobsMutex_);
    for (Job& job : done_) ready_.push_back(std::move(job));
    done_.clear();
  }
  bool arrived = false;
  uint64_t spent = 0;
  struct Release {  // hands the uploaded bytes back to the worker's allowance, whatever the way out
    ImageCache& cache;
    const uint64_t& bytes;
    ~Release() {
      if (bytes == 0) return;
      std::lock_guard lock(cache.jobsMutex_);
      cache.preparedBytes_ -= std::min(cache.preparedBytes_, bytes);
      cache.jobsReady_.notify_one();
    }
  } release{*this, spent};
  while (!ready_.empty()) {
    const SDL_Surface* surface = ready_.front().pixels.surface.get();
    const uint64_t bytes = surface != nullptr ? uint64_t(surface->w) * uint64_t(surface->h) * 4 : 0;
    if (withinBudget && spent > 0 && spent + bytes > uploadBudget_) break;  // the rest next frame
    Job job = std::move(ready_.front());
    ready_.pop_front();
    spent += bytes;
    arrived = true;
    const KeyView key = job.key.view();
    if (auto it = pending_.find(key); it != pending_.end()) pending_.erase(it);
    store(key, std::move(job.pixels), job.status);
    ++arrivals_;
    // Answered after the store, so that an answer may ask for more images (or this one again).
    if (auto it = waiters_.find(key); it != waiters_.end()) {
      const std::vector<Done> waiting = std::move(it->second);
      waiters_.erase(it);
      for (const Done& done : waiting) done(load(key) != nullptr);
    }
  }
  return arrived;
}

// Answers before returning when the outcome is known; otherwise done is kept and called from
// upload(). Several requests for one pending key share one job.
void ImageCache::request(const ImageSource& source, const ImageShape& shape, Done done) {
  const KeyView key{source.folder, source.file, source.frame, shape};
  // The host names the file again: if it failed before and has changed since, it is read anew.
  recheckFailure(fileOf(key));
  if (load(key) != nullptr) {
    done(true);
    return;
  }
  if (pending_.contains(key)) {
    auto it = waiters_.find(key);
    if (it == waiters_.end()) it = waiters_.emplace(Key(key), std::vector<Done>{}).first;
    it->second.push_back(std::move(done));
    return;
  }
  done(false);
}

void ImageCache::waitForWorker() {
  if (!worker_.joinable()) return;
  std::unique_lock lock(jobsMutex_);
  // Also done when the prepared pixels fill their allowance: only uploads make room for more.
  jobsIdle_.wait(lock, [this] { return busy_ == 0 && (jobs_.empty() || preparedBytes_ >= preparedBudget_); });
}

bool ImageCache::finishPending() {
  bool arrived = false;
  for (;;) {
    waitForWorker();
    arrived = upload(false) || arrived;
    // Done once nothing waits, is being decoded or waits for its upload: the worker may have taken
    // the last job while the uploads above made room for it.
    std::lock_guard lock(jobsMutex_);
    if ((jobs_.empty() && busy_ == 0 && done_.empty()) || !worker_.joinable()) return arrived;
  }
}

std::optional<ImageCache::Drawable> ImageCache::drawable(Folder folder, std::string_view file, int frame, const ImageShape& shape) {
  const Entry* entry = load({folder, file, frame, shape});
  if (entry == nullptr) return std::nullopt;
  return Drawable{entry->texture.get(), entry->width, entry->height, entry->opaque, entry->cornerRows};
}

// Measures where a mask is opaque, on the calling thread and at the file's own size. The outcome
// is kept even when decoding failed; a frame that the sheet lacks gives an area of zero size, not
// nullopt.
std::optional<ImageCache::MaskArea> ImageCache::maskArea(const ImageSource& source) {
  const KeyView key{source.folder, source.file, source.frame, {}};
  if (auto it = masks_.find(key); it != masks_.end()) return it->second;
  std::optional<MaskArea> area;
  ImageStatus status = ImageStatus::ok;
  const Decoded decoded = decode(source.folder, source.file, status);
  SDL_Surface* surface = decoded.surface.get();
  if (surface == nullptr) {
    log::debug("mask not usable (", statusName(status), "): ", source.file);
  } else {
    int fx = 0, fy = 0, fw = surface->w, fh = surface->h;
    if (source.frame != 0) {
      const auto frame = sheets_ != nullptr ? sheets_->frame(source.file, source.frame) : std::nullopt;
      if (frame) {
        fx = std::clamp(static_cast<int>(frame->x), 0, surface->w);
        fy = std::clamp(static_cast<int>(frame->y), 0, surface->h);
        fw = std::clamp(static_cast<int>(frame->width), 0, surface->w - fx);
        fh = std::clamp(static_cast<int>(frame->height), 0, surface->h - fy);
      } else {
        fw = fh = 0;
      }
    }
    // The bounding box of the pixels that are more opaque than not.
    int l = fw, t = fh, r = 0, b = 0;
    for (int y = 0; y < fh; ++y) {
      // Rows are pitch bytes apart, which can be more than the width times 4, so the step is taken
      // in bytes before the cast.
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                          static_cast<ptrdiff_t>(fy + y) * surface->pitch) + fx;
      for (int x = 0; x < fw; ++x) {
        // Alpha sits in the top byte: 127 is passed over, 128 counts.
        if ((row[x] >> 24) < 128) continue;
        l = std::min(l, x);
        r = std::max(r, x + 1);
        t = std::min(t, y);
        b = std::max(b, y + 1);
      }
    }
    // If no pixel counted, r is still 0 and the box is empty. r and b are one past the last pixel,
    // so opaque columns 3 to 7 give l 3, r 8 and width 5.
    const Bounds opaque = r > l && b > t ? Bounds{double(l), double(t), double(r - l), double(b - t)} : Bounds{};
    area = MaskArea{opaque, double(fw), double(fh)};
  }
  masks_.emplace(Key(key), area);
  return area;
}

std::optional<ImageStatus> ImageCache::status(Folder folder, std::string_view file) const {
  auto it = statuses_.find(KeyView{folder, file, 0, {}});
  if (it == statuses_.end()) return std::nullopt;
  return it->second;
}

// file is compared throughout, so it must not point into a key that is dropped here.
void ImageCache::forget(Folder folder, std::string_view file) {
  ++replacements_;
  const auto ofFile = [&](const auto& entry) { return entry.first.folder == folder && entry.first.file == file; };
  std::erase_if(failures_, ofFile);
  std::erase_if(sources_, ofFile);
  std::erase_if(masks_, ofFile);
  entries_.eraseIf([&](const Key& key, const Entry&) { return key.folder == folder && key.file == file; });
}

// Decoded sheets stay in sources_, so their frames can be cut again without reading the file.
void ImageCache::clear() {
  entries_.clear();
  failures_.clear();
}

}  // namespace engine::sdl
