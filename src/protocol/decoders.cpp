#include "protocol/decoders.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "protocol/utf8.h"

namespace protocol {

bool withinJsonDepth(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char ch : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (ch == '\\') {
        escaped = true;
      } else if (ch == '"') {
        inString = false;
      }
      continue;
    }
    if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > maxDepth) return false;
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
  return true;
}

namespace {

using Json = nlohmann::json;

// --- Parsing with limits ----------------------------------------------------------------------

// Tracks one payload's decoding so that every reason to ignore it is logged under its name.
class Decoding {
 public:
  explicit Decoding(std::string_view payload) : payload_(payload) {}

  std::nullopt_t fail(std::string_view reason) const {
    engine::log::debug("inbound ", payload_, ": ignored, ", reason);
    return std::nullopt;
  }

  // Parses a JSON text under the size and depth limits, repairing ill-formed UTF-8 first.
  std::optional<Json> parse(std::string_view text) const {
    if (text.size() > kMaxPayloadBytes) return fail("over the size limit");
    if (!withinJsonDepth(text)) return fail("nested too deeply");
    Json value = Json::parse(repairUtf8(text), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return fail("not JSON");
    return value;
  }

  // Parses `text` and requires a list.
  std::optional<Json> parseList(std::string_view text) const { return require(parse(text), &Json::is_array, "not a list"); }
  // Parses `text` and requires an object.
  std::optional<Json> parseObject(std::string_view text) const {
    return require(parse(text), &Json::is_object, "not an object");
  }

  // A field holding the JSON text of a list (or, leniently, the list itself).
  std::optional<Json> nestedList(const Json& object, const char* field) const {
    return require(nested(object, field), &Json::is_array, "a nested field is not a list");
  }
  // A field holding the JSON text of an object (or the object itself).
  std::optional<Json> nestedObject(const Json& object, const char* field) const {
    return require(nested(object, field), &Json::is_object, "a nested field is not an object");
  }

  // Checks the size limit on a plain-text payload and repairs it.
  std::optional<std::string> plainText(std::string_view text) const {
    if (text.size() > kMaxPayloadBytes) return fail("over the size limit");
    return repairUtf8(text);
  }

 private:
  std::optional<Json> nested(const Json& object, const char* field) const {
    const auto it = object.find(field);
    if (it == object.end()) return fail(std::string("no field ") + field);
    return nested(*it);
  }

 public:
  // A value holding JSON text (decoded again), or already a list or object.
  std::optional<Json> nested(const Json& value) const {
    if (value.is_string()) return parse(value.get_ref<const std::string&>());
    if (value.is_array() || value.is_object()) return value;
    return fail("a nested value holds no JSON");
  }

 private:

  std::optional<Json> require(std::optional<Json> value, bool (Json::*test)() const noexcept, const char* reason) const {
    if (!value) return std::nullopt;
    if (!((*value).*test)()) return fail(reason);
    return value;
  }

  std::string_view payload_;
};

// Runs one decoder; anything thrown from a corner of the JSON library is logged and ignored.
template <class Decoder>
auto guarded(std::string_view payload, Decoder decoder) -> decltype(decoder(Decoding(payload))) {
  const Decoding decoding(payload);
  try {
    return decoder(decoding);
  } catch (const std::exception& error) {
    return decoding.fail(error.what());
  }
}

// --- Field readers ----------------------------------------------------------------------------

const Json* field(const Json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// A text field; a number reads as its text form. Null, booleans, lists and objects read as absent.
std::optional<std::string> optText(const Json& object, const char* name) {
  const Json* value = field(object, name);
  if (!value) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number()) return value->dump();
  return std::nullopt;
}

std::string text(const Json& object, const char* name) { return optText(object, name).value_or(std::string()); }

// The first of the named fields that holds something other than a text or a number (a null
// counts as absent), or nullptr when there is none: a record with a list where a name belongs is
// not the record it claims.
const char* fieldOfWrongType(const Json& object, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const Json* value = field(object, name);
    if (value && !value->is_null() && !value->is_string() && !value->is_number()) return name;
  }
  return nullptr;
}

std::string wrongTypeReason(const char* name) { return std::string(name) + " is not a text or a number"; }

bool isText(const Json& object, const char* name, std::string_view expected) {
  const Json* value = field(object, name);
  return value && value->is_string() && value->get_ref<const std::string&>() == expected;
}

std::optional<double> numberFromText(std::string_view digits) {
  while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
  while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t')) digits.remove_suffix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// A count or page number: a JSON number, or a text holding one.
std::optional<HostNumber> hostNumber(const Json& object, const char* name) {
  const Json* value = field(object, name);
  if (!value) return std::nullopt;
  if (value->is_number()) {
    const double number = value->get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return HostNumber{number, false};
  }
  if (value->is_string()) {
    if (auto number = numberFromText(value->get_ref<const std::string&>())) return HostNumber{*number, true};
  }
  return std::nullopt;
}

// A JSON number whose value is whole and fits Int (2 and 2.0 alike; a numeric text does not count).
template <class Int>
std::optional<Int> wholeValue(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return std::nullopt;
    return static_cast<Int>(number);
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<Int>::min() || number > std::numeric_limits<Int>::max()) return std::nullopt;
    return static_cast<Int>(number);
  }
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // Bounds are checked in double; the upper bound is exclusive because max() may round up.
    if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
    if (number < static_cast<double>(std::numeric_limits<Int>::min()) ||
        number >= static_cast<double>(std::numeric_limits<Int>::max())) {
      return std::nullopt;
    }
    return static_cast<Int>(number);
  }
  return std::nullopt;
}

