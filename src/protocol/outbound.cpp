#include "protocol/outbound.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/json_lines.h"
#include "engine/log.h"
#include "protocol/jl_communication.h"
#include "protocol/utf8.h"

namespace protocol {

namespace {

using C = JLCommunication;

// The empty key or data: two single quotes, so that the text reads 'key':'' or 'data':''.
constexpr std::string_view kEmpty = "''";

// One piece of a data text: literal text, or a named value that is checked before insertion.
struct Piece {
  Piece(const char* literal) : text(literal) {}
  Piece(std::string_view name, const MessageValue& value) : text(value.text()), valueName(name) {}

  std::string_view text;
  std::string_view valueName;  // empty for literal text
};

// Joins the pieces into the message's data, refusing the message when a value is unsafe.
std::optional<OutboundMessage> compose(std::string_view row, std::string_view action, std::string_view key,
                                       std::initializer_list<Piece> data) {
  std::string text;
  for (const Piece& piece : data) {
    if (!piece.valueName.empty() && !isSafeValue(piece.text)) {
      engine::log::debug("outbound ", row, ": not sent, ", piece.valueName,
                         " holds a quote, backslash, control character or ill-formed UTF-8");
      return std::nullopt;
    }
    text += piece.text;
  }
  return OutboundMessage{std::string(action), std::string(key), std::move(text)};
}

std::optional<OutboundMessage> bare(std::string_view action, std::string_view key) {
  return OutboundMessage{std::string(action), std::string(key), std::string(kEmpty)};
}

std::optional<OutboundMessage> appIdMessage(std::string_view row, std::string_view action, std::string_view key,
                                            const MessageValue& appId) {
  return compose(row, action, key, {"{'app_id':'", {"app id", appId}, "'}"});
}

std::optional<OutboundMessage> gamepadIdMessage(std::string_view row, std::string_view key, const MessageValue& id) {
  return compose(row, C::L_ACTION_GAMEPAD, key, {"{'gamepad_id':'", {"gamepad id", id}, "'}"});
}

// Receipt texts come back in the host's image reply, where quotes become double quotes and
// equals signs colons before decoding; a receipt holding either could not be matched again.
bool isEchoSafe(std::string_view text) {
  return isSafeValue(text) && text.find_first_of("\"=") == std::string_view::npos;
}

bool isEchoSafe(const ImageReceipt& receipt) {
  const auto* idText = std::get_if<std::string>(&receipt.buttonId);
  return isEchoSafe(receipt.action) && isEchoSafe(receipt.scene) && (!idText || isEchoSafe(*idText)) &&
         (!receipt.structId || isEchoSafe(*receipt.structId));
}

nlohmann::json toJson(const ImageRequest& entry) {
  nlohmann::json receipt = {{"action", entry.receipt.action}, {"scene", entry.receipt.scene}};
  std::visit([&receipt](const auto& id) { receipt["buttonId"] = id; }, entry.receipt.buttonId);
  if (entry.receipt.structId) receipt["structId"] = *entry.receipt.structId;
  return {{"request", entry.request}, {"receipt", std::move(receipt)}};
}

}  // namespace

bool isSafeValue(std::string_view value) {
  for (char ch : value) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == '\'' || byte == '\\' || byte < 0x20 || byte == 0x7F) return false;
  }
  // The host repairs ill-formed UTF-8 as it reads, so such a value would not arrive as sent.
  return isValidUtf8(value);
}

std::optional<DeviceSwitch> deviceSwitchNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, DeviceSwitch> kNames[] = {
      {"auto_setting", DeviceSwitch::autoSetting}, {"emu_mouse", DeviceSwitch::emuMouse},
      {"emu_touch", DeviceSwitch::emuTouch},       {"scan_wifi", DeviceSwitch::scanWifi},
      {"scan_usb", DeviceSwitch::scanUsb},         {"scan_bt", DeviceSwitch::scanBluetooth},
  };
  for (const auto& [text, which] : kNames) {
    if (text == name) return which;
  }
  return std::nullopt;
}

