#pragma once
// A video platform for the game detail's tests: it records what the page does to its views and
// alerts, and lets the test deliver a view's notices.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "games/video_surface.h"

namespace testing_support {

class FakeVideoPlatform : public games::VideoPlatform {
 public:
  struct State {
    std::vector<std::string> calls;  // "load <address>", "play", "pause", "y <value>"
    double y = 0;
    bool alive = true;
    NoticeHandler onNotice;
    engine::Bounds place;
  };
  class Surface : public games::VideoSurface {
   public:
    explicit Surface(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~Surface() override { state_->alive = false; }
    void load(const std::string& address) override { state_->calls.push_back("load " + address); }
    void play() override { state_->calls.push_back("play"); }
    void pause() override { state_->calls.push_back("pause"); }
    void setY(double y) override {
      state_->y = y;
      state_->calls.push_back("y " + std::to_string(static_cast<int>(y)));
    }

   private:
    std::shared_ptr<State> state_;
  };

  std::unique_ptr<games::VideoSurface> createVideo(engine::Group&, const engine::Bounds& place, NoticeHandler onNotice) override {
    auto state = std::make_shared<State>();
    state->onNotice = std::move(onNotice);
    state->place = place;
    state->y = place.y + place.height / 2;  // a new view stands where it is placed, as the engine's do
    views.push_back(state);
    return std::make_unique<Surface>(state);
  }
  void showAlert(const std::string& title, const std::string& message) override { alerts.emplace_back(title, message); }

  // The newest view made, if any.
  State* last() const { return views.empty() ? nullptr : views.back().get(); }
  // Delivers a notice to the newest view while it lives.
  void notify(games::VideoNotice notice) const {
    if (State* view = last(); view != nullptr && view->alive) view->onNotice(notice);
  }

  std::vector<std::shared_ptr<State>> views;
  std::vector<std::pair<std::string, std::string>> alerts;
};

}  // namespace testing_support
