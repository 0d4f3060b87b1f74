/*
 * Fills the frame of guideNotice with three centred lines, the middle one put together from three
 * separate texts. The base class receives the channel, heading, button text and button event; this
 * constructor adds the rest and the class handles no events itself. The middle line is measured
 * after its texts exist, so its position follows from the chosen language.
 */
#include "device/assistant_notice.h"

#include "engine/stage.h"

namespace device {

namespace {

// before, name and after form one sentence, split so that the name can have its own size and
// colour.
struct Texts {
  const char* heading;
  const char* line1;
  const char* before;
  const char* name;
  const char* after;
  const char* line4;
  const char* button;
};

constexpr Texts kEnglish{"GamePad Assistant GUIDE",
                         "To active GamePad Assistant Controller,",
                         "you need to active ",
                         "GamePad Assistant Controller",
                         " input method,",
                         "and set it as your default input method.",
                         "To Settings >>>"};
constexpr Texts kChinese{"温馨小提示",
                         "某些游戏需要将手柄程序模拟成输入法并开启以后才能正常玩。",
                         "请在随后的系统输入法设置中激活“",
                         "手柄助手控制器",
                         "”输入法，",
                         "并设为“默认”。",
                         "进入设置界面 >>>"};

// A free function, since the base class initialiser needs the texts before the constructor's body
// can run.
const Texts& textsFor(std::string_view lang) { return isChinese(lang) ? kChinese : kEnglish; }

constexpr engine::Color kHighlight{1, 0.2f, 0.2f, 1};

}  // namespace

assistantNotice::assistantNotice(engine::Group& parent, std::string_view lang)
    : guideNotice(parent, kChannel, textsFor(lang).heading, textsFor(lang).button, events::goToSetting) {
  using engine::Stage;
  using engine::TextAlign;
  using engine::TextStyle;
  const Texts& texts = textsFor(lang);
  const auto centred = [this](const char* text, double y) {
    auto* line = view->add<engine::Text>(text, TextStyle{.fontSize = 32, .align = TextAlign::center});
    line->setPosition(Stage::kWidth / 2, y);
    return line;
  };
  line1 = centred(texts.line1, kLine1Y);
  line4 = centred(texts.line4, kLine4Y);

  // The middle line: three texts one after the other, 5 px apart, the whole line centred.
  middleBefore = view->add<engine::Text>(texts.before, TextStyle{.fontSize = 32});
  middleName = view->add<engine::Text>(texts.name, TextStyle{.fontSize = 36, .color = kHighlight});
  middleAfter = view->add<engine::Text>(texts.after, TextStyle{.fontSize = 32});
  const double w1 = middleBefore->width(), w2 = middleName->width(), w3 = middleAfter->width();
  // Half the full width is taken off the centre. With widths 300, 400 and 200 the line is 910 px
  // long and starts 455 px left of the centre; the pieces then begin at 0, 305 and 710 px from
  // that start.
  const double start = Stage::kWidth / 2 - (w1 + w2 + w3 + 2 * kGap) / 2;
  double x = start;
  for (engine::Text* piece : {middleBefore, middleName, middleAfter}) {
    // With the left edge as anchor, x can advance by whole widths, and the half height puts the
    // texts of size 32 and 36 on one middle line.
    piece->setAnchor(0, 0.5);
    piece->setPosition(x, kMiddleY);
    x += piece->width() + kGap;
  }
}

}  // namespace device
