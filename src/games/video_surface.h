#pragma once
// What the game detail needs from the platform for its preview: video views it can make, place,
// play and pause, and the system alert for a video that cannot play. The shell wires these to
// the engine's video view and alert; tests put fakes in their place.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/geometry.h"

namespace engine {
class Group;
}

namespace games {

// What a video view reports: its phase ("loading", "ready", "playing", "paused", "ended",
// "error") and, with an error, its code and the player's message.
struct VideoNotice {
  std::string phase;
  std::optional<int> errorCode;
  std::string errorMessage;
};

// One video view. Destroying it removes it from the screen and ends its notices.
class VideoSurface {
 public:
  virtual ~VideoSurface() = default;
  // Starts loading the address as a remote stream, paused.
  virtual void load(const std::string& address) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  // Moves the view's centre to this height (off-screen to hide it).
  virtual void setY(double y) = 0;
};

class VideoPlatform {
 public:
  using NoticeHandler = std::function<void(const VideoNotice&)>;
  virtual ~VideoPlatform() = default;
  // A view covering `place` (canvas coordinates of its top-left corner and size) inside parent, reporting
  // through onNotice, never from inside the call that caused the notice.
  virtual std::unique_ptr<VideoSurface> createVideo(engine::Group& parent, const engine::Bounds& place,
                                                    NoticeHandler onNotice) = 0;
  // The system alert with one button "OK".
  virtual void showAlert(const std::string& title, const std::string& message) = 0;
};

}  // namespace games
