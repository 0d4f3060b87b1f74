#pragma once
// The one encoder of outbound messages: a builder per message the UI sends.
//
// Message texts are assembled by concatenation and the host reads single-quoted strings, so a
// value inserted into the text (an id, a keyword, a page number) must not be able to end its
// string or change the message. Every builder checks what it inserts; a value holding a single
// quote, a backslash or a control character (below 0x20, or 0x7F), or one that is not UTF-8,
// makes the builder refuse the whole message (nullopt, logged at debug level) rather than send a
// damaged one: what is sent arrives exactly as it was given.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/game_state.h"
#include "protocol/records.h"

namespace protocol {

// A message ready for JLCommunication::send: the three texts of its text form.
struct OutboundMessage {
  std::string action;
  std::string key;
  std::string data;
  friend bool operator==(const OutboundMessage&, const OutboundMessage&) = default;
};

// A value inserted into a message: a text as given, or a whole number written in decimal, so
// that ids and page numbers held as numbers go out as text ('2', not 2).
class MessageValue {
 public:
  MessageValue(std::string_view text) : text_(text) {}
  MessageValue(const char* text) : text_(text) {}
  MessageValue(const std::string& text) : text_(text) {}
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  MessageValue(T number) : text_(std::to_string(number)) {}

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// True when `value` can be inserted into a message text: valid UTF-8 without single quote,
// backslash or control character.
bool isSafeValue(std::string_view value);

// Game actions, all sent with L_REQUEST_DOWNLOAD and the game's id (src/model/game_state.h, where
// the state table names the action of each state).
using model::GameAction;

// The device switches that L_ACTION_SETTING / L_ACTION_SWITCH_STATE toggles.
enum class DeviceSwitch { autoSetting, emuMouse, emuTouch, scanWifi, scanUsb, scanBluetooth };

// The switch named by the device manager's "changeSetting" value ("auto_setting", "emu_mouse",
// "emu_touch", "scan_wifi", "scan_usb", "scan_bt"); none for any other name.
std::optional<DeviceSwitch> deviceSwitchNamed(std::string_view name);

namespace outbound {

// Start-up and page reports.
std::optional<OutboundMessage> prepared();
std::optional<OutboundMessage> pageReport(std::string_view pageName);  // a PAGE_ constant

// Content requests.
std::optional<OutboundMessage> detailRequest(const MessageValue& appId);
std::optional<OutboundMessage> guessRequest(const MessageValue& appId);
std::optional<OutboundMessage> installedGames();
std::optional<OutboundMessage> gameManagement();
std::optional<OutboundMessage> platformList();
std::optional<OutboundMessage> platformGames(const MessageValue& platformId);
std::optional<OutboundMessage> platformCategoryPage(const MessageValue& platformId, const MessageValue& categoryId,
                                                    const MessageValue& page);
std::optional<OutboundMessage> remoteFirstPage();
std::optional<OutboundMessage> remoteCategoryPage(const MessageValue& page, const MessageValue& categoryId);
std::optional<OutboundMessage> topListPage(const MessageValue& page);
std::optional<OutboundMessage> topicGames(const MessageValue& structId);
std::optional<OutboundMessage> searchAlbum(const MessageValue& structId);
std::optional<OutboundMessage> searchResultPage(const MessageValue& keyword, const MessageValue& page);
// The image request list as standard JSON, always a list. Addresses may hold any UTF-8 text;
// receipt texts must also be free of double quotes and equals signs, which the host's echo would
// not bring back unchanged.
std::optional<OutboundMessage> imageRequests(const std::vector<ImageRequest>& requests);
std::optional<OutboundMessage> userCentre();

// Game actions.
std::optional<OutboundMessage> gameAction(GameAction action, const MessageValue& appId);

// Device settings and gamepads.
std::optional<OutboundMessage> switchSetting(DeviceSwitch which);
std::optional<OutboundMessage> takeover();
std::optional<OutboundMessage> checkUpdate();
std::optional<OutboundMessage> gamepadAssistant();
std::optional<OutboundMessage> setStorage(const MessageValue& storageId);
std::optional<OutboundMessage> startGamepadSearch();
std::optional<OutboundMessage> cancelGamepadSearch();
std::optional<OutboundMessage> connectGamepad(const MessageValue& gamepadId);
std::optional<OutboundMessage> disconnectGamepad(const MessageValue& gamepadId);

}  // namespace outbound
}  // namespace protocol
