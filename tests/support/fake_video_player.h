#pragma once
// A video player for logic tests: it records what the views ask for, and the test says what
// the playback does (events, pictures), which reaches the view served at the next pump(), as
// the real player's do. Like the real one it serves one view at a time, and what a test emits
// for one load never reaches a later load or another view.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/video.h"

namespace testing_support {

class FakeVideoPlayer : public engine::VideoPlayer {
 public:
  void load(Client& client, const Load& load) override {
    if (client_ != nullptr && client_ != &client) client_->onPlayerTaken();
    client_ = &client;
    ++generation_;
    loads.push_back(load);
    paused = true;
  }
  void setPaused(Client& client, bool pause) override {
    if (&client != client_) return;
    paused = pause;
    pauseRequests.push_back(pause);
  }
  void setFrameSize(Client& client, int width, int height) override {
    if (&client != client_) return;
    frameWidth = width;
    frameHeight = height;
  }
  void release(Client& client) override {
    if (&client != client_) return;
    client_ = nullptr;
    ++releases;
  }
  void pump() override {
    auto due = std::move(queued_);
    queued_.clear();
    for (auto& [generation, item] : due) {
      if (client_ == nullptr || generation != generation_) continue;
      if (item.frame) {
        client_->onVideoFrame(std::move(item.frame));
      } else {
        client_->onVideoEvent(item.event);
      }
    }
  }

  // What the playback of the current load does; it reaches the view at the next pump().
  void emit(engine::VideoEvent event) { queued_.push_back({generation_, {std::move(event), nullptr}}); }
  void emit(engine::VideoPhase phase) { emit(engine::VideoEvent{phase, std::nullopt, {}}); }
  void emitError(engine::VideoError error, std::string message) { emit({engine::VideoPhase::error, error, std::move(message)}); }
  // A picture of the frame size asked for, in one colour (0xRRGGBB).
  void emitFrame(uint32_t rgb) {
    auto frame = std::make_shared<engine::VideoFrame>(frameWidth, frameHeight);
    frame->fill(rgb);
    queued_.push_back({generation_, {{}, std::move(frame)}});
  }

  // Whether a view is served now.
  bool isServing() const { return client_ != nullptr; }

  std::vector<Load> loads;
  std::vector<bool> pauseRequests;
  bool paused = true;
  int frameWidth = 0, frameHeight = 0;
  int releases = 0;

 private:
  struct Item {
    engine::VideoEvent event;
    std::shared_ptr<const engine::VideoFrame> frame;
  };
  Client* client_ = nullptr;
  uint64_t generation_ = 0;
  std::vector<std::pair<uint64_t, Item>> queued_;
};

}  // namespace testing_support
