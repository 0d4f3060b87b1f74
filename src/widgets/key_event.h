#pragma once
// A logical key: "up", "down", "left", "right", "enter", "back", "button_x" or "button_y"
// (empty for a key code without a name), and its phase ("press" for keys from the host).
#include <string>

namespace widgets {

struct KeyEvent {
  std::string value;
  std::string phase;
};

}  // namespace widgets
