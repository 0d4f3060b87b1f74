#pragma once
// The device records: the settings and status of the box, its gamepads and its storages. The
// protocol decodes them; the device manager and its dialogs show them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace model {

// A gamepad, connected or found by a search.
struct GamepadInfo {
  std::string name;                 // gamepad_name
  std::optional<std::int64_t> id;   // gamepad_id, a JSON whole number
  std::string address;              // gamepad_address
  std::optional<int> state;         // gamepad_state (scan results): 20 found ... 24 failed
  friend bool operator==(const GamepadInfo&, const GamepadInfo&) = default;
};

// States of GamepadInfo::state.
enum class GamepadState : int { found = 20, connecting = 21, connected = 22, pairing = 23, failed = 24 };

// The device settings and status. A switch is off exactly when the host sent the text "0";
// any other value, a missing one included, is on.
struct DeviceStatus {
  bool autoSetting = true;
  bool takeoverMode = true;
  bool gamepadAssistant = true;
  bool supportMouse = true;
  bool supportTouch = true;
  bool wifiConnect = true;
  bool usbConnect = true;
  bool bluetoothConnect = true;
  // The texts shown as they are; a text the host left out keeps the one shown.
  std::optional<std::string> versionName;
  std::optional<std::string> storagePath;  // name of the storage in use
  std::optional<std::string> aboutUs;
  // The connected gamepads; empty when the host left the field out, which keeps the shown
  // gamepad list and count as they were.
  std::optional<std::vector<GamepadInfo>> connectedDevice;
  friend bool operator==(const DeviceStatus&, const DeviceStatus&) = default;
};

// A storage that downloads can go to.
struct StorageInfo {
  std::string storageId;
  std::string storageName;
  std::string selectState;  // "1" marks the storage in use
  std::string freeSpace;    // shown as worded
  bool inUse() const { return selectState == "1"; }
  friend bool operator==(const StorageInfo&, const StorageInfo&) = default;
};

}  // namespace model
