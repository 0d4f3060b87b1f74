/*
 * Keeps two sets of gamepads: the simulated ones, each with a scan state, and the connected list,
 * which also takes the platform's. A search and a connection both advance through scheduler timers
 * that call back into this object. Each step changes the state first and then fires the events, so
 * a handler that asks for the lists sees the new situation. A simulated gamepad has to be found
 * before it can be connected, and it enters the connected list only at the end of its connection.
 */
#include "host/demo/gamepads.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/utf8.h"

namespace host::demo {

namespace {

using Json = nlohmann::ordered_json;

// The simulated gamepads, in the order a search finds them. Their addresses are locally
// administered (first byte 02), so they can never be a real device's.
struct SimulatedPad {
  const char* name;
  const char* address;
  PadAnswer answer;
};
constexpr SimulatedPad kSimulatedPads[] = {
    {"Kestrel Pad", "02:6b:65:73:00:01", PadAnswer::connects},
    {"Tidewater Duo", "02:74:69:64:00:02", PadAnswer::pairsThenConnects},
    {"Lumen Mini", "02:6c:75:6d:00:03", PadAnswer::neverAnswers},
};

// Names come from outside, so text that is not valid UTF-8 must not make the dump throw.
std::string dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json padJson(const Gamepad& pad) {
  return {{"gamepad_name", pad.name}, {"gamepad_id", pad.id}, {"gamepad_address", pad.address}};
}

}  // namespace

Gamepads::Gamepads(engine::Scheduler& scheduler, std::string language, Events events)
    : scheduler_(scheduler), chinese_(language == "CHN"), events_(std::move(events)) {
  // Ids follow the table's order: 9001, 9002, 9003. Reordering the table changes which gamepad an
  // id means.
  std::int64_t id = kFirstSimulatedId;
  // The vector is filled here and must not grow or shrink afterwards: timer callbacks hold
  // references and pointers to its elements.
  for (const SimulatedPad& pad : kSimulatedPads) simulated_.push_back({{id++, pad.name, pad.address}, pad.answer});
}

// --- Platform gamepads ------------------------------------------------------------------------

bool Gamepads::plugged(int id, std::string_view platformName) {
  // Cut first, then repair, so a name cut inside a character still ends well-formed.
  std::string name = engine::repairUtf8(platformName.substr(0, kMaxNameBytes));
  if (name.empty()) name = "Gamepad " + std::to_string(id);
  // A known id is a rename or a repeat, never a second entry. The same name again returns false,
  // so the caller can tell that the list is unchanged; a new name is replaced in place and keeps
  // its position.
  const auto pad = std::find_if(connected_.begin(), connected_.end(), [&](const Gamepad& g) { return g.id == id; });
  if (pad != connected_.end()) {
    if (pad->name == name) return false;
    pad->name = std::move(name);
    return true;
  }
  connected_.push_back({id, std::move(name), "usb:" + std::to_string(id)});
  return true;
}

bool Gamepads::unplugged(int id) {
  // Simulated gamepads are not the platform's to pull out.
  if (find(id) != nullptr) return false;
  return std::erase_if(connected_, [&](const Gamepad& g) { return g.id == id; }) > 0;
}

// --- The search -------------------------------------------------------------------------------

void Gamepads::startSearch() {
  // The timers of a search still running go first, or its end would cut the new search short.
  searchTimers_.clear();
  searching_ = true;
  // A new search finds the gamepads anew; the connected ones, and those being connected, stay.
  for (Simulated& pad : simulated_) {
    if (pad.state == kFound || pad.state == kFailed) pad.state = 0;
  }
  say(text("Searching for gamepads... Hold the pairing button of your gamepad.", "正在搜索手柄……请按住手柄的配对键"));
  // Sent after the reset, so the UI drops the gamepads of the last search at once instead of
  // showing them until new ones turn up.
  if (events_.scanned) events_.scanned();
  engine::Millis at = 0;
  // The delays add up: the three gamepads come at 1500, 3000 and 4500 ms, well before the search
  // ends at 20000. A longer table has to stay below that limit too.
  for (Simulated& pad : simulated_) {
    at += kFindEveryMs;
    searchTimers_.push_back(scheduler_.after(at, [this, &pad] { found(pad); }));
  }
  searchTimers_.push_back(scheduler_.after(kSearchMs, [this] { endSearch(); }));
}

bool Gamepads::cancelSearch() {
  if (!searching_) return false;
  searching_ = false;
  searchTimers_.clear();
  say(text("Search stopped", "搜索已停止"));
  return true;
}

void Gamepads::found(Simulated& pad) {
  if (pad.state != 0) return;  // already connected, or being connected
  pad.state = kFound;
  say(text("Found ", "发现手柄: ") + pad.pad.name);
  if (events_.scanned) events_.scanned();
}

void Gamepads::endSearch() {
  searching_ = false;
  searchTimers_.clear();
  // Counts each state but 0, so a gamepad connected before the search is included: one still
  // connected and two newly found give 3.
  const auto count = std::count_if(simulated_.begin(), simulated_.end(), [](const Simulated& p) { return p.state != 0; });
  say(chinese_ ? "搜索结束: 发现 " + std::to_string(count) + " 个手柄"
               : "Search finished: " + std::to_string(count) + (count == 1 ? " gamepad found" : " gamepads found"));
  if (events_.searchEnded) events_.searchEnded();
}

// --- Connections ------------------------------------------------------------------------------

bool Gamepads::connect(std::int64_t id) {
  Simulated* pad = find(id);
  // A connection under way is refused as well, so a repeated request cannot restart its timer or
  // skip the pairing.
  if (pad == nullptr || (pad->state != kFound && pad->state != kFailed)) {
    engine::log::debug("demo host: gamepad ", id, " cannot be connected now");
    return false;
  }
  pad->state = kConnecting;
  say(text("Connecting to ", "正在连接 ") + pad->pad.name + text("...", "……"));
  if (events_.scanned) events_.scanned();
  pad->step = scheduler_.after(kConnectStepMs, [this, pad] { advanceConnection(*pad); });
  return true;
}

// Runs when a connection step's time is up, and picks the next state from the gamepad's answer.
// After 1500 ms one that connects goes from 21 to 22 and one that never answers goes to 24. One
// that pairs goes to 23 and comes through here again, reaching 22 after 3000 ms.
void Gamepads::advanceConnection(Simulated& pad) {
  if (pad.answer == PadAnswer::neverAnswers) {
    pad.state = kFailed;
    say(pad.pad.name + text(" did not answer. Please try again.", " 没有响应，请重试"));
    if (events_.scanned) events_.scanned();
    return;
  }
  // The state check lets the second pass, now in the pairing state, fall through to the
  // connection; without it the pairing would repeat forever.
  if (pad.answer == PadAnswer::pairsThenConnects && pad.state == kConnecting) {
    pad.state = kPairing;
    say(text("Pairing with ", "正在与 ") + pad.pad.name + text("...", " 配对……"));
    if (events_.scanned) events_.scanned();
    pad.step = scheduler_.after(kConnectStepMs, [this, p = &pad] { advanceConnection(*p); });
    return;
  }
  setConnected(pad, true);
}

bool Gamepads::disconnect(std::int64_t id) {
  Simulated* pad = find(id);
  if (pad == nullptr || pad->state != kConnected) {
    // A platform gamepad is connected by its cable or its own pairing; the box cannot drop it.
    engine::log::debug("demo host: gamepad ", id, " cannot be disconnected");
    return false;
  }
  setConnected(*pad, false);
  return true;
}

void Gamepads::setConnected(Simulated& pad, bool connected) {
  // A disconnected gamepad counts as found again, so it can be reconnected without a new search.
  pad.state = connected ? kConnected : kFound;
  if (connected) {
    connected_.push_back(pad.pad);
  } else {
    // Compares id, name and address. The entry was copied from this same gamepad, so it matches
    // exactly one.
    std::erase(connected_, pad.pad);
  }
  say(pad.pad.name + (connected ? text(" is connected", " 已连接") : text(" is disconnected", " 已断开")));
  if (events_.scanned) events_.scanned();
  if (events_.connectedChanged) events_.connectedChanged();
}

// --- Lists ------------------------------------------------------------------------------------

Gamepads::Simulated* Gamepads::find(std::int64_t id) {
  const auto pad = std::find_if(simulated_.begin(), simulated_.end(), [&](const Simulated& p) { return p.pad.id == id; });
  return pad == simulated_.end() ? nullptr : &*pad;
}

std::optional<int> Gamepads::stateOf(std::int64_t id) const {
  for (const Simulated& pad : simulated_) {
    if (pad.pad.id == id) return pad.state == 0 ? std::nullopt : std::optional(pad.state);
  }
  return std::nullopt;
}

std::string Gamepads::connectedJson() const {
  Json list = Json::array();
  for (const Gamepad& pad : connected_) list.push_back(padJson(pad));
  return dumped(list);
}

std::string Gamepads::scannedJson() const {
  Json list = Json::array();
  for (const Simulated& pad : simulated_) {
    // Connected gamepads stay in this list with state 22, so they appear in both lists.
    if (pad.state == 0) continue;
    Json entry = padJson(pad.pad);
    entry["gamepad_state"] = pad.state;
    list.push_back(std::move(entry));
  }
  return dumped(list);
}

void Gamepads::say(const std::string& line) const {
  // Each event is optional; calling an empty std::function would throw.
  if (events_.message) events_.message(line);
}

std::string Gamepads::text(const char* english, const char* chinese) const { return chinese_ ? chinese : english; }

}  // namespace host::demo
