#pragma once
// Logical keys. The shell turns the host's key codes and the development keyboard into these
// before any component sees a key; components act on the enum alone. Key and direction names
// exist for the places that carry them as text: the development source's "javaEvent" value, the
// "focusLost" value of a component and the logs.
#include <optional>
#include <string_view>

namespace widgets {

enum class Key { up, down, left, right, enter, back, buttonX, buttonY };

// The four directions: of an arrow key, of a focus that leaves a component, of the side a
// focus enters from.
enum class Direction { up, down, left, right };

// The host sends presses only; its releases end the key repeat and reach no component.
enum class KeyPhase { press };

struct KeyEvent {
  std::optional<Key> value;        // none for a key code without a name, which every component ignores
  std::optional<KeyPhase> phase;   // press for keys from the host; none from the keyboard source
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// "up", "down", "left", "right", "enter", "back", "button_x" or "button_y".
std::string_view keyName(Key key);
// The key of a name; none for any other text.
std::optional<Key> keyNamed(std::string_view name);

// The direction of an arrow key; none for the other keys.
std::optional<Direction> directionOf(Key key);
std::optional<Direction> directionOf(const KeyEvent& event);

// "up", "down", "left" or "right".
std::string_view directionName(Direction direction);
// The direction of a name; none for any other text.
std::optional<Direction> directionNamed(std::string_view name);

// Moves a grid cell (column x, row y; rows grow downwards) one cell in the direction.
void stepCell(int& x, int& y, Direction direction);

}  // namespace widgets
