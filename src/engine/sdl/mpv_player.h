#pragma once
// The program's video player, with libmpv: one player for the program's whole life, started at
// the first load. Decoding, network and rendering never run on the UI thread: a control thread
// of its own issues libmpv's commands in order and turns its events into the engine's, and a
// render thread renders each new picture with libmpv's software renderer into memory at the
// size the view shows it. The UI thread only posts requests and, in pump(), takes the events
// and the newest picture (the renderer uploads it into a streaming texture).
//
// libmpv is locked down before it starts: no configuration files, no scripts, no web-video
// helper, no key bindings, no on-screen controller, no side files next to a video, no
// references or playlists followed; addresses reach it as one argument of a command, never
// inside a command text, and only addresses that videoAddressProblem lets through.
#include <cstdint>
#include <memory>

#include "engine/video.h"

namespace engine::sdl {

struct MpvPlayerOptions {
  bool audio = true;  // off: no sound is decoded or played (headless runs and tests)
};

class MpvPlayer final : public VideoPlayer {
 public:
  explicit MpvPlayer(MpvPlayerOptions options = {});
  ~MpvPlayer() override;
  MpvPlayer(const MpvPlayer&) = delete;
  MpvPlayer& operator=(const MpvPlayer&) = delete;

  void load(Client& client, const Load& load) override;
  void setPaused(Client& client, bool paused) override;
  void setFrameSize(Client& client, int width, int height) override;
  void release(Client& client) override;
  void pump() override;

  // Whether libmpv was started (at the first load; it then stays until the player goes).
  bool isStarted() const { return core_ != nullptr; }

 private:
  struct Core;
  Core& core();

  MpvPlayerOptions options_;
  std::unique_ptr<Core> core_;
  Client* client_ = nullptr;
  uint64_t generation_ = 0;  // of the load the client was served last; events of others are stale
};

}  // namespace engine::sdl
