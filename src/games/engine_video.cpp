#include "games/engine_video.h"

#include <utility>

#include "engine/stage.h"
#include "engine/system_alert.h"
#include "engine/video_view.h"

namespace games {

namespace {

// One engine video view in the page's tree. Destroying the surface removes the view (freed at
// the end of the step, so this is safe from inside the view's own event) and its listener.
class EngineVideoSurface : public VideoSurface {
 public:
  EngineVideoSurface(engine::Group& parent, const engine::Bounds& place, VideoPlatform::NoticeHandler onNotice)
      : view_(parent.add<engine::VideoView>(place.width, place.height)) {
    view_->setName("video");
    // The view's position is its centre, in the page's canvas coordinates.
    view_->setPosition(place.x + place.width / 2, place.y + place.height / 2);
    events_ = view_->addEventListener(engine::VideoView::kChannel, [onNotice = std::move(onNotice)](const engine::ComponentEvent& e) {
      VideoNotice notice{e.evtType, std::nullopt, ""};
      if (e.value["errorCode"].isNumber()) notice.errorCode = e.value["errorCode"].asInt(0);
      notice.errorMessage = e.value["errorMessage"].toText();
      onNotice(notice);
    });
  }
  ~EngineVideoSurface() override {
    events_ = {};
    view_->stop();
    view_.reset();
  }
  void load(const std::string& address) override { view_->load(address); }
  void play() override { view_->play(); }
  void pause() override { view_->pause(); }
  void setY(double y) override { view_->setY(y); }

 private:
  engine::Owned<engine::VideoView> view_;
  engine::Subscription events_;
};

}  // namespace

std::unique_ptr<VideoSurface> EngineVideoPlatform::createVideo(engine::Group& parent, const engine::Bounds& place,
                                                               NoticeHandler onNotice) {
  return std::make_unique<EngineVideoSurface>(parent, place, std::move(onNotice));
}

void EngineVideoPlatform::showAlert(const std::string& title, const std::string& message) { stage_.alert().show(title, message); }

}  // namespace games
