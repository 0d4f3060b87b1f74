#pragma once
// The device side of the demo box: its settings switches, the update check, the gamepad
// assistant's input method, the root flag, the storages for downloads and the gamepads
// (gamepads.h, storages.h). It answers the device manager's messages as a box does and sends the
// device status (settings, version, storage in use, connected gamepads) whenever the UI shows the
// device manager or something changed.
//
// The switches and the chosen storage are kept in device.json of the state folder, so they come
// back in the first device status of the next run. Nothing from a message names a file: switch
// keys and storage ids are compared with the box's own lists.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scheduler.h"
#include "host/demo/gamepads.h"
#include "host/demo/storages.h"
#include "protocol/host_message.h"

namespace host::demo {

struct DeviceOptions {
  std::string language = "EN";      // "CHN" words the box's texts in Chinese
  engine::Millis latencyMs = 30;    // delay of every answer and status message
  std::filesystem::path stateFolder;  // where device.json is kept; empty: nothing is kept
  bool rooted = false;              // the root flag: mouse and touch emulation need it
  Storages::Measure measure = Storages::fileSystemSpace;  // the space of the disk (tests fake it)
  // The box's own notice over the UI (title, message): a settings change that could not be kept.
  std::function<void(const std::string& title, const std::string& message)> notice;
};

class DeviceState {
 public:
  // The update check is busy this long, then reports the version.
  static constexpr engine::Millis kUpdateCheckMs = 2000;
  // The input method state is answered this long after the UI asks for it ...
  static constexpr engine::Millis kImeAnswerMs = 800;
  // ... and the simulated user takes this long in the system's input method settings.
  static constexpr engine::Millis kImeSetupMs = 2000;
  static constexpr const char* kVersion = "4.0.3.0";
  static constexpr const char* kAboutUs = "Tolvane";
  static constexpr const char* kFileName = "device.json";
  static constexpr const char* kFileFormat = "gamecentre-demo-device/1";

  // Hands a message to the UI at once (thread-safe queue of the link).
  using Post = std::function<void(protocol::HostMessage message)>;
  // The chosen storage changed: downloads go to its root from now on.
  using StorageChosen = std::function<void(const Storages::Entry& storage)>;

  DeviceState(engine::Scheduler& scheduler, DeviceOptions options, Post post, StorageChosen storageChosen = {});
  ~DeviceState();
  DeviceState(const DeviceState&) = delete;
  DeviceState& operator=(const DeviceState&) = delete;

  // Whether (action, key) is a device message answered here, and answering it. Data of an
  // unexpected shape is logged at debug level and ignored.
  bool handles(std::string_view action, std::string_view key) const;
  void handle(std::string_view action, std::string_view key, const nlohmann::json& data);

  // The messages a box sends about its device (built now, sent by the caller).
  protocol::HostMessage statusMessage() const;    // the device status with the connected gamepads
  protocol::HostMessage rootMessage() const;      // the root flag, "1" or "0"
  protocol::HostMessage gamepadsMessage() const;  // the connected gamepads
  // Reports the connected gamepads and the device status, both after the latency.
  void reportGamepads();

  // A switch of the device status by its field name ("auto_setting", "wifi_connect", ...).
  bool isOn(std::string_view field) const;
  Gamepads& gamepads() { return gamepads_; }
  const Gamepads& gamepads() const { return gamepads_; }
  const Storages& storages() const { return storages_; }
  bool isCheckingUpdate() const { return updateCheck_.isPending(); }

 private:
  using Handler = void (DeviceState::*)(const nlohmann::json& data);

  void onSwitch(const nlohmann::json& data);
  void onTakeover(const nlohmann::json& data);
  void onCheckUpdate(const nlohmann::json& data);
  void onAssistant(const nlohmann::json& data);
  void onSetStorage(const nlohmann::json& data);
  void onPageReport(const nlohmann::json& data);
  void onStartSearch(const nlohmann::json& data);
  void onCancelSearch(const nlohmann::json& data);
  void onConnect(const nlohmann::json& data);
  void onDisconnect(const nlohmann::json& data);

  void flip(const std::string& field);
  void answerIme(engine::Millis delay);
  void load();
  void save() const;
  std::string versionName() const;
  // Sends `message` after the latency; sends the device status, taken when it leaves.
  void reply(protocol::HostMessage message);
  void replyStatus();
  void later(engine::Millis delay, std::function<void()> fn);

  engine::Scheduler& scheduler_;
  DeviceOptions options_;
  Post post_;
  StorageChosen storageChosen_;
  bool chinese_;
  std::map<std::string, bool, std::less<>> switches_;  // by status field
  bool updateChecked_ = false;
  engine::Timer updateCheck_;
  engine::Timer imeSetup_;
  Storages storages_;
  Gamepads gamepads_;
  std::map<std::pair<std::string, std::string>, Handler, std::less<>> routes_;
  std::vector<engine::Timer> pending_;  // answers on their way; dropped with the box
};

}  // namespace host::demo
