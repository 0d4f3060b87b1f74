/*
 * Translates between keys, directions and their text names, and moves a grid cell by one step. Two
 * constant tables hold the pairs and are searched in either direction, so one entry serves both
 * lookups. Direction names pass through the arrow table to the key table, which keeps them equal
 * to the arrow key names. A lookup without a match yields an empty view or no value.
 */
#include "widgets/key_event.h"

#include <utility>

namespace widgets {

namespace {

constexpr std::pair<Key, std::string_view> kKeyNames[] = {
    {Key::up, "up"},       {Key::down, "down"}, {Key::left, "left"},         {Key::right, "right"},
    {Key::enter, "enter"}, {Key::back, "back"}, {Key::buttonX, "button_x"}, {Key::buttonY, "button_y"},
};

// Holds the arrow keys alone, which is why directionOf gives none for enter, back and the buttons.
constexpr std::pair<Direction, Key> kArrows[] = {
    {Direction::up, Key::up}, {Direction::down, Key::down}, {Direction::left, Key::left}, {Direction::right, Key::right}};

}  // namespace

std::string_view keyName(Key key) {
  for (const auto& [k, name] : kKeyNames) {
    if (k == key) return name;
  }
  return {};
}

std::optional<Key> keyNamed(std::string_view name) {
  for (const auto& [key, text] : kKeyNames) {
    if (text == name) return key;
  }
  return std::nullopt;
}

std::optional<Direction> directionOf(Key key) {
  for (const auto& [direction, arrow] : kArrows) {
    if (arrow == key) return direction;
  }
  return std::nullopt;
}

std::optional<Direction> directionOf(const KeyEvent& event) {
  if (!event.value) return std::nullopt;
  return directionOf(*event.value);
}

// A direction is named like its arrow key.
std::string_view directionName(Direction direction) {
  for (const auto& [d, arrow] : kArrows) {
    if (d == direction) return keyName(arrow);
  }
  return {};
}

void stepCell(int& x, int& y, Direction direction) {
  switch (direction) {
    case Direction::up: --y; break;
    case Direction::down: ++y; break;
    case Direction::left: --x; break;
    case Direction::right: ++x; break;
  }
}

// "left" gives Direction::left; "enter" names a key but has no arrow entry, so it gives none.
std::optional<Direction> directionNamed(std::string_view name) {
  const auto key = keyNamed(name);
  return key ? directionOf(*key) : std::nullopt;
}

}  // namespace widgets
