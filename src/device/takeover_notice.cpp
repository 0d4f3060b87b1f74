/*
 * Picks the guide's texts by language, hands heading, button caption and the "enter" event to the
 * base notice, and adds the body text itself.
 */
#include "device/takeover_notice.h"

#include "engine/stage.h"

namespace device {

namespace {

struct Texts {
  const char* heading;
  const char* body;
  const char* button;
};

constexpr Texts kEnglish{
    "Take-over Mode GUIDE",
    "\"Take-over Mode\"helps you device to connect and control unregonizable gamepads. Unplug and replug one gamepad "
    "will not enter this mode automaticlly.",
    "Continue >>>"};
constexpr Texts kChinese{"温馨小提示",
                         "\"强制接管模式\"可以帮助本机接管未识别的手柄。已经被强制接管的手柄，在重新插拔后不会进入被接管模式。",
                         "继  续 >>>"};

// Returns a reference to a constant, so the pointers taken from it stay valid after the call.
const Texts& textsFor(std::string_view lang) { return isChinese(lang) ? kChinese : kEnglish; }

}  // namespace

takeoverNotice::takeoverNotice(engine::Group& parent, std::string_view lang)
    : guideNotice(parent, kChannel, textsFor(lang).heading, textsFor(lang).button, events::enter) {
  body = view->add<engine::Text>(textsFor(lang).body, engine::TextStyle{.fontSize = 36, .wrapWidth = kBodyWidth,
                                                                         .align = engine::TextAlign::center});
  body->setName("body");
  // Text is anchored at its centre by default, so the body grows equally up and down from y 500 as
  // it wraps to more lines.
  body->setPosition(engine::Stage::kWidth / 2, kBodyY);
}

}  // namespace device