// A field that must be a JSON whole number (a numeric text does not count).
template <class Int>
std::optional<Int> wholeNumber(const Json& object, const char* name) {
  const Json* value = field(object, name);
  if (!value) return std::nullopt;
  return wholeValue<Int>(*value);
}

// A status switch: off exactly when the host sent the text "0".
bool switchOn(const Json& object, const char* name) { return !isText(object, name, "0"); }

std::string withoutBackslashes(std::string text) {
  std::erase(text, '\\');
  return text;
}

// --- Shared record readers --------------------------------------------------------------------

constexpr int kMaxCellIndex = 10000;

// A cell rectangle from "left,top,right,bottom", read as the JSON list "[" + text + "]": four
// numbers whose values are whole ("2" or "2.0"), counted from 1, each end no smaller than the
// start.
std::optional<CellRect> cellFrom(const Json& object) {
  const Json* position = field(object, "struct_position");
  if (!position || !position->is_string()) return std::nullopt;
  // A cell that does not decode leaves the element without a cell; the list still decodes.
  const Decoding cellDecoding("cell position");
  const auto list = cellDecoding.parseList("[" + position->get<std::string>() + "]");
  if (!list) return std::nullopt;
  if (list->size() != 4) return cellDecoding.fail("it does not hold four numbers");
  int corners[4] = {};
  for (std::size_t i = 0; i < 4; ++i) {
    const Json& corner = (*list)[i];
    if (!corner.is_number()) return cellDecoding.fail("it holds a value that is not a number");
    const auto number = wholeValue<std::int64_t>(corner);
    if (!number) return cellDecoding.fail("it holds a number that is not whole or is out of range");
    if (*number < 1 || *number > kMaxCellIndex) return cellDecoding.fail("it is out of range");
    corners[i] = static_cast<int>(*number);
  }
  const CellRect cell{corners[0], corners[1], corners[2], corners[3]};
  if (cell.right < cell.left || cell.bottom < cell.top) return cellDecoding.fail("it ends before it starts");
  return cell;
}

GameEntry gameEntry(const Json& object) {
  GameEntry entry;
  entry.appId = text(object, "app_id");
  entry.name = text(object, "struct_name");
  if (auto background = optText(object, "struct_background")) entry.background = withoutBackslashes(std::move(*background));
  entry.icon = optText(object, "struct_icon");
  entry.platform = text(object, "struct_platform");
  entry.ctrlType = text(object, "struct_ctrltype");
  entry.onClick = text(object, "struct_onclick");
  entry.position = hostNumber(object, "struct_position");
  entry.downloadCount = optText(object, "struct_download_cnt");
  entry.appCount = text(object, "struct_app_count");
  entry.appState = wholeNumber<int>(object, "app_state");
  entry.downloadProgress = optText(object, "app_download_progress");
  return entry;
}

GamepadInfo gamepadInfo(const Json& object) {
  GamepadInfo pad;
  pad.name = text(object, "gamepad_name");
  pad.id = wholeNumber<std::int64_t>(object, "gamepad_id");
  pad.address = text(object, "gamepad_address");
  pad.state = wholeNumber<int>(object, "gamepad_state");
  return pad;
}

