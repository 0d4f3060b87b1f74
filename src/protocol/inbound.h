#pragma once
// The host's messages whose data is decoded, one type each: the (action, key) it arrives under,
// the record its data decodes into and the decoder that makes it. A receiver registers for a
// message by its type and gets the record; one message is decoded once, whoever receives it.
//
// An empty key stands for every key of the action (the download status is sent under the game's
// own key). Several messages may share a record type (the three main-screen layouts), never an
// (action, key).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/decoders.h"
#include "protocol/jl_communication.h"
#include "protocol/records.h"

namespace protocol::inbound {

// A message whose data `Decode` turns into a `R`, or nullopt when it is to be ignored.
template <class R, std::optional<R> (*Decode)(std::string_view)>
struct Decoded {
  using Record = R;
  static std::optional<Record> decode(std::string_view data) { return Decode(data); }
};

using C = JLCommunication;

#define GC_INBOUND_MESSAGE(Name, Record, decoder, actionName, keyName) \
  struct Name : Decoded<Record, decoder> {                            \
    static constexpr std::string_view action = actionName;            \
    static constexpr std::string_view key = keyName;                  \
  };

// Under J_ACTION_APP_STATUS.
GC_INBOUND_MESSAGE(Language, std::string, decodeLanguage, C::J_ACTION_APP_STATUS, C::J_STATUS_PRODUCT_LANGUAGE)
GC_INBOUND_MESSAGE(LoginProgressed, LoginProgress, decodeLoginProgress, C::J_ACTION_APP_STATUS, C::J_STATUS_LOGIN_PROGRESS)
GC_INBOUND_MESSAGE(ConnectedGamepads, std::vector<GamepadInfo>, decodeGamepadList, C::J_ACTION_APP_STATUS,
                   C::J_STATUS_DEVICE_COUNT)
GC_INBOUND_MESSAGE(RootAccess, bool, decodeRootAccess, C::J_ACTION_APP_STATUS, C::J_STATUS_ROOT_ACCESS)
GC_INBOUND_MESSAGE(GamepadMessage, std::string, decodeGamepadMessage, C::J_ACTION_APP_STATUS, C::J_ACTION_GAMEPAD_INFO)
GC_INBOUND_MESSAGE(ScannedGamepads, std::vector<GamepadInfo>, decodeGamepadList, C::J_ACTION_APP_STATUS,
                   C::J_ACTION_GAMEPAD_SCANNED)

// The assistant's input method: every data decodes, to whether it is set up ("1").
struct ImeReady {
  using Record = bool;
  static constexpr std::string_view action = C::J_ACTION_APP_STATUS;
  static constexpr std::string_view key = C::J_STATUS_TOLVANE_IME;
  static std::optional<Record> decode(std::string_view data) { return decodeImeReady(data); }
};

// Under J_STATUS_USER_CENTER and J_ACTION_EVENT_GAMEPAD.
GC_INBOUND_MESSAGE(User, UserInfo, decodeUserInfo, C::J_STATUS_USER_CENTER, C::J_STATUS_USER_INFO)
GC_INBOUND_MESSAGE(KeyEvent, GamepadKey, decodeGamepadKey, C::J_ACTION_EVENT_GAMEPAD, C::GAMEPAD_KEY_EVENT_KEY)

// Under J_ACTION_PAGE_DATA.
GC_INBOUND_MESSAGE(MyGamesPage, MyGames, decodeMyGames, C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_MYGAMES)
GC_INBOUND_MESSAGE(ManagedGames, GameList, decodeGameList, C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_GAME_MANAGEMENT)
GC_INBOUND_MESSAGE(HotLayout, std::vector<CellDesc>, decodeLayout, C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT)
GC_INBOUND_MESSAGE(RemoteLayout, std::vector<CellDesc>, decodeLayout, C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_REMOTE)
GC_INBOUND_MESSAGE(GamepadLayout, std::vector<CellDesc>, decodeLayout, C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_GAMEPAD)
GC_INBOUND_MESSAGE(SearchRecommend, std::vector<CellDesc>, decodeLayout, C::J_ACTION_PAGE_DATA,
                   C::J_ACTION_PAGE_DATA_SEARCH_RECOMMEND)
GC_INBOUND_MESSAGE(TopListFirstPage, GameList, decodeGameList, C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_ALL_PEOPLE)
GC_INBOUND_MESSAGE(TopListPageReply, TopListPage, decodeTopListPage, C::J_ACTION_PAGE_DATA, C::J_ACTION_ALL_THE_PEOPLE_DATA)
GC_INBOUND_MESSAGE(RemoteCategories, CategoryPage, decodeCategoryPage, C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_REMOTE_MORE)
GC_INBOUND_MESSAGE(PlatformCategories, CategoryPage, decodeCategoryPage, C::J_ACTION_PAGE_DATA,
                   C::J_ACTION_PAGE_DATA_PLATFORMCATEGORY)
GC_INBOUND_MESSAGE(Platforms, std::vector<PlatformDesc>, decodePlatforms, C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_GAMEPAD_MORE)
GC_INBOUND_MESSAGE(SearchTopics, std::vector<TopicDesc>, decodeTopics, C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_SEARCH)
GC_INBOUND_MESSAGE(SearchAlbumGames, TopicResult, decodeTopicResult, C::J_ACTION_PAGE_DATA,
                   C::J_ACTION_PAGE_DATA_SEARCH_ALBUM_RESULT)
GC_INBOUND_MESSAGE(TopicGames, TopicResult, decodeTopicResult, C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_TOPIC)
GC_INBOUND_MESSAGE(SearchResult, SearchReply, decodeSearchResult, C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_RESULT)
GC_INBOUND_MESSAGE(Image, ImageReply, decodeImageReply, C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA)
GC_INBOUND_MESSAGE(Detail, DetailReply, decodeDetail, C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA)
GC_INBOUND_MESSAGE(Guess, GuessReply, decodeGuess, C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_GUESS)
GC_INBOUND_MESSAGE(ManagementState, DeviceStatus, decodeDeviceStatus, C::J_ACTION_PAGE_DATA, C::J_ACTION_MANAGEMENT_STATE)
GC_INBOUND_MESSAGE(Storages, std::vector<StorageInfo>, decodeStorages, C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DOWNLOAD_STORAGE)
GC_INBOUND_MESSAGE(Loading, LoadingSign, decodeLoading, C::J_ACTION_PAGE_DATA, C::J_ACTION_LOADING)

// A change of a game's download or install state, under any key.
GC_INBOUND_MESSAGE(GameStatus, DownloadStatus, decodeDownloadStatus, C::GAME_DOWNLOAD_STATUS_ACTION, "")

#undef GC_INBOUND_MESSAGE

}  // namespace protocol::inbound
