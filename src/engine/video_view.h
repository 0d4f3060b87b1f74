#pragma once
// A video view: a display object of a given size that shows what the program's video player
// plays. It takes its place, visibility, opacity and clip from the tree like any object, but is
// drawn above all other content (and below the system alert), as a platform's video surface
// is: the objects in front of it in the tree do not cover it.
//
// It reports on the channel "video", with the phase's name as the event type and the value
// {phase, errorCode, errorMessage} (the last two with errors only). Events arrive on the UI
// thread between steps, never from inside the call that caused them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display.h"
#include "engine/video.h"

namespace engine {

class VideoView : public DisplayObject, private VideoPlayer::Client {
 public:
  static constexpr EventName kChannel{"video"};
  // The event types, one per phase (videoPhaseName).
  static constexpr EventName kLoading{"loading"}, kReady{"ready"}, kPlaying{"playing"}, kPaused{"paused"}, kEnded{"ended"},
      kError{"error"};

  VideoView(Stage& stage, double width, double height);
  ~VideoView() override;

  double width() const override { return width_; }
  double height() const override { return height_; }
  void setSize(double w, double h);
  // Whether a video plays again from its start when it ends (off: it stops on its last picture).
  // Applies from the next load.
  void setLooping(bool loop) { looping_ = loop; }

  // Loads the address, paused: "loading", then "ready" once it can play, or "error". Only http,
  // https and file addresses reach the player; any other is refused (logged, and reported as an
  // "error" with VideoError::refusedAddress). The view shows nothing until the first picture.
  void load(std::string_view address);
  // Starts or stops the playback of the loaded video; nothing before a load.
  void play();
  void pause();
  // Stops the playback and gives the player up; the view shows nothing until the next load.
  void stop();

  // The address last loaded, and the phase last reported (none before the first event).
  const std::string& address() const { return address_; }
  std::optional<VideoPhase> phase() const { return phase_; }
  // Whether the player plays for this view now.
  bool hasPlayer() const { return served_; }
  // The newest picture, none before the first of a load; the renderer draws it.
  const std::shared_ptr<const VideoFrame>& frame() const { return frame_; }

  // The value a video event carries.
  static Value valueOf(const VideoEvent& event);

 private:
  void onVideoEvent(const VideoEvent& event) override;
  void onVideoFrame(std::shared_ptr<const VideoFrame> frame) override;
  void onPlayerTaken() override;
  // Reports an event of this load at the end of the step, unless another load came first.
  void reportLater(VideoEvent event);
  void showNothing();
  int pixelWidth() const;
  int pixelHeight() const;

  double width_, height_;
  bool looping_ = false;
  bool served_ = false;
  std::string address_;
  uint64_t loads_ = 0;
  std::optional<VideoPhase> phase_;
  std::shared_ptr<const VideoFrame> frame_;
};

}  // namespace engine
