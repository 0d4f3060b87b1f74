#pragma once
// The splash screen shown while the host logs in: background, logo and title, and a row of
// 18 progress icons that light up as the login progress rises.
#include <array>
#include <string>

#include "engine/display.h"

namespace shell {

class splash {
 public:
  static constexpr int kIcons = 18;
  static constexpr double kDimAlpha = 0.2;

  // Makes and shows the splash in the language, on top of parent.
  splash(engine::Group& parent, const std::string& language);
  splash(const splash&) = delete;
  splash& operator=(const splash&) = delete;

  // Lights icons 1..n, n = floor(fraction x 18) clamped to 1..18; icons never dim again.
  void setProgress(double fraction);
  // Removes all its images.
  void removeSelf();
  // Number of icons lit.
  int litIcons() const;

 private:
  engine::Owned<engine::Group> view_;
  std::array<engine::Image*, kIcons> icons_{};
};

}  // namespace shell
