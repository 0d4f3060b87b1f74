// Fuzz target for the files the demo box keeps in its state folder: the input is written as both
// device.json (host/demo/device_state.h) and downloads.json (host/demo/download_engine.h) of a
// scratch folder, and each is loaded as a restart does. Loading must never crash or throw, and
// what loads must be a state the box can be in:
// - the device status decodes, and the settings that loaded, once saved, load back the same;
// - every game rests (nothing is moving right after a restart), its progress within 0-100 %, and
//   a second restart over what the first one left finds the same games.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/safe_file.h"
#include "engine/scheduler.h"
#include "fuzz_support.h"
#include "host/demo/device_state.h"
#include "host/demo/download_engine.h"
#include "protocol/decoders.h"

namespace {

namespace fs = std::filesystem;
using host::demo::DeviceState;
using host::demo::DownloadEngine;
using host::demo::GameStatus;

// Nothing is downloaded while the files load.
class NoTransport final : public host::demo::Transport {
 public:
  std::unique_ptr<host::demo::Transfer> start(const host::demo::TransferRequest&) override {
    fuzzing::require(false, "loading the state starts no transfer");
    return nullptr;
  }
};

const fs::path& scratch() {
  static const fs::path folder = fs::temp_directory_path() / ("gc_fuzz_state_" + std::to_string(::getpid()));
  return folder;
}

void writeFile(const fs::path& path, const std::uint8_t* bytes, std::size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes),
                                                                static_cast<std::streamsize>(size));
}

// --- device.json --------------------------------------------------------------------------------

host::demo::DeviceOptions deviceOptions(const fs::path& folder) {
  host::demo::DeviceOptions options;
  options.stateFolder = folder;
  options.measure = [](const fs::path&) { return host::demo::StorageSpace{1u << 30, 2u << 30}; };
  return options;
}

void checkDevice(const fs::path& folder) {
  engine::Scheduler clock;
  std::string saved;
  {
    DeviceState device(clock, deviceOptions(folder), [](protocol::HostMessage) {});
    fuzzing::require(protocol::decodeDeviceStatus(device.statusMessage().data).has_value(), "the loaded device status decodes");
    // A switch flipped saves the settings: those that loaded, with that switch changed.
    device.handle("lua_action_setting", "switch_state", nlohmann::json{{"key", "setting_usb"}});
    saved = device.statusMessage().data;
  }
  const DeviceState restarted(clock, deviceOptions(folder), [](protocol::HostMessage) {});
  fuzzing::require(restarted.statusMessage().data == saved, "the loaded settings save and load back the same");
}

// --- downloads.json -----------------------------------------------------------------------------

const std::vector<host::demo::DownloadGame>& games() {
  static const std::vector<host::demo::DownloadGame> list = {
      {"1", "One", 1'000'000, 0, std::nullopt},  {"2", "Two", 1'000'000, 4, 50},
      {"3", "Three", 1'000'000, 7, std::nullopt}, {"4", "Four", 1'000'000, 8, std::nullopt},
      {"5", "Five", 1'000'000, 6, std::nullopt},
  };
  return list;
}

std::vector<std::optional<GameStatus>> restart(const fs::path& folder) {
  engine::Scheduler clock;
  NoTransport transport;
  host::demo::DownloadEngineOptions options;
  options.stateFolder = folder;
  options.synchronous = true;
  options.freeSpace = [](const fs::path&) -> std::optional<std::uint64_t> { return std::uint64_t{1} << 34; };
  DownloadEngine engine(clock, transport, games(), options, [](const GameStatus&) {});
  std::vector<std::optional<GameStatus>> out;
  for (const auto& game : games()) out.push_back(engine.statusOf(game.appId));
  return out;
}

void checkDownloads(const fs::path& folder) {
  const auto first = restart(folder);
  for (const auto& status : first) {
    fuzzing::require(status.has_value(), "every catalogue game is known after a restart");
    const int state = status->state;
    fuzzing::require(state == 0 || state == 4 || state == 6 || state == 7 || state == 8, "every game rests after a restart");
    if (status->downloadPercent) {
      fuzzing::require(*status->downloadPercent >= 0 && *status->downloadPercent <= 100, "progress within 0-100 %");
    }
  }
  fuzzing::require(restart(folder) == first, "a second restart finds the same games");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setLevel(engine::log::Level::off);
  // Files of a scratch folder need not reach the disk: without the syncs a run is many times faster.
  static engine::safe_file::ScopedCalls noSync({&::write, [](int) { return 0; }, engine::safe_file::systemCalls().nameNumber});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const fs::path& folder = scratch();
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder);
  writeFile(folder / DeviceState::kFileName, bytes, size);
  writeFile(folder / "downloads.json", bytes, size);
  try {
    checkDevice(folder);
    checkDownloads(folder);
  } catch (...) {
    fuzzing::require(false, "loading the state never throws");
  }
  fs::remove_all(folder, error);
  return 0;
}
