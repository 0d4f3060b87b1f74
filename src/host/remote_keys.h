#pragma once
// The keys a box forwards from its remote and gamepads: their Android key codes, the names the
// automation bridge's "key" command knows them by, and the host message of a press or release.
// The demo host's key source and the bridge send the same messages, as a box's host does.
#include <optional>
#include <string>
#include <string_view>

#include "protocol/host_message.h"

namespace host {

// Android key codes of the keys the box forwards.
namespace android {
inline constexpr int back = 4, dpadUp = 19, dpadDown = 20, dpadLeft = 21, dpadRight = 22, enter = 66;
inline constexpr int buttonA = 96, buttonB = 97, buttonX = 99, buttonY = 100;
}  // namespace android

// The code of a key by name: the remote's "up", "down", "left", "right", "enter" and "back",
// and the gamepad's "button_a", "button_b", "button_x" and "button_y".
std::optional<int> remoteKeyNamed(std::string_view name);
// The names remoteKeyNamed knows, comma-separated (for error texts).
std::string remoteKeyNames();

// The host's key event: a press (key_action 0) or a release (1) of an Android key code.
protocol::HostMessage keyEventMessage(bool press, int androidCode);

}  // namespace host
