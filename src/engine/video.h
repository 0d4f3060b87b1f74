#pragma once
// The video player behind the engine's video view (engine/video_view.h): what a playback
// reports, the pictures it renders and the one player the program keeps. The backend
// (engine/sdl/mpv_player.h) decodes and renders on threads of its own and hands events and
// pictures to the UI thread between steps, in pump(); tests put a fake player in its place.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a playback reports, in the order a playback goes through them: loading once the player
// takes the address up, ready when the first picture can be shown (the view is paused then),
// playing and paused as the player starts and stops, ended at the end of a video that does not
// loop, error when it cannot play.
enum class VideoPhase { loading, ready, playing, paused, ended, error };
std::string_view videoPhaseName(VideoPhase phase);

// Why a video cannot play.
enum class VideoError {
  refusedAddress = 1,  // not a well-formed http, https or file address: it never reached the player
  noPlayer = 2,        // the program has no video player, or it could not start
  loadingFailed = 3,   // the address could not be opened (no such file, no answer from the server)
  unsupported = 4,     // what came is not a video the player can decode
  playbackFailed = 5,  // anything else the player reports
};

struct VideoEvent {
  VideoPhase phase = VideoPhase::loading;
  std::optional<VideoError> error;  // set with the phase error
  std::string message;              // the error's text, as the user reads it
  friend bool operator==(const VideoEvent&, const VideoEvent&) = default;
};

// One rendered picture: width * height pixels, row by row without gaps, each 0x00RRGGBB. The
// first pixel lies on a 64-byte boundary, which renderers that write with SIMD need to be fast.
class VideoFrame {
 public:
  VideoFrame() = default;
  VideoFrame(int width, int height) { resize(width, height); }
  // Moved, never copied: the offset belongs to the memory.
  VideoFrame(VideoFrame&&) noexcept = default;
  VideoFrame& operator=(VideoFrame&&) noexcept = default;
  VideoFrame(const VideoFrame&) = delete;
  VideoFrame& operator=(const VideoFrame&) = delete;
  // Makes room for width * height pixels (keeping the memory when it is large enough).
  void resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t* pixels() { return storage_.data() + offset_; }
  const uint32_t* pixels() const { return storage_.data() + offset_; }
  uint32_t at(int x, int y) const { return pixels()[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]; }
  // Every pixel in one colour.
  void fill(uint32_t rgb);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> storage_;
  size_t offset_ = 0;  // pixels before the first, up to the boundary
};

// Why an address may not reach the player, or none when it may. Only http and https addresses
// with a host and file addresses with an absolute path are played; an address with a control
// character or a blank, or longer than 8 KiB, is refused whatever its scheme.
std::optional<std::string> videoAddressProblem(std::string_view address);

// The one player of the program. It plays for one client at a time (a video view): a load from
// another client takes the player over, and the former client is told and hears nothing more.
// Every call is made on the UI thread, and the client hears back only from pump().
class VideoPlayer {
 public:
  class Client {
   public:
    virtual void onVideoEvent(const VideoEvent& event) = 0;
    // The newest picture of the playback, rendered at the size the client asked for.
    virtual void onVideoFrame(std::shared_ptr<const VideoFrame> frame) = 0;
    // Another client took the player over.
    virtual void onPlayerTaken() = 0;

   protected:
    ~Client() = default;
  };

  struct Load {
    std::string address;  // checked by videoAddressProblem already
    bool loop = false;    // play the video again from its start at its end
  };

  virtual ~VideoPlayer() = default;
  // Serves client from now on and starts loading the address, paused.
  virtual void load(Client& client, const Load& load) = 0;
  // Starts or stops the playback; ignored unless client is the one served.
  virtual void setPaused(Client& client, bool paused) = 0;
  // The size in pixels the client shows pictures at; ignored unless client is the one served.
  virtual void setFrameSize(Client& client, int width, int height) = 0;
  // Stops the playback if client is the one served; nothing more reaches it either way.
  virtual void release(Client& client) = 0;
  // Hands what the playback did since the last call (events, the newest picture) to the client,
  // on the UI thread, between steps of the clock.
  virtual void pump() = 0;
};

}  // namespace engine