// Every element of `list` through `read`; an element that is not an object fails the list.
template <class Read>
auto listOf(const Json& list, const Decoding& decoding, Read read)
    -> std::optional<std::vector<decltype(read(list))>> {
  std::vector<decltype(read(list))> out;
  out.reserve(list.size());
  for (const Json& element : list) {
    if (!element.is_object()) return decoding.fail("a list element is not an object");
    out.push_back(read(element));
  }
  return out;
}

std::optional<GameList> gamesFrom(const std::optional<Json>& list, const Decoding& decoding) {
  if (!list) return std::nullopt;
  if (!list->is_array()) return decoding.fail("a game list is not a list");
  return listOf(*list, decoding, gameEntry);
}

std::optional<GameList> nestedGames(const Json& object, const char* name, const Decoding& decoding) {
  return gamesFrom(decoding.nestedList(object, name), decoding);
}

std::optional<std::vector<GamepadInfo>> gamepadList(const Json& list, const Decoding& decoding) {
  return listOf(list, decoding, gamepadInfo);
}

// True when the reply's state is "ok"; logs otherwise.
bool stateOk(const Json& object, const Decoding& decoding) {
  if (isText(object, "state", "ok")) return true;
  decoding.fail("state is not ok");
  return false;
}

}  // namespace


// --- Decoders ---------------------------------------------------------------------------------

std::optional<UserInfo> decodeUserInfo(std::string_view data) {
  return guarded("user info", [&](const Decoding& decoding) -> std::optional<UserInfo> {
    const auto object = decoding.parseObject(data);
    if (!object) return std::nullopt;
    UserInfo info;
    if (isText(*object, "user_state", "logged_in")) {
      info.state = UserState::loggedIn;
    } else if (isText(*object, "user_state", "logged_out")) {
      info.state = UserState::loggedOut;
    } else {
      return decoding.fail("user_state is neither logged_in nor logged_out");
    }
    info.name = text(*object, "user_name");
    info.icon = text(*object, "user_icon");
    return info;
  });
}

std::optional<LoginProgress> decodeLoginProgress(std::string_view data) {
  return guarded("login progress", [&](const Decoding& decoding) -> std::optional<LoginProgress> {
    const auto object = decoding.parseObject(data);
    if (!object) return std::nullopt;
    const auto progress = hostNumber(*object, "progress");
    if (!progress) return decoding.fail("progress is not a number");
    return LoginProgress{*progress};
  });
}

std::optional<std::string> decodeLanguage(std::string_view data) {
  return guarded("language", [&](const Decoding& decoding) { return decoding.plainText(data); });
}

std::optional<std::vector<GamepadInfo>> decodeGamepadList(std::string_view data) {
  return guarded("gamepad list", [&](const Decoding& decoding) -> std::optional<std::vector<GamepadInfo>> {
    const auto list = decoding.parseList(data);
    if (!list) return std::nullopt;
    return gamepadList(*list, decoding);
  });
}

std::optional<bool> decodeRootAccess(std::string_view data) {
  if (data == "1") return true;
  if (data == "0") return false;
  engine::log::debug("inbound root access: ignored, neither 1 nor 0");
  return std::nullopt;
}

std::optional<std::string> decodeGamepadMessage(std::string_view data) {
  return guarded("gamepad message", [&](const Decoding& decoding) { return decoding.plainText(data); });
}

bool decodeImeReady(std::string_view data) { return data == "1"; }

std::optional<MyGames> decodeMyGames(std::string_view data) {
  return guarded("my games", [&](const Decoding& decoding) -> std::optional<MyGames> {
    const auto object = decoding.parseObject(data);
    if (!object || !stateOk(*object, decoding)) return std::nullopt;
    auto installed = nestedGames(*object, "installed_game", decoding);
    if (!installed) return std::nullopt;
    MyGames games;
    games.installed = std::move(*installed);
    games.toBeUpdateCount = hostNumber(*object, "to_be_update_count");
    games.toBeInstalledCount = hostNumber(*object, "to_be_installed_count");
    games.pausedCount = hostNumber(*object, "paused_count");
    games.downloadingCount = hostNumber(*object, "downloading_count");
    return games;
  });
}

std::optional<GameList> decodeGameList(std::string_view data) {
  return guarded("game list", [&](const Decoding& decoding) -> std::optional<GameList> {
    const auto list = decoding.parseList(data);
    if (!list) return std::nullopt;
    return listOf(*list, decoding, gameEntry);
  });
}

