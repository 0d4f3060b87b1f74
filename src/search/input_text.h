#pragma once
// The search page's input line: a rounded bar that shows the keyword typed so far, or a prompt
// while nothing is typed. It only holds and shows the text; every key it receives goes back to its
// owner as "focusLost" with the key's name, and the owner decides what the key does.
#include <cstddef>
#include <string>
#include <string_view>

#include "widgets/focus_component.h"

namespace search {

class inputText : public widgets::FocusComponent {
 public:
  static constexpr engine::EventName kChannel{"inputText"};
  static constexpr double kWidth = 750, kHeight = 60;
  static constexpr std::size_t kMaxLength = 20;  // the keyboard types single bytes, so also 20 bytes

  // Makes the empty line inside parent, its origin at the bar's top-left corner; lang "CHN"
  // gives the Chinese prompt.
  inputText(engine::Group& parent, std::string_view lang);

  // Appends one character; a keyword already kMaxLength long stays as it is.
  void input(std::string_view character);
  // Empties the keyword and shows the prompt.
  void clean();
  // Removes the last character and gives what remains (empty once nothing is left). This is
  // the line's "delete", a word C++ keeps for itself.
  std::string deleteLast();
  // The keyword, empty while the prompt shows.
  const std::string& getString() const { return text; }

  // Reports the key as "focusLost" with its name, whatever the key.
  void onKeyEvent(const widgets::KeyEvent& event) override;
  // A white outline while focused, a faint grey one otherwise.
  void onFocus(std::optional<widgets::Direction> direction = std::nullopt) override;
  void lostFocus() override;

  engine::Rect* border = nullptr;
  engine::Text* shownText = nullptr;  // the shown text: the keyword or the prompt
  std::string defaultText;             // the prompt
  std::string text;                    // the keyword

 private:
  void show();
};

}  // namespace search
