/*
 * Stacks four headings with their paragraphs at fixed heights when it is built, then only waits
 * for the back key. Nothing is laid out again later, so the language is settled by the
 * constructor. Focus handling is left to the base class.
 */
#include "device/advanced_notice.h"

#include "engine/stage.h"

namespace device {

namespace {

struct Section {
  const char* heading;
  const char* body;
};
using Sections = std::array<Section, 4>;

constexpr Sections kEnglish{{
    {"1. Search Gamepads", "Try this option if your gamepad cannot be recongized directly by the system."},
    {"2. Auto Setting", "Reset to default settings."},
    {"3. MouseEvent & TouchEvent Emulators",
     "Emulate mouse events or touch events with your gamepad. ROOT is required!"},
    {"4. Scan WiFi, USB and Bluetooth Devices", "Enable or Disable searching such type of device."},
}};
constexpr Sections kChinese{{
    {"1. 查找手柄", "USB和WiFi等大多数手柄是可以直接连接的，这个功能是解决那些比较二的蓝牙手柄！"},
    {"2. 自动设置", "你要是不会用手柄就赶紧点一下！点一下你的手柄就完美游戏了！记得设置“输入法”！"},
    {"3. 支持鼠标功能、支持触屏功能", "就是Root一下你的电视盒子就可以模仿鼠标和触屏在电视上操作了！很高上大的功能！"},
    {"4. WiFi设备搜索、USB设备搜索、蓝牙设备搜索", "说白了，看看你的手柄类型，点了之后想要在游戏厅开关你的设备就随你了！"},
}};

}  // namespace

advancedNotice::advancedNotice(engine::Group& parent, std::string_view lang) : subDialog(parent) {
  channel = kChannel;
  const Sections& sections = isChinese(lang) ? kChinese : kEnglish;
  const double wrap = engine::Stage::kWidth - 2 * kLeft;
  // The section table and the two member arrays all hold four entries; a further section needs all
  // three to grow.
  for (size_t i = 0; i < sections.size(); ++i) {
    // Headings stand at y = 300, 450, 600 and 750 and bodies 50 px lower, at 350, 500, 650 and
    // 800. Wrapped height is not measured, so a body has 100 px before the next heading begins.
    const double y = kFirstY + kSectionGap * static_cast<double>(i);
    headings[i] = view->add<engine::Text>(sections[i].heading, engine::TextStyle{.fontSize = 36, .wrapWidth = wrap});
    headings[i]->setAnchor(0, 0);
    headings[i]->setPosition(kLeft, y);
    bodies[i] = view->add<engine::Text>(sections[i].body, engine::TextStyle{.fontSize = 24, .wrapWidth = wrap});
    bodies[i]->setAnchor(0, 0);
    bodies[i]->setPosition(kLeft, y + kBodyGap);
  }
}

void advancedNotice::onKeyEvent(const widgets::KeyEvent& event) {
  if (isOnFocus && event.value == widgets::Key::back) dealWithBack();
}

}  // namespace device
