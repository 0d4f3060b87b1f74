#include "host/demo/device_state.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/log.h"
#include "engine/safe_file.h"
#include "host/demo/state_file.h"
#include "protocol/jl_communication.h"

namespace host::demo {

using Json = nlohmann::json;
using C = protocol::JLCommunication;

namespace {

// The switches of the device status, by field, with what the box starts with and the key of the
// UI's switch request (none: switched by its own message or by the input method flow).
struct SwitchSpec {
  const char* field;
  const char* requestKey;
  bool initial;
  // Root is needed only to switch on; a switch that is already on can be switched off without it.
  bool needsRoot;
};
// statusMessage() writes the fields in this order. The constructor fills switches_ from this
// table, and load() restores only names found there, so a new switch needs a row here.
constexpr SwitchSpec kSwitches[] = {
    {"auto_setting", "setting_auto", false, false},
    {"takeover_mode", nullptr, false, false},
    {"gamepad_assistant", nullptr, false, false},
    {"support_mouse", "setting_support_mouse", false, true},
    {"support_touch", "setting_support_touch", false, true},
    {"wifi_connect", "setting_support_wifi", true, false},
    {"usb_connect", "setting_usb", true, false},
    {"bluetooth_connect", "setting_bluetooth", true, false},
};

// device.json is tiny; anything larger is not ours.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

// The result points into the constant table, so it stays valid for the whole run.
const SwitchSpec* switchForRequest(std::string_view key) {
  for (const SwitchSpec& spec : kSwitches) {
    // The null test must come first: comparing a string_view with a null char pointer is
    // undefined.
    if (spec.requestKey != nullptr && key == spec.requestKey) return &spec;
  }
  return nullptr;
}

// The text at data[name] when data is an object holding one; else nullptr.
const std::string* textAt(const Json& data, const char* name) {
  // A failed parse also ends here, since a discarded value is not an object; load() relies on
  // that. The pointer returned points into data and lasts only as long as it does.
  if (!data.is_object()) return nullptr;
  const auto it = data.find(name);
  return it != data.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// A gamepad id as the UI sends it: digits in a text ('9001'), or a JSON whole number.
std::optional<std::int64_t> gamepadIdOf(const Json& data) {
  if (data.is_object()) {
    const auto it = data.find("gamepad_id");
    if (it != data.end() && it->is_number_integer()) return it->get<std::int64_t>();
  }
  const std::string* digits = textAt(data, "gamepad_id");
  // Eighteen digits reach at most 999999999999999999, which fits in 64 bits, so the conversion
  // below cannot overflow and its result needs no check. The empty test is needed because all_of
  // is true for an empty text.
  if (digits == nullptr || digits->empty() || digits->size() > 18 ||
      !std::all_of(digits->begin(), digits->end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
    return std::nullopt;
  }
  std::int64_t id = 0;
  std::from_chars(digits->data(), digits->data() + digits->size(), id);
  return id;
}

}  // namespace

// storages_ and gamepads_ are built from the member options_, as the parameter has already been
// moved from; options_ must therefore be declared before them in the class. The callbacks capture
// this, so the object must stay where it was made.
DeviceState::DeviceState(engine::Scheduler& scheduler, DeviceOptions options, Post post, StorageChosen storageChosen)
    : scheduler_(scheduler),
      options_(std::move(options)),
      post_(std::move(post)),
      storageChosen_(std::move(storageChosen)),
      chinese_(options_.language == "CHN"),
      storages_(options_.stateFolder, options_.language, options_.measure),
      gamepads_(scheduler, options_.language,
                Gamepads::Events{
                    [this](const std::string& text) {
                      reply({std::string(C::J_ACTION_APP_STATUS), std::string(C::J_ACTION_GAMEPAD_INFO), text});
                    },
                    // The list as it is now; a later change sends its own.
                    [this] {
                      reply({std::string(C::J_ACTION_APP_STATUS), std::string(C::J_ACTION_GAMEPAD_SCANNED), gamepads_.scannedJson()});
                    },
                    [this] { reportGamepads(); },
                    [this] { reply({std::string(C::J_ACTION_APP_STATUS), std::string(C::J_ACTION_CANCEL_SEARCH), ""}); },
                }) {
  // The defaults go in before load(), which only overwrites entries that already exist.
  for (const SwitchSpec& spec : kSwitches) switches_[spec.field] = spec.initial;
  load();
  const auto route = [this](std::string_view action, std::string_view key, Handler handler) {
    // Registering the same pair twice would silently replace the first handler.
    routes_[{std::string(action), std::string(key)}] = handler;
  };
  route(C::L_ACTION_SETTING, C::L_ACTION_SWITCH_STATE, &DeviceState::onSwitch);
  route(C::L_ACTION_SETTING, C::L_ACTION_CHECK_UPDATE, &DeviceState::onCheckUpdate);
  route(C::L_ACTION_SETTING, C::L_ACTION_GAMEPAD_ASSISTANT, &DeviceState::onAssistant);
  route(C::L_ACTION_GAMEPAD, C::L_ACTION_FORCE_CONTROL, &DeviceState::onTakeover);
  route(C::L_ACTION_GAMEPAD, C::L_ACTION_START_SEARCH, &DeviceState::onStartSearch);
  route(C::L_ACTION_GAMEPAD, C::L_ACTION_CANCEL_SEARCH, &DeviceState::onCancelSearch);
  route(C::L_ACTION_GAMEPAD, C::L_ACTION_CONNECT_GAMEPAD, &DeviceState::onConnect);
  route(C::L_ACTION_GAMEPAD, C::L_ACTION_DISCONNECT_GAMEPAD, &DeviceState::onDisconnect);
  route(C::L_ACTION_SET_STORAGE, "", &DeviceState::onSetStorage);
  route(C::L_ACTION_CURRENT_PAGE, "", &DeviceState::onPageReport);
}

DeviceState::~DeviceState() = default;

bool DeviceState::handles(std::string_view action, std::string_view key) const {
  return routes_.contains(std::pair<std::string, std::string>(action, key));
}

void DeviceState::handle(std::string_view action, std::string_view key, const Json& data) {
  const auto route = routes_.find(std::pair<std::string, std::string>(action, key));
  // A pair without a route does nothing here; handles() tells the caller beforehand.
  if (route != routes_.end()) (this->*route->second)(data);
}

// --- Settings ---------------------------------------------------------------------------------

void DeviceState::onSwitch(const Json& data) {
  const std::string* key = textAt(data, "key");
  // The switch is named inside the data, apart from the key that chose this handler.
  const SwitchSpec* spec = key ? switchForRequest(*key) : nullptr;
  if (spec == nullptr) {
    engine::log::debug("demo host: switch request for an unknown switch ignored");
    return;
  }
  // With rooted false and support_mouse off, the request is refused and the status repeats "0". If
  // a saved file had it on, the same request passes and turns it off.
  if (spec->needsRoot && !options_.rooted && !switches_[spec->field]) {
    // Emulating a mouse or touches needs a rooted box; the status says it stayed off.
    engine::log::info("demo host: ", spec->field, " needs root access; the box is not rooted");
  } else {
    flip(spec->field);
  }
  replyStatus();
}

void DeviceState::onTakeover(const Json&) {
  flip("takeover_mode");
  replyStatus();
}

// The field must be one of kSwitches: an unknown name would be added to the map and saved with the
// rest.
void DeviceState::flip(const std::string& field) {
  switches_[field] = !switches_[field];
  save();
}

bool DeviceState::isOn(std::string_view field) const {
  const auto it = switches_.find(field);
  return it != switches_.end() && it->second;
}

void DeviceState::onCheckUpdate(const Json&) {
  if (updateCheck_.isPending()) return;  // one check at a time; the running one answers
  // Both stages use the same timer handle, so the test above also covers the wait of the second
  // stage. With a latency of 30 ms, show_loading leaves at 30 and the result at 30 +
  // kUpdateCheckMs.
  updateCheck_ = scheduler_.after(options_.latencyMs, [this] {
    post_({std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_ACTION_LOADING), "show_loading"});
    updateCheck_ = scheduler_.after(kUpdateCheckMs, [this] {
      // Set before statusMessage() is built, so that the version in it already carries the
      // "latest" prefix. The flag is not saved, so a new run shows the bare version until the next
      // check.
      updateChecked_ = true;
      post_({std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_ACTION_LOADING), "dismiss_loading"});
      post_(statusMessage());
    });
  });
}

std::string DeviceState::versionName() const {
  if (!updateChecked_) return kVersion;
  return std::string(chinese_ ? "已是最新: " : "Latest: ") + kVersion;
}

// --- The assistant's input method -------------------------------------------------------------

void DeviceState::answerIme(engine::Millis delay) {
  // The switch is read when the timer fires, so a set-up that finishes during the delay is already
  // reported as on.
  later(delay, [this] {
    post_({std::string(C::J_ACTION_APP_STATUS), std::string(C::J_STATUS_TOLVANE_IME), isOn("gamepad_assistant") ? "1" : "0"});
  });
}

void DeviceState::onAssistant(const Json&) {
  // A box opens the system's input method settings here; the demo user sets the assistant's
  // input method up there, which takes a while.
  if (isOn("gamepad_assistant")) {
    answerIme(kImeAnswerMs);
    return;
  }
  // A repeated request during the set-up is dropped; the one under way sends the answer.
  if (imeSetup_.isPending()) return;
  imeSetup_ = scheduler_.after(kImeSetupMs, [this] {
    switches_["gamepad_assistant"] = true;
    save();
    post_({std::string(C::J_ACTION_APP_STATUS), std::string(C::J_STATUS_TOLVANE_IME), "1"});
  });
}

// --- Pages and storages -----------------------------------------------------------------------

void DeviceState::onPageReport(const Json& data) {
  const std::string* page = textAt(data, "current_page");
  if (page == nullptr) return;
  if (*page == C::PAGE_DEVICE_MANAGEMENT) {
    replyStatus();
  } else if (*page == C::PAGE_DOWNLOAD_STORAGE) {
    // The space is measured when the list leaves.
    later(options_.latencyMs, [this] {
      post_({std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_ACTION_PAGE_DOWNLOAD_STORAGE), storages_.listJson()});
    });
  } else if (*page == C::PAGE_SET_IME) {
    answerIme(kImeAnswerMs);
  }
}

