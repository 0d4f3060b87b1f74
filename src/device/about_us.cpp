#include "device/about_us.h"

#include <string>

#include "engine/stage.h"

namespace device {

namespace {

// One language's texts. webSite is only the label: the constructor appends the address, which is
// the same in both languages.
struct Texts {
  const char* title;
  const char* company;
  const char* webSite;
  const char* groupLabel;
  const char* chatLabel;
};

constexpr Texts kEnglish{"Tolvane Center", "Tolvane Network Technology CO.Ltd", "Website: ", "Fan Group:", "Chat Code:"};
constexpr Texts kChinese{"岚栖手柄游戏厅", "北京岚栖网络科技有限公司", "网站: ", "粉丝群:", "聊天码:"};

// The page stands 40 px higher than a centred one would, so that the rights notice at its foot
// stays clear of the footer's shade (its top 168 px), which would dim it.
constexpr double kLift = 40;
constexpr double kTextLeft = 770, kSecondColumn = 1100;
constexpr double kTitleY = 300 - kLift, kCompanyY = 420 - kLift, kWebSiteY = 510 - kLift, kLabelY = 600 - kLift;
constexpr double kRightsY = 920 - kLift;
constexpr double kCodeSize = 200, kCodeTop = 650 - kLift, kLogoSize = 366, kLogoX = 500, kLogoY = 435 - kLift;

}  // namespace

aboutus::aboutus(engine::Group& parent, std::string_view lang) : subDialog(parent) {
  channel = kChannel;
  const Texts& texts = isChinese(lang) ? kChinese : kEnglish;
  const auto leftText = [this](std::string text, double size, double x, double y) {
    auto* line = view->add<engine::Text>(std::move(text), engine::TextStyle{.fontSize = size});
    line->setAnchor(0, 0.5);
    line->setPosition(x, y);
    return line;
  };
  title = leftText(texts.title, 80, kTextLeft, kTitleY);
  company = leftText(texts.company, 60, kTextLeft, kCompanyY);
  webSite = leftText(std::string(texts.webSite) + kWebSite, 60, kTextLeft, kWebSiteY);
  groupLabel = leftText(texts.groupLabel, 50, kTextLeft, kLabelY);
  chatLabel = leftText(texts.chatLabel, 50, kSecondColumn, kLabelY);
  rights = view->add<engine::Text>(kRights, engine::TextStyle{.fontSize = 40, .align = engine::TextAlign::center});
  rights->setPosition(engine::Stage::kWidth / 2, kRightsY);
}

void aboutus::onFocus(std::optional<widgets::Direction> /*direction*/) {
  isOnFocus = true;
  drawImages();
}

void aboutus::lostFocus() {
  isOnFocus = false;
  removeImages();
}

void aboutus::onKeyEvent(const widgets::KeyEvent& event) {
  // An event without a key compares unequal to back, so it needs no test of its own.
  if (isOnFocus && event.value == widgets::Key::back) dealWithBack();
}

void aboutus::drawImages() {
  const auto picture = [this](int frame, double size) {
    return view->add<engine::Image>(engine::ImageSource{engine::Folder::assets, kAboutSheet, frame}, size, size);
  };
  // Assigning to a handle removes the picture it held.
  logo = picture(kLogoFrame, kLogoSize);
  logo->setPosition(kLogoX, kLogoY);
  // Both codes hang from their top left corner at the x of their labels: 200 px wide, they span
  // 770 to 970 and 1100 to 1300.
  groupCode = picture(kGroupCodeFrame, kCodeSize);
  groupCode->setAnchor(0, 0);
  groupCode->setPosition(kTextLeft, kCodeTop);
  chatCode = picture(kChatCodeFrame, kCodeSize);
  chatCode->setAnchor(0, 0);
  chatCode->setPosition(kSecondColumn, kCodeTop);
}

void aboutus::removeImages() {
  logo.reset();
  groupCode.reset();
  chatCode.reset();
}

}  // namespace device