namespace outbound {

std::optional<OutboundMessage> prepared() { return bare(C::L_ACTION_PREPARED, kEmpty); }

std::optional<OutboundMessage> pageReport(std::string_view pageName) {
  return compose("page report", C::L_ACTION_CURRENT_PAGE, kEmpty, {"{'current_page':'", {"page name", pageName}, "'}"});
}

std::optional<OutboundMessage> detailRequest(const MessageValue& appId) {
  return appIdMessage("detail request", C::L_REQUEST_DETAIL, "'detail_games'", appId);
}

std::optional<OutboundMessage> guessRequest(const MessageValue& appId) {
  return appIdMessage("guess request", C::L_REQUEST_DETAIL, "'guess_games'", appId);
}

std::optional<OutboundMessage> installedGames() { return bare(C::L_REQUEST_MYGAME, C::KEY_INSTALLED_GAMES); }

std::optional<OutboundMessage> gameManagement() { return bare(C::L_REQUEST_MYGAME, C::KEY_GAME_MANAGEMENT); }

std::optional<OutboundMessage> platformList() { return bare(C::L_REQUEST_PLATFORM_DATA, "platform_data"); }

std::optional<OutboundMessage> platformGames(const MessageValue& platformId) {
  return compose("platform games", C::L_REQUEST_PLATFORM_DATA, "'platform_game_data'",
                 {"{'platform_id':'", {"platform id", platformId}, "','page_count':'1','page_size':'32'}"});
}

std::optional<OutboundMessage> platformCategoryPage(const MessageValue& platformId, const MessageValue& categoryId,
                                                    const MessageValue& page) {
  return compose("platform category page", C::L_REQUEST_PLATFORM_DATA, "'platform_game_data'",
                 {"{'platform_id':'", {"platform id", platformId}, "','category_id':'", {"category id", categoryId},
                  "','page_count':'", {"page number", page}, "','page_size':'32'}"});
}

std::optional<OutboundMessage> remoteFirstPage() {
  return OutboundMessage{std::string(C::L_REQUEST_REMOTE_DATA), std::string(kEmpty), "{'page_count':'1','page_size':'32'}"};
}

std::optional<OutboundMessage> remoteCategoryPage(const MessageValue& page, const MessageValue& categoryId) {
  return compose("remote category page", C::L_REQUEST_REMOTE_DATA, kEmpty,
                 {"{'page_count':'", {"page number", page}, "','page_size':'32','category_id':'",
                  {"category id", categoryId}, "'}"});
}

std::optional<OutboundMessage> topListPage(const MessageValue& page) {
  return compose("top list page", C::L_REQUEST_ALL_THE_PEOPLE_DATA, kEmpty,
                 {"{'page_count':'", {"page number", page}, "','page_size':'32'}"});
}

std::optional<OutboundMessage> topicGames(const MessageValue& structId) {
  return compose("topic games", C::L_REQUEST_TOPIC, "topic_games", {"{'struct_id':'", {"struct id", structId}, "'}"});
}

std::optional<OutboundMessage> searchAlbum(const MessageValue& structId) {
  return compose("search album", C::L_REQUEST_SEARCH_RESULT, C::PAGE_SEARCH_ALBUM,
                 {"{'struct_id':'", {"struct id", structId}, "'}"});
}

std::optional<OutboundMessage> searchResultPage(const MessageValue& keyword, const MessageValue& page) {
  // The blanks around the last two colons are part of the form the host expects.
  return compose("search result page", C::L_REQUEST_SEARCH_RESULT, "search_result",
                 {"{'keyword':'", {"keyword", keyword}, "','page_size' : '32','page_count' : '", {"page number", page}, "'}"});
}

std::optional<OutboundMessage> imageRequests(const std::vector<ImageRequest>& requests) {
  auto list = nlohmann::json::array();
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const ImageRequest& entry = requests[i];
    if (!isEchoSafe(entry.receipt)) {
      engine::log::debug("outbound image request list: not sent, receipt ", i,
                         " holds a quote, backslash, equals sign, control character or ill-formed UTF-8");
      return std::nullopt;
    }
    if (!isValidUtf8(entry.request)) {
      engine::log::debug("outbound image request list: not sent, address ", i, " is not UTF-8");
      return std::nullopt;
    }
    list.push_back(toJson(entry));
  }
  // Addresses are escaped by the JSON writer, and the characters that split lines for some of
  // the host's readers (which the writer leaves raw) are escaped too.
  return OutboundMessage{std::string(C::L_REQUEST_IMAGE), "loadImage",
                         engine::lineSafeJson(list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))};
}

