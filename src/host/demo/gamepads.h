#pragma once
// The gamepads of the demo box. The real gamepads the platform reports are connected as they are
// plugged in and gone when they are pulled out. Beside them live three simulated wireless
// gamepads that only a gamepad search finds: one connects when asked, one pairs first and then
// connects, and one never answers, so its connection always fails. The connected list holds both
// kinds, in the order they were connected.
//
// A search finds the simulated gamepads one after another, then ends by itself; the box tells
// the UI what it is doing with messages for the search dialog and with the list of found
// gamepads and their states (20 found, 21 connecting, 22 connected, 23 pairing, 24 failed).
// Everything runs on the UI thread, on the UI's scheduler.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scheduler.h"

namespace host::demo {

// A connected gamepad, as the connected list reports it.
struct Gamepad {
  std::int64_t id = 0;
  std::string name;
  std::string address;
  friend bool operator==(const Gamepad&, const Gamepad&) = default;
};

// How a simulated gamepad answers a connection request.
enum class PadAnswer { connects, pairsThenConnects, neverAnswers };

class Gamepads {
 public:
  // The scan states of the protocol.
  static constexpr int kFound = 20, kConnecting = 21, kConnected = 22, kPairing = 23, kFailed = 24;
  // A search finds one simulated gamepad every kFindEveryMs and ends after kSearchMs.
  static constexpr engine::Millis kFindEveryMs = 1500;
  static constexpr engine::Millis kSearchMs = 20000;
  // Connecting, and pairing, each take this long.
  static constexpr engine::Millis kConnectStepMs = 1500;
  // Simulated gamepads have ids from here on, far above the platform's (which count plug-ins).
  static constexpr std::int64_t kFirstSimulatedId = 9001;
  // A platform gamepad's name is cut to this many bytes (and kept valid UTF-8).
  static constexpr std::size_t kMaxNameBytes = 64;

  // What the box tells the UI, called from the scheduler (or from the call that caused it).
  struct Events {
    std::function<void(const std::string& text)> message;  // a line for the search dialog
    std::function<void()> scanned;            // the found gamepads or their states changed
    std::function<void()> connectedChanged;   // a simulated gamepad connected or disconnected
    std::function<void()> searchEnded;        // the search ended by itself
  };

  // `language` "CHN" words the messages in Chinese, anything else in English.
  Gamepads(engine::Scheduler& scheduler, std::string language, Events events);
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // A platform gamepad plugged in (or renamed) and pulled out; true when the connected list
  // changed. A gamepad without a name is called "Gamepad N".
  bool plugged(int id, std::string_view name);
  bool unplugged(int id);

  // Starts a search (again from the beginning when one runs).
  void startSearch();
  // Stops the search the UI asked to stop; false when none runs (then nothing is said).
  bool cancelSearch();
  bool isSearching() const { return searching_; }
  // Connects a found gamepad (state 20 or 24) or disconnects a connected one (22); false, and
  // nothing changes, for an unknown id or another state.
  bool connect(std::int64_t id);
  bool disconnect(std::int64_t id);

  // The connected gamepads, in the order they were connected.
  const std::vector<Gamepad>& connected() const { return connected_; }
  // The state of a simulated gamepad: nullopt while no search has found it.
  std::optional<int> stateOf(std::int64_t id) const;

  // The connected list as the protocol's gamepad list, and the found gamepads with their states.
  std::string connectedJson() const;
  std::string scannedJson() const;

 private:
  struct Simulated {
    Gamepad pad;
    PadAnswer answer;
    int state = 0;  // 0: not found
    engine::Timer step;  // of a connection under way
  };

  Simulated* find(std::int64_t id);
  void found(Simulated& pad);
  void endSearch();
  void advanceConnection(Simulated& pad);
  void setConnected(Simulated& pad, bool connected);
  void say(const std::string& text) const;
  std::string text(const char* english, const char* chinese) const;

  engine::Scheduler& scheduler_;
  bool chinese_;
  Events events_;
  std::vector<Simulated> simulated_;
  std::vector<Gamepad> connected_;
  bool searching_ = false;
  std::vector<engine::Timer> searchTimers_;
};

}  // namespace host::demo
