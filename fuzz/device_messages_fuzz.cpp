// Fuzz target for the demo box's device side (host/demo/device_state.h): each line of the input is
// one message text as the UI would send it, read by the loose reader and handed to the device
// side, with the clock run on after each. It must never crash or throw, and every message it
// sends back must be one the UI's decoders read.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/scheduler.h"
#include "fuzz_support.h"
#include "host/demo/device_state.h"
#include "host/demo/loose_reader.h"
#include "protocol/decoders.h"
#include "protocol/jl_communication.h"

namespace {

using C = protocol::JLCommunication;

void check(const protocol::HostMessage& message) {
  if (message.key == C::J_ACTION_MANAGEMENT_STATE) {
    fuzzing::require(protocol::decodeDeviceStatus(message.data).has_value(), "the device status decodes");
  } else if (message.key == C::J_STATUS_DEVICE_COUNT || message.key == C::J_ACTION_GAMEPAD_SCANNED) {
    fuzzing::require(protocol::decodeGamepadList(message.data).has_value(), "a gamepad list decodes");
  } else if (message.key == C::J_ACTION_PAGE_DOWNLOAD_STORAGE) {
    fuzzing::require(protocol::decodeStorages(message.data).has_value(), "the storage list decodes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setLevel(engine::log::Level::off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  engine::Scheduler clock;
  host::demo::DeviceOptions options;  // no state folder: nothing is written
  options.measure = [](const std::filesystem::path&) { return host::demo::StorageSpace{1u << 30, 2u << 30}; };
  host::demo::DeviceState device(clock, options, check);
  for (const std::string_view line : fuzzing::lines({reinterpret_cast<const char*>(bytes), size})) {
    const auto message = host::demo::readLoose(line);
    if (!message || !message->is_object()) continue;
    const auto action = message->find("action");
    const auto key = message->find("key");
    if (action == message->end() || !action->is_string() || key == message->end() || !key->is_string()) continue;
    const auto data = message->find("data");
    try {
      device.handle(action->get<std::string>(), key->get<std::string>(), data == message->end() ? nlohmann::json() : *data);
    } catch (...) {
      fuzzing::require(false, "a device message never throws");
    }
    clock.advance(5000);
  }
  clock.advance(60'000);
  return 0;
}
