#pragma once
// A placeholder page of the main screen for a page whose screen is not built yet: it shows the
// page's title and hands the focus on over its edges, so navigation across the pages works.
#include <string>

#include "widgets/page.h"

namespace pages {

class StandInPage : public widgets::Page {
 public:
  StandInPage(engine::Group& parent, const std::string& title);
  void onFocus(std::optional<widgets::Direction> direction = std::nullopt) override;
  void lostFocus() override;
  // Left, right and up leave the page over that edge; down leads nowhere.
  void onKeyEvent(const widgets::KeyEvent& event) override;
  void dealWithBack() override { report(widgets::events::back, channel.text()); }

 private:
  engine::Rect* frame_ = nullptr;
};

}  // namespace pages
