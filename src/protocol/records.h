#pragma once
// Typed records of the host's payloads, as the decoders (decoders.h) produce them, and the image
// request and receipt that travel out and come back. Standard types only: no JSON library here.
// The records that pages and grids read too (layout cells, games, image requests) are defined in
// src/model and named here.
//
// Conventions shared by every record:
// - Texts are valid UTF-8 (the decoders repair anything else). A text field the host left out
//   reads as the empty text; a JSON number sent where a text is expected reads as its text form,
//   so that an id sent as 611 and as "611" compare equal.
// - Fields the host may leave out, where the difference matters to a screen, are std::optional.
// - A field that must be a real JSON number (compared with numeric codes) is std::optional<int>
//   or similar: a numeric *text* there does not count and leaves it empty.
// - Counts and page numbers that may come as a number or as a numeric text are HostNumber, which
//   keeps which of the two forms arrived.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/device.h"
#include "model/game_detail.h"
#include "model/game_entry.h"
#include "model/game_state.h"
#include "model/host_number.h"
#include "model/image_request.h"
#include "model/layout_cell.h"
#include "model/search_topic.h"

namespace protocol {

// The records the UI's pages and grids share with the protocol (src/model).
using model::CategoryInfo;
using model::CellDesc;
using model::CellRect;
using model::DownloadStatus;
using model::GameDetail;
using model::GameEntry;
using model::GameList;
using model::HostNumber;
using model::ImageReceipt;
using model::ImageRequest;
using model::ImageRequestList;
using model::PlatformDesc;

// The states of `app_state` and `state_code`, with what each screen does in each
// (src/model/game_state.h).
using model::GameState;

// One search topic (src/model, shared with the search page).
using model::TopicDesc;

// The detail reply: a detail when the host's state was "ok", none for a failure (the screen
// shows its error text).
struct DetailReply {
  std::optional<GameDetail> detail;
  friend bool operator==(const DetailReply&, const DetailReply&) = default;
};

// The guess-you-like list of a game detail.
struct GuessReply {
  std::string appId;                  // the game whose detail the guesses belong to
  std::optional<HostNumber> pageCount;
  GameList games;
  friend bool operator==(const GuessReply&, const GuessReply&) = default;
};

// Error codes of DownloadStatus::errorState.
using model::kErrorNoSpaceToDownload;
using model::kErrorNoSpaceToUnpack;

// The device records (src/model/device.h).
using model::DeviceStatus;
using model::GamepadInfo;
using model::GamepadState;
using model::StorageInfo;

// A stored image (only replies whose state is "ok" are decoded).
struct ImageReply {
  ImageReceipt receipt;
  std::string path;  // file name, relative to the documents folder
  friend bool operator==(const ImageReply&, const ImageReply&) = default;
};

// Login state of the user centre.
enum class UserState { loggedIn, loggedOut };

struct UserInfo {
  UserState state = UserState::loggedOut;
  std::string name;  // user_name: caption of the user button
  std::string icon;  // user_icon: "icon<0..19>", maybe with the prefix "tolvane_"
  friend bool operator==(const UserInfo&, const UserInfo&) = default;
};

// Start-up progress, 0 to 110; the number 110 ends start-up.
struct LoginProgress {
  HostNumber progress;
  // True only for the JSON number 110 (a text "110" does not end start-up).
  bool endsStartup() const { return !progress.sentAsText && progress.value == 110; }
  friend bool operator==(const LoginProgress&, const LoginProgress&) = default;
};

// The installed games and the counts of pending work (only "ok" replies are decoded).
struct MyGames {
  GameList installed;
  std::optional<HostNumber> toBeUpdateCount;
  std::optional<HostNumber> toBeInstalledCount;
  std::optional<HostNumber> pausedCount;
  std::optional<HostNumber> downloadingCount;
  friend bool operator==(const MyGames&, const MyGames&) = default;
};

// One page of the top list.
struct TopListPage {
  std::optional<HostNumber> pageCount;
  GameList games;
  friend bool operator==(const TopListPage&, const TopListPage&) = default;
};

// One page of a category screen (TV-remote games or a platform; only "ok" replies are decoded).
struct CategoryPage {
  std::optional<std::vector<CategoryInfo>> categories;  // category_info, when sent
  std::map<std::string, GameList> games;                // category id -> that page's games
  std::optional<HostNumber> pageCount;
  std::optional<std::string> platformId;                // platform_id, when sent (platform replies)
  friend bool operator==(const CategoryPage&, const CategoryPage&) = default;
};

// The games of a topic (from a topic tile or a search topic).
struct TopicResult {
  std::string structId;
  GameList games;
  friend bool operator==(const TopicResult&, const TopicResult&) = default;
};

// A page of keyword search results.
enum class SearchOutcome { results, networkFailure, noResult };

struct SearchReply {
  std::string keyword;
  std::optional<HostNumber> pageCount;
  SearchOutcome outcome = SearchOutcome::results;
  GameList games;  // empty unless outcome is results
  friend bool operator==(const SearchReply&, const SearchReply&) = default;
};

// The busy sign of the update check.
enum class LoadingSign { show, dismiss };

// A key press or release from the remote or a gamepad.
struct GamepadKey {
  bool press = false;          // key_action is the number 0; any other value is a release
  std::optional<int> keyCode;  // key_code: the Android key code, a JSON number
  friend bool operator==(const GamepadKey&, const GamepadKey&) = default;
};

}  // namespace protocol
