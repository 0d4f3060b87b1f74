/*
 * Keeps the typed keyword and mirrors it on screen. The editing methods change the stored text
 * first and then call show, which picks keyword or prompt, so the prompt never becomes part of the
 * keyword.
 */
#include "search/input_text.h"

namespace search {

namespace {
constexpr double kCornerRadius = 8;
constexpr double kTextInset = 25;
constexpr double kFontSize = 40;
constexpr double kOutline = 2;
constexpr engine::Color kFocusedOutline{1, 1, 1, 1};
constexpr engine::Color kIdleOutline{0.3f, 0.3f, 0.3f, 0.5f};
}  // namespace

inputText::inputText(engine::Group& parent, std::string_view lang)
    : defaultText(lang == "CHN" ? "按确认键输入..." : "Input here ...") {
  channel = kChannel;
  view = parent.add<engine::Group>();
  view->setName("inputText");
  border = view->add<engine::Rect>(kWidth, kHeight, kCornerRadius);
  border->setAnchor(0, 0);
  border->setFill({1, 1, 1, 0.3f});
  shownText = view->add<engine::Text>(defaultText, engine::TextStyle{.fontSize = kFontSize});
  shownText->setAnchor(0, 0.5);
  shownText->setPosition(kTextInset, kHeight / 2);
}

void inputText::input(std::string_view character) {
  // An addition that would pass the limit is dropped whole, never cut: at 19 bytes one more still
  // fits, two do not.
  if (text.size() + character.size() > kMaxLength) return;
  text += character;
  show();
}

void inputText::clean() {
  text.clear();
  show();
}

std::string inputText::deleteLast() {
  // Calling pop_back on an empty string is undefined, hence the test. It removes one byte, which
  // is one whole character for the keyboard's letters and digits.
  if (!text.empty()) text.pop_back();
  show();
  return text;
}

void inputText::show() { shownText->setText(text.empty() ? defaultText : text); }

void inputText::onKeyEvent(const widgets::KeyEvent& event) {
  if (event.value) report(widgets::events::focusLost, widgets::keyName(*event.value));
}

void inputText::onFocus(std::optional<widgets::Direction> /*direction*/) {
  isOnFocus = true;
  border->setStroke(kFocusedOutline, kOutline);
}

void inputText::lostFocus() {
  isOnFocus = false;
  border->setStroke(kIdleOutline, kOutline);
}

}  // namespace search