void DeviceState::onSetStorage(const Json& data) {
  const std::string* id = textAt(data, "storage_id");
  // The choice must succeed before save(), which writes the chosen storage's id. An unknown id
  // changes nothing and gets no answer.
  if (id == nullptr || !storages_.choose(*id)) {
    engine::log::debug("demo host: storage request for a storage the box lacks ignored");
    return;
  }
  save();
  engine::log::info("demo host: downloads go to ", storages_.chosen().name);
  // Called at once, while the status leaves only after the latency, so the listener knows the new
  // storage before the UI hears of it.
  if (storageChosen_) storageChosen_(storages_.chosen());
  replyStatus();
}

// --- Gamepads ---------------------------------------------------------------------------------

void DeviceState::onStartSearch(const Json&) { gamepads_.startSearch(); }
void DeviceState::onCancelSearch(const Json&) { gamepads_.cancelSearch(); }

void DeviceState::onConnect(const Json& data) {
  if (const auto id = gamepadIdOf(data)) {
    gamepads_.connect(*id);
  } else {
    engine::log::debug("demo host: connect request without a readable gamepad id ignored");
  }
}

void DeviceState::onDisconnect(const Json& data) {
  if (const auto id = gamepadIdOf(data)) {
    gamepads_.disconnect(*id);
  } else {
    engine::log::debug("demo host: disconnect request without a readable gamepad id ignored");
  }
}