std::optional<OutboundMessage> userCentre() { return bare(C::L_REQUEST_USER_CENTER, kEmpty); }

std::optional<OutboundMessage> gameAction(GameAction action, const MessageValue& appId) {
  std::string_view key;
  switch (action) {
    case GameAction::download: key = C::GAME_DOWNLOAD; break;
    case GameAction::pause: key = C::GAME_DOWNLOAD_PAUSE; break;
    case GameAction::cancelDownload: key = C::GAME_DOWNLOAD_CANCEL; break;
    case GameAction::cancelUnzip: key = C::GAME_DZIP_CANCEL; break;
    case GameAction::install: key = C::GAME_INSTALL; break;
    case GameAction::uninstall: key = C::GAME_UNINSTALL; break;
    case GameAction::play: key = C::GAME_PLAY; break;
  }
  return appIdMessage("game action", C::L_REQUEST_DOWNLOAD, key, appId);
}

std::optional<OutboundMessage> switchSetting(DeviceSwitch which) {
  const char* data = "";
  switch (which) {
    case DeviceSwitch::autoSetting: data = "{'key':'setting_auto'}"; break;
    case DeviceSwitch::emuMouse: data = "{'key':'setting_support_mouse'}"; break;
    case DeviceSwitch::emuTouch: data = "{'key':'setting_support_touch'}"; break;
    case DeviceSwitch::scanWifi: data = "{'key':'setting_support_wifi'}"; break;
    case DeviceSwitch::scanUsb: data = "{'key':'setting_usb'}"; break;
    case DeviceSwitch::scanBluetooth: data = "{'key':'setting_bluetooth'}"; break;
  }
  return OutboundMessage{std::string(C::L_ACTION_SETTING), std::string(C::L_ACTION_SWITCH_STATE), data};
}

std::optional<OutboundMessage> takeover() { return bare(C::L_ACTION_GAMEPAD, C::L_ACTION_FORCE_CONTROL); }

std::optional<OutboundMessage> checkUpdate() { return bare(C::L_ACTION_SETTING, C::L_ACTION_CHECK_UPDATE); }

std::optional<OutboundMessage> gamepadAssistant() { return bare(C::L_ACTION_SETTING, C::L_ACTION_GAMEPAD_ASSISTANT); }

std::optional<OutboundMessage> setStorage(const MessageValue& storageId) {
  return compose("set storage", C::L_ACTION_SET_STORAGE, kEmpty, {"{'storage_id':'", {"storage id", storageId}, "'}"});
}

std::optional<OutboundMessage> startGamepadSearch() { return bare(C::L_ACTION_GAMEPAD, C::L_ACTION_START_SEARCH); }

std::optional<OutboundMessage> cancelGamepadSearch() { return bare(C::L_ACTION_GAMEPAD, C::L_ACTION_CANCEL_SEARCH); }

std::optional<OutboundMessage> connectGamepad(const MessageValue& gamepadId) {
  return gamepadIdMessage("connect gamepad", C::L_ACTION_CONNECT_GAMEPAD, gamepadId);
}

std::optional<OutboundMessage> disconnectGamepad(const MessageValue& gamepadId) {
  return gamepadIdMessage("disconnect gamepad", C::L_ACTION_DISCONNECT_GAMEPAD, gamepadId);
}

}  // namespace outbound
}  // namespace protocol
