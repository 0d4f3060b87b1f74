#pragma once
// The name of a channel or of an event type. Each is declared once, as a constant next to the
// component that dispatches it, and dispatches, listeners and matches use the constant: a name
// is made only from a literal at compile time, so a misspelt constant does not compile.
#include <string_view>

namespace engine {

class EventName {
 public:
  consteval explicit EventName(const char* text) : text_(text) {}
  constexpr std::string_view text() const { return text_; }
  constexpr bool empty() const { return text_.empty(); }
  friend constexpr bool operator==(EventName a, EventName b) { return a.text_ == b.text_; }
  friend constexpr auto operator<=>(EventName a, EventName b) { return a.text_ <=> b.text_; }

 private:
  std::string_view text_;
};

}  // namespace engine
