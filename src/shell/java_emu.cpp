/*
 * Translates native key codes through a fixed table and dispatches the result as an event on the
 * view, while enabled is set.
 */
#include "shell/java_emu.h"

#include <utility>

namespace shell {

javaEmu::javaEmu(engine::Group& parent) {
  view = parent.add<engine::Group>();
  view->setName("javaEmu");
}

std::optional<widgets::Key> javaEmu::keyForNativeCode(int code) {
  using widgets::Key;
  // Desktop and D-pad codes share one table, so 123 and 21 both give left. A code not listed sends
  // no event.
  static constexpr std::pair<int, Key> kTable[] = {
      {123, Key::left}, {21, Key::left},  {124, Key::right}, {22, Key::right},  {126, Key::up},
      {19, Key::up},    {125, Key::down}, {20, Key::down},   {36, Key::enter},  {51, Key::back},
  };
  for (const auto& [c, key] : kTable) {
    if (c == code) return key;
  }
  return std::nullopt;
}

void javaEmu::onKeyboard(const engine::KeyboardInput& input) {
  if (!enabled || !input.down) return;
  if (const auto key = keyForNativeCode(input.code)) {
    view->dispatchEvent({std::string(kChannel.text()), std::string(kKey.text()), widgets::keyName(*key)});
  }
}

}  // namespace shell
