/*
 * Shows a video by passing requests to the program's shared player and turning its reports into
 * dispatched events and a picture to draw. served_ records whether the view holds the player, and
 * the playback controls do nothing without it. loads_ changes with each load or stop, so that an
 * error still waiting to be reported can be recognised as outdated.
 */
#include "engine/video_view.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/stage.h"

namespace engine {

namespace {

// Pictures are rendered at the view's size, within reason.
constexpr int kMaxFramePixels = 4096;
// How much of a refused address the log shows.
constexpr size_t kLoggedAddressLength = 200;

// Gives a whole size from 1 to 4096: 320.5 becomes 321, 0 becomes 1 and 5000 becomes 4096.
// Infinities and NaN are caught first because lround has no defined result for them.
int framePixels(double size) {
  if (!std::isfinite(size)) return 1;
  return static_cast<int>(std::clamp(std::lround(size), 1L, static_cast<long>(kMaxFramePixels)));
}

}  // namespace

VideoView::VideoView(Stage& stage, double width, double height)
    : DisplayObject(stage, ObjectKind::video), width_(width), height_(height) {}

VideoView::~VideoView() {
  // The player may still refer to this view as its client, so it has to let go before the view is
  // destroyed.
  if (VideoPlayer* player = stage().videoPlayer(); player != nullptr && served_) player->release(*this);
}

int VideoView::pixelWidth() const { return framePixels(width_); }
int VideoView::pixelHeight() const { return framePixels(height_); }

void VideoView::setSize(double w, double h) {
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  changed();
  if (VideoPlayer* player = stage().videoPlayer(); player != nullptr && served_) player->setFrameSize(*this, pixelWidth(), pixelHeight());
}

void VideoView::load(std::string_view address) {
  // Counting comes first: it outdates an error pending from an earlier load, and an error reported
  // below carries the new number.
  ++loads_;
  address_ = std::string(address);
  showNothing();
  VideoPlayer* player = stage().videoPlayer();
  if (const auto problem = videoAddressProblem(address)) {
    log::debug("video address refused (", *problem, "): ", address.substr(0, kLoggedAddressLength));
    // A refused address also ends the playback that was running before it.
    if (player != nullptr && served_) player->release(*this);
    served_ = false;
    reportLater({VideoPhase::error, VideoError::refusedAddress, "This video address cannot be played."});
    return;
  }
  if (player == nullptr) {
    log::warn("no video player for ", address.substr(0, kLoggedAddressLength));
    reportLater({VideoPhase::error, VideoError::noPlayer, "No video player is available."});
    return;
  }
  served_ = true;
  player->load(*this, {address_, looping_});
  // The size has to follow load(), since the player ignores sizes from a client it is not serving.
  player->setFrameSize(*this, pixelWidth(), pixelHeight());
}

void VideoView::play() {
  // A call made before load() is dropped, not remembered for later.
  if (VideoPlayer* player = stage().videoPlayer(); player != nullptr && served_) player->setPaused(*this, false);
}

void VideoView::pause() {
  if (VideoPlayer* player = stage().videoPlayer(); player != nullptr && served_) player->setPaused(*this, true);
}

void VideoView::stop() {
  ++loads_;  // an error still to be reported belongs to what was stopped
  if (VideoPlayer* player = stage().videoPlayer(); player != nullptr && served_) player->release(*this);
  served_ = false;
  showNothing();
}

void VideoView::showNothing() {
  if (!frame_) return;
  frame_.reset();
  changed();
}

// A playing event becomes a record with just the phase; a refused address adds errorCode 1 and the
// message.
Value VideoView::valueOf(const VideoEvent& event) {
  Value::Record record{{"phase", videoPhaseName(event.phase)}};
  if (event.error) {
    record["errorCode"] = static_cast<int>(*event.error);
    record["errorMessage"] = event.message;
  }
  return record;
}

void VideoView::reportLater(VideoEvent event) {
  std::weak_ptr<const void> alive = lifetime();
  stage().scheduler().defer([this, alive, load = loads_, event = std::move(event)] {
    // The lifetime check must come first, because reading loads_ through a destroyed view would be
    // undefined. A newer load or a stop makes the numbers differ and drops the error.
    if (alive.expired() || load != loads_) return;
    onVideoEvent(event);
  });
}

void VideoView::onVideoEvent(const VideoEvent& event) {
  if (isRemoved()) return;
  // The phase is stored before dispatching, so handlers that read it see the new one.
  phase_ = event.phase;
  dispatchEvent({std::string(kChannel.text()), std::string(videoPhaseName(event.phase)), valueOf(event)});
}

void VideoView::onVideoFrame(std::shared_ptr<const VideoFrame> frame) {
  if (isRemoved() || !frame) return;
  frame_ = std::move(frame);
  changed();
}

void VideoView::onPlayerTaken() {
  // No release is needed here, as the player already serves another client.
  served_ = false;
  showNothing();
}

}  // namespace engine
