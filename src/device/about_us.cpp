/*
 * Lays out the lasting texts of the about screen in the constructor and ties its pictures to the
 * focus. onFocus calls drawImages and lostFocus calls removeImages, so the handles are filled only
 * between the two calls. The texts are raw pointers to children of the view, while the pictures
 * are held in owning handles that can be emptied.
 */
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

constexpr double kTextLeft = 770, kSecondColumn = 1100;
constexpr double kCodeSize = 200, kCodeTop = 650, kLogoSize = 366, kLogoX = 500, kLogoY = 435;

}  // namespace

aboutus::aboutus(engine::Group& parent, std::string_view lang) : subDialog(parent) {
  channel = kChannel;
  const Texts& texts = isChinese(lang) ? kChinese : kEnglish;
  // The anchor is the left edge at half height, so x is where the text begins and y is its middle
  // line; lines of size 80, 60 and 50 therefore share one left edge.
  const auto leftText = [this](std::string text, double size, double x, double y) {
    auto* line = view->add<engine::Text>(std::move(text), engine::TextStyle{.fontSize = size});
    line->setAnchor(0, 0.5);
    line->setPosition(x, y);
    return line;
  };
  title = leftText(texts.title, 80, kTextLeft, 300);
  company = leftText(texts.company, 60, kTextLeft, 420);
  webSite = leftText(std::string(texts.webSite) + kWebSite, 60, kTextLeft, 510);
  groupLabel = leftText(texts.groupLabel, 50, kTextLeft, 600);
  chatLabel = leftText(texts.chatLabel, 50, kSecondColumn, 600);
  rights = view->add<engine::Text>(kRights, engine::TextStyle{.fontSize = 40, .align = engine::TextAlign::center});
  rights->setPosition(engine::Stage::kWidth / 2, 940);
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