std::optional<std::vector<CellDesc>> decodeLayout(std::string_view data) {
  return guarded("layout", [&](const Decoding& decoding) -> std::optional<std::vector<CellDesc>> {
    const auto list = decoding.parseList(data);
    if (!list) return std::nullopt;
    return listOf(*list, decoding, [&](const Json& element) {
      CellDesc cell;
      cell.cell = cellFrom(element);
      cell.icon_1 = text(element, "struct_display");
      cell.icon_2 = text(element, "struct_icon");
      cell.icon_3 = text(element, "struct_background");
      cell.caption = text(element, "struct_name");
      cell.platform = text(element, "struct_platform");
      cell.ctrlType = text(element, "struct_ctrltype");
      cell.isNew = text(element, "struct_new");
      cell.newCount = cell.isNew;
      cell.downloads = text(element, "struct_app_count");
      cell.gameCount = text(element, "struct_count");
      cell.appId = text(element, "app_id");
      cell.structId = text(element, "struct_id");
      cell.onClick = text(element, "struct_onclick");
      return cell;
    });
  });
}

std::optional<TopListPage> decodeTopListPage(std::string_view data) {
  return guarded("top list page", [&](const Decoding& decoding) -> std::optional<TopListPage> {
    const auto object = decoding.parseObject(data);
    if (!object) return std::nullopt;
    auto games = nestedGames(*object, "allthepeople_games", decoding);
    if (!games) return std::nullopt;
    return TopListPage{hostNumber(*object, "page_count"), std::move(*games)};
  });
}

std::optional<CategoryPage> decodeCategoryPage(std::string_view data) {
  return guarded("category page", [&](const Decoding& decoding) -> std::optional<CategoryPage> {
    const auto object = decoding.parseObject(data);
    if (!object || !stateOk(*object, decoding)) return std::nullopt;
    CategoryPage page;
    if (field(*object, "category_info")) {
      const auto list = decoding.nestedList(*object, "category_info");
      if (!list) return std::nullopt;
      page.categories = listOf(*list, decoding, [](const Json& element) {
        return CategoryInfo{text(element, "struct_id"), text(element, "struct_name")};
      });
      if (!page.categories) return std::nullopt;
    }
    const auto byCategory = decoding.nestedObject(*object, "game_info");
    if (!byCategory) return std::nullopt;
    for (const auto& [categoryId, value] : byCategory->items()) {
      auto games = gamesFrom(decoding.nested(value), decoding);
      if (!games) return std::nullopt;
      page.games.emplace(categoryId, std::move(*games));
    }
    page.pageCount = hostNumber(*object, "page_count");
    if (field(*object, "platform_id")) page.platformId = text(*object, "platform_id");
    return page;
  });
}

std::optional<std::vector<PlatformDesc>> decodePlatforms(std::string_view data) {
  return guarded("platform list", [&](const Decoding& decoding) -> std::optional<std::vector<PlatformDesc>> {
    const auto list = decoding.parseList(data);
    if (!list) return std::nullopt;
    return listOf(*list, decoding, [&](const Json& element) {
      return PlatformDesc{cellFrom(element),          text(element, "struct_name_id"),
                          text(element, "struct_name"),         text(element, "struct_app_count"),
                          text(element, "struct_new"),          text(element, "struct_id")};
    });
  });
}

std::optional<std::vector<TopicDesc>> decodeTopics(std::string_view data) {
  return guarded("search topics", [&](const Decoding& decoding) -> std::optional<std::vector<TopicDesc>> {
    const auto list = decoding.parseList(data);
    if (!list) return std::nullopt;
    return listOf(*list, decoding, [&](const Json& element) {
      return TopicDesc{text(element, "struct_name"), cellFrom(element), text(element, "struct_id"),
                       text(element, "struct_onclick")};
    });
  });
}

std::optional<TopicResult> decodeTopicResult(std::string_view data) {
  return guarded("topic games", [&](const Decoding& decoding) -> std::optional<TopicResult> {
    const auto object = decoding.parseObject(data);
    if (!object) return std::nullopt;
    auto games = nestedGames(*object, "result", decoding);
    if (!games) return std::nullopt;
    return TopicResult{text(*object, "struct_id"), std::move(*games)};
  });
}