// Both texts are made now and describe the gamepads at this change, whatever happens during the
// latency.
void DeviceState::reportGamepads() {
  reply(gamepadsMessage());
  reply(statusMessage());
}

// --- Messages ---------------------------------------------------------------------------------

protocol::HostMessage DeviceState::statusMessage() const {
  nlohmann::ordered_json status;
  for (const SwitchSpec& spec : kSwitches) status[spec.field] = isOn(spec.field) ? "1" : "0";
  status["version_name"] = versionName();
  status["storage_path"] = storages_.chosen().name;
  status["about_us"] = kAboutUs;
  status["connected_device"] = gamepads_.connectedJson();
  return {std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_ACTION_MANAGEMENT_STATE),
          status.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

protocol::HostMessage DeviceState::rootMessage() const {
  return {std::string(C::J_ACTION_APP_STATUS), std::string(C::J_STATUS_ROOT_ACCESS), options_.rooted ? "1" : "0"};
}

protocol::HostMessage DeviceState::gamepadsMessage() const {
  return {std::string(C::J_ACTION_APP_STATUS), std::string(C::J_STATUS_DEVICE_COUNT), gamepads_.connectedJson()};
}

void DeviceState::reply(protocol::HostMessage message) {
  later(options_.latencyMs, [this, message = std::move(message)] { post_(message); });
}

void DeviceState::replyStatus() {
  // Built when the timer fires. With a latency of 30 ms, switches flipped at 0 and 10 give answers
  // at 30 and 40 that both show the two changes.
  later(options_.latencyMs, [this] { post_(statusMessage()); });
}

void DeviceState::later(engine::Millis delay, std::function<void()> fn) {
  // Finished timers are cleared on each call, so the list does not grow over a long run.
  std::erase_if(pending_, [](const engine::Timer& timer) { return !timer.isPending(); });
  pending_.push_back(scheduler_.after(delay, std::move(fn)));
}

// --- What the box remembers -------------------------------------------------------------------

void DeviceState::load() {
  if (options_.stateFolder.empty()) return;
  const std::filesystem::path path = options_.stateFolder / kFileName;
  const StateFileUse use{"demo host", "the device starts with its defaults"};
  const std::optional<std::string> text = readStateFile(path, kMaxFileBytes, use);
  if (!text) return;  // a first run, or a file refused or set aside
  const Json file = Json::parse(*text, nullptr, false);
  const std::string* format = textAt(file, "format");
  if (format == nullptr || *format != kFileFormat) {
    setStateFileAside(path, file.is_discarded() ? "it is not JSON" : "it is not the settings of this box", use);
    return;
  }
  // Each value is taken only when it has the right type; the rest keep their defaults.
  if (const auto switches = file.find("switches"); switches != file.end() && switches->is_object()) {
    for (auto& [field, on] : switches_) {
      const auto value = switches->find(field);
      if (value != switches->end() && value->is_boolean()) on = value->get<bool>();
    }
  }
  if (const std::string* storage = textAt(file, "storage")) storages_.choose(*storage);
}

void DeviceState::save() const {
  if (options_.stateFolder.empty()) return;
  nlohmann::ordered_json file = {{"format", kFileFormat}};
  for (const auto& [field, on] : switches_) file["switches"][field] = on;
  file["storage"] = storages_.chosen().id;
  std::error_code ec;
  std::filesystem::create_directories(options_.stateFolder, ec);
  // Written whole or not at all: a failed write leaves the previous file as it was.
  const engine::safe_file::Status saved =
      engine::safe_file::writeFile(options_.stateFolder / kFileName, file.dump(2) + "\n");
  if (saved) return;
  engine::log::warn("demo host: device settings not saved: ", saved.error);
  // The change holds until the box restarts; the user is told that it will not come back (the
  // system's reason is in English, so the Chinese notice leaves it to the log).
  if (options_.notice) {
    options_.notice(chinese_ ? "设置未保存" : "Setting not saved",
                    chinese_ ? std::string("盒子无法保存这项更改，重启后将恢复原设置。")
                             : "The box could not save this change (" + saved.reason +
                                   ").\nIt lasts until the box restarts.");
  }
}

}  // namespace host::demo
