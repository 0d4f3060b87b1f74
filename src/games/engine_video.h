#pragma once
// The game detail's video platform on the engine: its views are engine video views (drawn above
// all other content, fed by the program's one player) and its alert is the stage's system alert.
#include "games/video_surface.h"

namespace engine {
class Stage;
}

namespace games {

class EngineVideoPlatform : public VideoPlatform {
 public:
  explicit EngineVideoPlatform(engine::Stage& stage) : stage_(stage) {}

  std::unique_ptr<VideoSurface> createVideo(engine::Group& parent, const engine::Bounds& place, NoticeHandler onNotice) override;
  void showAlert(const std::string& title, const std::string& message) override;

 private:
  engine::Stage& stage_;
};

}  // namespace games