std::optional<SearchReply> decodeSearchResult(std::string_view data) {
  return guarded("search result", [&](const Decoding& decoding) -> std::optional<SearchReply> {
    const auto object = decoding.parseObject(data);
    if (!object) return std::nullopt;
    SearchReply reply;
    reply.keyword = text(*object, "keyword");
    reply.pageCount = hostNumber(*object, "page_count");
    if (isText(*object, "result", "NETWORK_FAILURE")) {
      reply.outcome = SearchOutcome::networkFailure;
    } else if (isText(*object, "result", "NO_RESULT")) {
      reply.outcome = SearchOutcome::noResult;
    } else {
      auto games = nestedGames(*object, "result", decoding);
      if (!games) return std::nullopt;
      reply.games = std::move(*games);
    }
    return reply;
  });
}

std::optional<ImageReply> decodeImageReply(std::string_view data) {
  return guarded("image reply", [&](const Decoding& decoding) -> std::optional<ImageReply> {
    if (data.size() > kMaxPayloadBytes) return decoding.fail("over the size limit");
    std::string json(data);
    for (char& ch : json) {
      if (ch == '\'') ch = '"';
      if (ch == '=') ch = ':';
    }
    const auto object = decoding.parseObject(json);
    if (!object || !stateOk(*object, decoding)) return std::nullopt;
    const Json* key = field(*object, "key");
    const Json* path = field(*object, "path");
    if (!key || !key->is_object()) return decoding.fail("no receipt");
    if (!path || !path->is_string()) return decoding.fail("no path");
    ImageReply reply;
    reply.path = path->get<std::string>();
    reply.receipt.action = text(*key, "action");
    reply.receipt.scene = text(*key, "scene");
    reply.receipt.structId = optText(*key, "structId");
    if (auto number = wholeNumber<std::int64_t>(*key, "buttonId")) {
      reply.receipt.buttonId = *number;
    } else if (const Json* id = field(*key, "buttonId"); id && id->is_string()) {
      reply.receipt.buttonId = id->get<std::string>();
    } else {
      return decoding.fail("the receipt has no buttonId");
    }
    return reply;
  });
}

std::optional<DetailReply> decodeDetail(std::string_view data) {
  return guarded("game detail", [&](const Decoding& decoding) -> std::optional<DetailReply> {
    const auto object = decoding.parseObject(data);
    if (!object) return std::nullopt;
    if (!isText(*object, "state", "ok")) return DetailReply{};  // the host's failure, shown as such
    const auto info = decoding.nestedObject(*object, "game_info");
    if (!info) return std::nullopt;
    if (const char* wrong = fieldOfWrongType(*info, {"app_id", "app_name", "app_type", "app_size", "app_download", "app_lastmodify",
                                                     "app_language", "app_version", "app_description", "app_ctrltype",
                                                     "app_platform", "app_icon", "app_video_icon", "app_video_url"})) {
      return decoding.fail(wrongTypeReason(wrong));
    }
    if (field(*info, "app_state") && !wholeNumber<int>(*info, "app_state")) return decoding.fail("app_state is not a whole number");
    GameDetail detail;
    detail.appId = text(*info, "app_id");
    detail.appName = text(*info, "app_name");
    detail.appType = text(*info, "app_type");
    detail.appSize = text(*info, "app_size");
    detail.appDownload = text(*info, "app_download");
    detail.appLastModify = text(*info, "app_lastmodify");
    detail.appLanguage = text(*info, "app_language");
    detail.appVersion = text(*info, "app_version");
    detail.appDescription = text(*info, "app_description");
    detail.appState = wholeNumber<int>(*info, "app_state");
    // The progress is optional: one that does not read leaves the detail without it.
    detail.appDownloadProgress = optText(*info, "app_download_progress");
    if (!detail.appDownloadProgress && field(*info, "app_download_progress")) {
      engine::log::debug("inbound game detail: app_download_progress of the wrong type left out");
    }
    detail.appCtrlType = text(*info, "app_ctrltype");
    detail.appPlatform = text(*info, "app_platform");
    detail.appIcon = text(*info, "app_icon");
    detail.appVideoIcon = text(*info, "app_video_icon");
    detail.appVideoUrl = text(*info, "app_video_url");
    return DetailReply{std::move(detail)};
  });
}

std::optional<GuessReply> decodeGuess(std::string_view data) {
  return guarded("guess list", [&](const Decoding& decoding) -> std::optional<GuessReply> {
    const auto object = decoding.parseObject(data);
    if (!object) return std::nullopt;
    if (isText(*object, "guess_games", "")) return decoding.fail("no guesses");
    auto games = nestedGames(*object, "guess_games", decoding);
    if (!games) return std::nullopt;
    return GuessReply{text(*object, "app_id"), hostNumber(*object, "page_count"), std::move(*games)};
  });
}

