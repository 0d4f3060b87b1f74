#pragma once
// Decoders of the host's payloads: one per inbound action and key, each taking the message's
// `data` text and giving its typed record (records.h), or nullopt when the payload is to be
// ignored.
//
// Everything from the host is untrusted. Every decoder:
// - ignores a data text over kMaxPayloadBytes, and JSON nested deeper than kMaxJsonDepth
//   (also in the JSON texts nested inside fields, which are decoded again);
// - repairs texts that are not valid UTF-8 (each ill-formed sequence becomes U+FFFD);
// - ignores a payload that does not decode, or whose `state` is not "ok" where only "ok" replies
//   are used, and logs why at debug level. Nothing throws.
//
// A field that holds "JSON text of" a list or object is accepted as that text, and also as the
// list or object itself.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/records.h"

namespace protocol {

inline constexpr std::size_t kMaxPayloadBytes = 1024 * 1024;
inline constexpr int kMaxJsonDepth = 64;

// True when no list or object in `text` is nested deeper than maxDepth. Checked on the raw text
// before any parser sees it, so that a hostile nesting costs one linear scan.
bool withinJsonDepth(std::string_view text, int maxDepth = kMaxJsonDepth);

// --- J_STATUS_USER_CENTER ---------------------------------------------------------------------

// J_STATUS_USER_INFO: login state, name and avatar; states other than logged in/out are ignored.
std::optional<UserInfo> decodeUserInfo(std::string_view data);

// --- J_ACTION_APP_STATUS ----------------------------------------------------------------------

// J_STATUS_LOGIN_PROGRESS: {"progress": 0..110}.
std::optional<LoginProgress> decodeLoginProgress(std::string_view data);
// J_STATUS_PRODUCT_LANGUAGE: the language code as plain text ("CHN" selects Chinese).
std::optional<std::string> decodeLanguage(std::string_view data);
// J_STATUS_DEVICE_COUNT (connected gamepads) and J_ACTION_GAMEPAD_SCANNED (search results):
// a list of gamepads.
std::optional<std::vector<GamepadInfo>> decodeGamepadList(std::string_view data);
// J_STATUS_ROOT_ACCESS: "1" rooted, "0" not; anything else is ignored.
std::optional<bool> decodeRootAccess(std::string_view data);
// J_ACTION_GAMEPAD_INFO: a message for the gamepad search dialog, as plain text.
std::optional<std::string> decodeGamepadMessage(std::string_view data);
// J_STATUS_TOLVANE_IME: true when the data is "1" (the assistant's input method is set up).
bool decodeImeReady(std::string_view data);

// --- J_ACTION_PAGE_DATA -----------------------------------------------------------------------

// J_ACTION_PAGE_DATA_MYGAMES: installed games and pending counts ("ok" only).
std::optional<MyGames> decodeMyGames(std::string_view data);
// J_ACTION_PAGE_DATA_GAME_MANAGEMENT and J_DATA_TYPE_ALL_PEOPLE: a list of games.
std::optional<GameList> decodeGameList(std::string_view data);
// J_DATA_TYPE_HOT, J_DATA_TYPE_REMOTE, J_DATA_TYPE_GAMEPAD, J_ACTION_PAGE_DATA_SEARCH_RECOMMEND:
// the cells of a server-designed page, in list order.
std::optional<std::vector<CellDesc>> decodeLayout(std::string_view data);
// J_ACTION_ALL_THE_PEOPLE_DATA: one page of the top list.
std::optional<TopListPage> decodeTopListPage(std::string_view data);
// J_DATA_TYPE_REMOTE_MORE and J_ACTION_PAGE_DATA_PLATFORMCATEGORY: categories and their games
// ("ok" only).
std::optional<CategoryPage> decodeCategoryPage(std::string_view data);
// J_DATA_TYPE_GAMEPAD_MORE: the platform list.
std::optional<std::vector<PlatformDesc>> decodePlatforms(std::string_view data);
// J_DATA_TYPE_SEARCH: the search topics.
std::optional<std::vector<TopicDesc>> decodeTopics(std::string_view data);
// J_ACTION_PAGE_DATA_SEARCH_ALBUM_RESULT and J_ACTION_PAGE_DATA_TOPIC: the games of a topic.
std::optional<TopicResult> decodeTopicResult(std::string_view data);
// J_ACTION_PAGE_DATA_SEARCH_RESULT: a page of results, or the no-result / network-failure reply.
std::optional<SearchReply> decodeSearchResult(std::string_view data);
// J_DATA_IMAGE_DATA: a stored image. The host writes it with ' for " and = for :, which are
// put back before decoding ("ok" only).
std::optional<ImageReply> decodeImageReply(std::string_view data);
// J_ACTION_DETAIL_DATA: the game detail, or a failure when the state is not "ok".
std::optional<DetailReply> decodeDetail(std::string_view data);
// J_ACTION_DETAIL_GUESS: the guess-you-like list; ignored when `guess_games` is the empty text.
std::optional<GuessReply> decodeGuess(std::string_view data);
// J_ACTION_MANAGEMENT_STATE: device settings and connected gamepads.
std::optional<DeviceStatus> decodeDeviceStatus(std::string_view data);
// J_ACTION_PAGE_DOWNLOAD_STORAGE: the storages to choose from.
std::optional<std::vector<StorageInfo>> decodeStorages(std::string_view data);
// J_ACTION_LOADING: "show_loading" or "dismiss_loading"; anything else is ignored.
std::optional<LoadingSign> decodeLoading(std::string_view data);

// --- Other actions ----------------------------------------------------------------------------

// J_ACTION_EVENT_GAMEPAD / "game_controller_key_event": a key press or release.
std::optional<GamepadKey> decodeGamepadKey(std::string_view data);
// "game_download": a change of a game's download or install state.
std::optional<DownloadStatus> decodeDownloadStatus(std::string_view data);

}  // namespace protocol
