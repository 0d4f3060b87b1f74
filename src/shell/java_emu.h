#pragma once
// The development key source: the desktop keyboard's arrows, Return and Delete (and the
// D-pad codes) become keys, reported as "javaEvent" events of type "key" on its view with the
// key's name as the value. The keyboard event itself is left for the platform's default handling.
#include <optional>

#include "engine/display.h"
#include "engine/input.h"
#include "widgets/key_event.h"

namespace shell {

class javaEmu {
 public:
  static constexpr engine::EventName kChannel{"javaEvent"};
  static constexpr engine::EventName kKey{"key"};  // a key name

  explicit javaEmu(engine::Group& parent);
  // The key of a native key code, if the source maps it.
  static std::optional<widgets::Key> keyForNativeCode(int code);
  // Watches one keyboard event: key-down only.
  void onKeyboard(const engine::KeyboardInput& input);
  engine::Owned<engine::Group> view;
  bool enabled = false;
};

}  // namespace shell