std::optional<DeviceStatus> decodeDeviceStatus(std::string_view data) {
  return guarded("device status", [&](const Decoding& decoding) -> std::optional<DeviceStatus> {
    const auto object = decoding.parseObject(data);
    if (!object) return std::nullopt;
    DeviceStatus status;
    status.autoSetting = switchOn(*object, "auto_setting");
    status.takeoverMode = switchOn(*object, "takeover_mode");
    status.gamepadAssistant = switchOn(*object, "gamepad_assistant");
    status.supportMouse = switchOn(*object, "support_mouse");
    status.supportTouch = switchOn(*object, "support_touch");
    status.wifiConnect = switchOn(*object, "wifi_connect");
    status.usbConnect = switchOn(*object, "usb_connect");
    status.bluetoothConnect = switchOn(*object, "bluetooth_connect");
    status.versionName = optText(*object, "version_name");
    status.storagePath = optText(*object, "storage_path");
    status.aboutUs = optText(*object, "about_us");
    // A missing, null or empty connected_device leaves the shown gamepads as they were.
    const Json* devices = field(*object, "connected_device");
    if (devices && !devices->is_null() && !isText(*object, "connected_device", "")) {
      const auto list = decoding.nestedList(*object, "connected_device");
      if (!list) return std::nullopt;
      status.connectedDevice = gamepadList(*list, decoding);
      if (!status.connectedDevice) return std::nullopt;
    }
    return status;
  });
}

std::optional<std::vector<StorageInfo>> decodeStorages(std::string_view data) {
  return guarded("storage list", [&](const Decoding& decoding) -> std::optional<std::vector<StorageInfo>> {
    const auto list = decoding.parseList(data);
    if (!list) return std::nullopt;
    return listOf(*list, decoding, [](const Json& element) {
      return StorageInfo{text(element, "storage_id"), text(element, "storage_name"), text(element, "select_state"),
                         text(element, "free_space")};
    });
  });
}

std::optional<LoadingSign> decodeLoading(std::string_view data) {
  if (data == "show_loading") return LoadingSign::show;
  if (data == "dismiss_loading") return LoadingSign::dismiss;
  engine::log::debug("inbound loading sign: ignored, neither show_loading nor dismiss_loading");
  return std::nullopt;
}

std::optional<GamepadKey> decodeGamepadKey(std::string_view data) {
  return guarded("key event", [&](const Decoding& decoding) -> std::optional<GamepadKey> {
    const auto object = decoding.parseObject(data);
    if (!object) return std::nullopt;
    const Json* action = field(*object, "key_action");
    GamepadKey key;
    key.press = action && action->is_number() && action->get<double>() == 0;
    key.keyCode = wholeNumber<int>(*object, "key_code");
    return key;
  });
}

std::optional<DownloadStatus> decodeDownloadStatus(std::string_view data) {
  return guarded("download status", [&](const Decoding& decoding) -> std::optional<DownloadStatus> {
    const auto object = decoding.parseObject(data);
    if (!object) return std::nullopt;
    if (const char* wrong = fieldOfWrongType(*object, {"app_id", "download_speed", "need_Space"})) {
      return decoding.fail(wrongTypeReason(wrong));
    }
    DownloadStatus status;
    status.appId = text(*object, "app_id");
    if (status.appId.empty()) return decoding.fail("no app_id");
    // The optional fields are read one by one: one that does not read is left out, and the rest
    // of the record still counts.
    const auto leftOut = [&](const char* name, bool read) {
      if (!read && field(*object, name)) engine::log::debug("inbound download status: ", name, " that does not read left out");
    };
    status.stateCode = hostNumber(*object, "state_code");
    leftOut("state_code", status.stateCode.has_value());
    status.downloadProgress = optText(*object, "download_progress");
    leftOut("download_progress", status.downloadProgress.has_value());
    status.downloadSpeed = text(*object, "download_speed");
    status.dzipProgress = optText(*object, "dzip_progress");
    leftOut("dzip_progress", status.dzipProgress.has_value());
    status.errorState = wholeNumber<int>(*object, "error_state");
    status.needSpace = text(*object, "need_Space");
    return status;
  });
}

}  // namespace protocol
