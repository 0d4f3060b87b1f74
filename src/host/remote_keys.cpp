#include "host/remote_keys.h"

#include <utility>

#include "protocol/jl_communication.h"

namespace host {

namespace {
constexpr std::pair<std::string_view, int> kKeys[] = {
    {"up", android::dpadUp},       {"down", android::dpadDown},   {"left", android::dpadLeft},
    {"right", android::dpadRight}, {"enter", android::enter},     {"back", android::back},
    {"button_a", android::buttonA}, {"button_b", android::buttonB}, {"button_x", android::buttonX},
    {"button_y", android::buttonY},
};
}  // namespace

std::optional<int> remoteKeyNamed(std::string_view name) {
  for (const auto& [keyName, code] : kKeys) {
    if (keyName == name) return code;
  }
  return std::nullopt;
}

std::string remoteKeyNames() {
  std::string names;
  for (const auto& [keyName, code] : kKeys) {
    if (!names.empty()) names += ", ";
    names += keyName;
  }
  return names;
}

protocol::HostMessage keyEventMessage(bool press, int androidCode) {
  using C = protocol::JLCommunication;
  return {std::string(C::J_ACTION_EVENT_GAMEPAD), std::string(C::GAMEPAD_KEY_EVENT_KEY),
          "{\"key_action\":" + std::string(press ? "0" : "1") + ",\"key_code\":" + std::to_string(androidCode) + "}"};
}

}  // namespace host
