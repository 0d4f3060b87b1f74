#include "games/no_space_warning.h"

#include "engine/log.h"
#include "engine/stage.h"
#include "engine/utf8.h"
#include "widgets/static_button.h"

namespace games {

namespace {

constexpr engine::Color kButtonColor{0.980f, 0.211f, 0.211f, 1};
constexpr size_t kMaxDigits = 10, kMaxUnit = 8;
constexpr double kBodyMargin = 40;  // between the body's lines and the box's outline, on each side

// The pieces are joined as they stand, so the blanks around the amount and the reason belong to
// the strings.
const noSpaceWarning::Texts kEnglish{
    .title = "NOT ENOUGH SPACE !",
    .bodyPrefix = "",
    .bodySuffix = " more space required for ",
    .download = "downloading.",
    .unzip = "unzipping.",
    .noAmount = "More space required for ",
    .button = "Got it.",
};
const noSpaceWarning::Texts kChinese{
    .title = "存储空间不足！",
    .bodyPrefix = "请释放",
    .bodySuffix = "空间供",
    .download = "下载。",
    .unzip = "解压。",
    .noAmount = "请释放空间供",
    .button = "确 定",
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The blanks a host may put between the digits' groups or before the unit: the space, the
// no-break space and the narrow no-break space.
size_t blankAt(std::string_view text, size_t at) {
  for (std::string_view blank : {std::string_view(" "), std::string_view("\xC2\xA0"), std::string_view("\xE2\x80\xAF")}) {
    if (text.substr(at, blank.size()) == blank) return blank.size();
  }
  return 0;
}

// The length of a separator between digits at `at` (a comma, a point, an apostrophe or a blank
// followed by a digit), or 0.
size_t separatorAt(std::string_view text, size_t at) {
  size_t length = blankAt(text, at);
  if (length == 0 && at < text.size() && (text[at] == ',' || text[at] == '.' || text[at] == '\'')) length = 1;
  if (length == 0 || at + length >= text.size() || !isDigit(text[at + length])) return 0;
  return length;
}

// The length of one letter of a unit at `at`: an ASCII letter or a character beyond ASCII that
// is neither a control nor a blank ("兆"); 0 for anything else.
size_t unitLetterAt(std::string_view text, size_t at) {
  if (isAsciiLetter(text[at])) return 1;
  if (static_cast<unsigned char>(text[at]) < 0x80 || blankAt(text, at) > 0) return 0;
  const size_t length = engine::utf8SequenceLength(text, at);
  const bool c1Control = length == 2 && static_cast<unsigned char>(text[at]) == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
  const bool separator = text.substr(at, length) == "\xE2\x80\xA8" || text.substr(at, length) == "\xE2\x80\xA9";
  return c1Control || separator ? 0 : length;
}

}  // namespace

// Any language other than "CHN" gets English.
const noSpaceWarning::Texts& noSpaceWarning::textsFor(std::string_view lang) { return lang == "CHN" ? kChinese : kEnglish; }

noSpaceWarning::noSpaceWarning(engine::Group& parent, std::string_view lang) : popUpWindow(parent), langString(textsFor(lang)) {
  channel = kChannel;
  tag = "noSpaceWarning";
  outerView->setName("noSpaceWarning");
  engine::Group& work = *view;

  addShade(work, kShade);

  auto* box = work.add<engine::Rect>(kBoxW, kBoxH, kBoxRadius);
  box->setName("box");
  box->setFill({0, 0, 0, 1});
  box->setStroke({1, 1, 1, 1}, kBoxOutline);
  box->setAlpha(kBoxAlpha);
  box->setPosition(kCentreX, kBoxY);

  const engine::TextStyle style{.fontSize = kTextSize, .align = engine::TextAlign::center};
  title = work.add<engine::Text>(langString.title, style);
  title->setName("title");
  title->setPosition(kCentreX, kTitleY);
  // The body wraps inside the box: an amount worded at length takes a second line.
  body = work.add<engine::Text>("", engine::TextStyle{.fontSize = kTextSize, .wrapWidth = kBoxW - 2 * kBodyMargin,
                                                      .align = engine::TextAlign::center});
  body->setName("body");
  body->setAnchor(0.5, 0);
  body->setPosition(kCentreX, kBodyTop);

  // The button never shows the focus look: it is the only thing to press.
  confirm_ = std::make_unique<widgets::staticButton>(work, kButtonCellsW, kButtonCellsH, kButtonColor);
  confirm = confirm_.get();
  confirm->view->setPosition(kCentreX, kButtonY);
  confirm->setCaption(langString.button);
  confirm->caption->setY(0);
  buttonTouch_ = confirm->view->setTouchListener([this](const engine::TouchEvent& event) {
    if (event.phase == engine::TouchPhase::began) view->stage().setTouchFocus(confirm->view, event.id);
    if (event.phase == engine::TouchPhase::ended || event.phase == engine::TouchPhase::cancelled) {
      view->stage().setTouchFocus(nullptr, event.id);
      if (event.phase == engine::TouchPhase::ended) clickButton();
    }
    return true;
  });

  setLoadingMode(false);
}

noSpaceWarning::~noSpaceWarning() = default;

// A figure as the host words it, shown unchanged: up to ten digits, grouped and with a fraction as
// the host likes ("1,234.5", "1.234,5", "1 234"), maybe one blank, then a unit of up to eight
// letters ("MB", "GiB", "兆"). Nothing signed, nothing on a line of its own, no stray signs.
bool noSpaceWarning::isSpaceFigure(std::string_view amount) {
  if (amount.empty() || !isDigit(amount.front())) return false;
  size_t at = 0, digits = 0;
  while (at < amount.size()) {
    if (isDigit(amount[at])) {
      ++digits;
      ++at;
    } else if (const size_t separator = separatorAt(amount, at)) {
      at += separator;
    } else {
      break;
    }
  }
  if (digits > kMaxDigits) return false;
  at += blankAt(amount, at);
  size_t letters = 0;
  while (at < amount.size()) {
    const size_t letter = unitLetterAt(amount, at);
    if (letter == 0 || ++letters > kMaxUnit) return false;
    at += letter;
  }
  return true;
}

void noSpaceWarning::setInfo(const std::string& amount, std::string_view mode) {
  // The mode must match exactly. Any other value clears the body, so that no earlier message
  // remains.
  const char* reason = mode == "download" ? langString.download : mode == "unzip" ? langString.unzip : nullptr;
  if (reason == nullptr) {
    body->setText("");
    return;
  }
  if (isSpaceFigure(amount)) {
    // In English, "1.1GB" with "download" reads "1.1GB more space required for downloading."
    body->setText(std::string(langString.bodyPrefix) + amount + langString.bodySuffix + reason);
  } else {
    // The cut at 64 characters keeps a long amount from filling the log.
    engine::log::debug("no-space warning: amount left out, not a figure of space: ", amount.substr(0, 64));
    body->setText(std::string(langString.noAmount) + reason);
  }
}

void noSpaceWarning::onKeyEvent(const widgets::KeyEvent& event) {
  if (!isOnFocus) return;
  // An event without a value equals neither key, so it needs no check of its own.
  if (event.value == widgets::Key::enter || event.value == widgets::Key::back) dealWithBack();
}

void noSpaceWarning::dealWithBack() { report(widgets::events::back, std::string()); }

}  // namespace games
