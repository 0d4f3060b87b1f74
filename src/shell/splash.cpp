/*
 * Builds the splash from one language-specific sheet and shows login progress by raising icon
 * opacity. The constructor puts every image under one owned group and keeps plain pointers to the
 * icons, which setProgress brightens and litIcons counts. Once removeSelf has dropped the group,
 * the other methods do nothing or return zero.
 */
#include "shell/splash.h"

#include <algorithm>
#include <cmath>

#include "engine/stage.h"
#include "shell/language.h"

namespace shell {

namespace {
// Frames of the splash sheet.
constexpr int kBackground = 1, kLogo = 2, kTitle = 3, kFirstIcon = 4;
constexpr double kIconSpacing = 67, kIconSize = 60;
constexpr double kLogoSize = 454, kTitleW = 514, kTitleH = 384;
constexpr double kArtY = 440, kIconRowY = 820;
}  // namespace

splash::splash(engine::Group& parent, const std::string& language) {
  using engine::Folder;
  using engine::Stage;
  const std::string file = sheetFile("splash", language);
  view_ = parent.add<engine::Group>();
  view_->setName("splash");
  auto* background = view_->add<engine::Image>(engine::ImageSource{Folder::assets, file, kBackground}, Stage::kWidth, Stage::kHeight);
  background->setPosition(Stage::kWidth / 2, Stage::kHeight / 2);
  // Logo and title side by side, centred together.
  const double artWidth = kLogoSize + kTitleW;
  const double left = (Stage::kWidth - artWidth) / 2;
  auto* logo = view_->add<engine::Image>(engine::ImageSource{Folder::assets, file, kLogo}, kLogoSize, kLogoSize);
  logo->setPosition(left + kLogoSize / 2, kArtY);
  auto* title = view_->add<engine::Image>(engine::ImageSource{Folder::assets, file, kTitle}, kTitleW, kTitleH);
  title->setPosition(left + kLogoSize + kTitleW / 2, kArtY);
  // Centres are 67 apart, so 18 icons span 17 gaps and the first sits 569.5 left of the middle.
  const double rowStart = Stage::kWidth / 2 - kIconSpacing * (kIcons - 1) / 2;
  for (int i = 0; i < kIcons; ++i) {
    auto* icon = view_->add<engine::Image>(engine::ImageSource{Folder::assets, file, kFirstIcon + i}, kIconSize, kIconSize);
    icon->setPosition(rowStart + kIconSpacing * i, kIconRowY);
    icon->setAlpha(kDimAlpha);
    icons_[static_cast<size_t>(i)] = icon;
  }
}

void splash::setProgress(double fraction) {
  // NaN would pass through the clamp, and converting it to int is undefined.
  if (view_ == nullptr || std::isnan(fraction)) return;
  const double scaled = std::floor(fraction * kIcons);
  // Clamping before the cast keeps huge or infinite values within int range. A fraction of 0.5
  // gives 9, while 0.02 floors to 0 and still lights one.
  const int lit = static_cast<int>(std::clamp(scaled, 1.0, static_cast<double>(kIcons)));
  for (int i = 0; i < lit; ++i) icons_[static_cast<size_t>(i)]->setAlpha(1);
}

void splash::removeSelf() {
  if (view_ == nullptr) return;
  view_.reset();
  // The group owned the icons, so these pointers would dangle.
  icons_.fill(nullptr);
}

int splash::litIcons() const {
  if (view_ == nullptr) return 0;
  return static_cast<int>(std::count_if(icons_.begin(), icons_.end(), [](const engine::Image* i) { return i->alpha() == 1; }));
}

}  // namespace shell
