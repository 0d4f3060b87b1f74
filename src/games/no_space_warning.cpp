/*
 * Shows a boxed message saying that space is short for a download or for unzipping, with one
 * button to dismiss it. The constructor picks the language and leaves the body empty; setInfo then
 * composes the sentence from an amount and a mode. The amount appears only if isSpaceFigure
 * accepts its form, otherwise a sentence without a figure is used. Enter and back both report
 * "back", and a touch released on the button calls clickButton.
 */
#include "games/no_space_warning.h"

#include "engine/log.h"
#include "engine/stage.h"
#include "widgets/static_button.h"

namespace games {

namespace {

constexpr engine::Color kButtonColor{0.980f, 0.211f, 0.211f, 1};
// Together with one separator and one blank, these limits keep an accepted amount to 15
// characters.
constexpr size_t kMaxDigits = 7, kMaxDecimals = 3, kMaxUnit = 3;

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

// Plain ASCII ranges do not depend on the locale, and the bytes of multibyte characters fail both
// tests.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Counts the characters from `at` on that pass the test, moving `at` past them.
template <class Test>
size_t run(std::string_view text, size_t& at, Test test) {
  const size_t start = at;
  while (at < text.size() && test(text[at])) ++at;
  // Zero means that the first character failed the test, or that the text had ended, and `at` has
  // not moved.
  return at - start;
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
  body = work.add<engine::Text>("", style);
  body->setName("body");
  body->setPosition(kCentreX, kBodyY);

  // The button never shows the focus look: it is the only thing to press.
  confirm_ = std::make_unique<widgets::staticButton>(work, kButtonCellsW, kButtonCellsH, kButtonColor);
  confirm = confirm_.get();
  confirm->view->setPosition(kCentreX, kButtonY);
  confirm->setCaption(langString.button);
  confirm->caption->setY(0);
  buttonTouch_ = confirm->view->setTouchListener([this](const engine::TouchEvent& event) {
    if (event.phase == engine::TouchPhase::began) view->stage().setTouchFocus(confirm->view, event.id);
    if (event.phase == engine::TouchPhase::ended || event.phase == engine::TouchPhase::cancelled) {
      // Released for a cancelled touch as well, or the stage would keep sending that touch to this
      // button.
      view->stage().setTouchFocus(nullptr, event.id);
      if (event.phase == engine::TouchPhase::ended) clickButton();
    }
    return true;
  });

  setLoadingMode(false);
}

noSpaceWarning::~noSpaceWarning() = default;

// A plain figure: up to seven digits, maybe a fraction of up to three, maybe one blank, then a
// unit of up to three letters ("1.1GB", "500 MB", "2 GiB"). Nothing signed, nothing else.
bool noSpaceWarning::isSpaceFigure(std::string_view amount) {
  // `at` moves through the text once. For "1.1GB" it passes one digit, the point, one decimal and
  // two letters, and ends at 5, the length.
  size_t at = 0;
  const size_t digits = run(amount, at, isDigit);
  // An empty amount stops here, having no digits.
  if (digits == 0 || digits > kMaxDigits) return false;
  if (at < amount.size() && (amount[at] == '.' || amount[at] == ',')) {
    ++at;
    const size_t decimals = run(amount, at, isDigit);
    // A separator needs digits after it, so "1." fails, and so does "1.2345" with its four
    // decimals.
    if (decimals == 0 || decimals > kMaxDecimals) return false;
  }
  if (at < amount.size() && amount[at] == ' ') ++at;
  if (run(amount, at, isLetter) > kMaxUnit) return false;
  // Whatever is left over rejects the amount: "5  GB" stops at its second blank. The unit is
  // optional, so "500" passes.
  return at == amount.size();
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
