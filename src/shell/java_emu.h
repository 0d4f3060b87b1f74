#pragma once
// The development key source: the desktop keyboard's arrows, Return and Delete (and the
// D-pad codes) become key names, reported as "javaEvent" events of type "key" on its view.
// The keyboard event itself is left for the platform's default handling.
#include <optional>
#include <string>

#include "engine/display.h"
#include "engine/input.h"

namespace shell {

class javaEmu {
 public:
  static constexpr engine::EventName kChannel{"javaEvent"};
  static constexpr engine::EventName kKey{"key"};  // a key name

  explicit javaEmu(engine::Group& parent);
  // The key name of a native key code, if the source maps it.
  static std::optional<std::string> keyNameForNativeCode(int code);
  // Watches one keyboard event: key-down only.
  void onKeyboard(const engine::KeyboardInput& input);
  engine::Owned<engine::Group> view;
  bool enabled = false;
};

}  // namespace shell
