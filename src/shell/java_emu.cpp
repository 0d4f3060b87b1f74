#include "shell/java_emu.h"

#include <utility>

namespace shell {

javaEmu::javaEmu(engine::Group& parent) {
  view = parent.add<engine::Group>();
  view->setName("javaEmu");
}

std::optional<std::string> javaEmu::keyNameForNativeCode(int code) {
  static constexpr std::pair<int, const char*> kTable[] = {
      {123, "left"}, {21, "left"}, {124, "right"}, {22, "right"}, {126, "up"},
      {19, "up"},    {125, "down"}, {20, "down"},  {36, "enter"}, {51, "back"},
  };
  for (const auto& [c, name] : kTable) {
    if (c == code) return name;
  }
  return std::nullopt;
}

void javaEmu::onKeyboard(const engine::KeyboardInput& input) {
  if (!enabled || !input.down) return;
  if (auto name = keyNameForNativeCode(input.code)) {
    view->dispatchEvent({std::string(kChannel.text()), std::string(kKey.text()), *name});
  }
}

}  // namespace shell
