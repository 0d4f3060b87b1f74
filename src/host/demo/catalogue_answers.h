#pragma once
// The demo host's answers for the catalogue screens: a platform's games and the TV-remote games
// by category, in server pages, and the games of a topic. Each answer is worked out from the
// catalogue alone, so it is tested without a host; DemoHost only routes requests here and sends
// what comes back (docs/demo-host.md).
//
// Category answers: a set of games (one platform's, or those played with the TV remote) is split
// into the download ranking, the whole set in download order, and one list per genre the set
// has games in. The first request of a screen names no category and gets page k of every list
// with the category list; a request naming a category gets that category's page only, without
// the category list, which would rebuild the screen's selector.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "host/demo/catalogue.h"
#include "protocol/host_message.h"

namespace host::demo {

// The download ranking: its category id, and the key that stands for it in game data and
// requests (and its name in the category list).
inline constexpr std::string_view kRankingCategoryId = "113";
inline constexpr std::string_view kRankingKey = "downloadorder";

// A category page request: {'page_count':'N','page_size':'S','category_id':'C'}, the page size
// and the category optional.
struct CategoryRequest {
  std::int64_t page = 1;
  std::int64_t pageSize = 32;
  std::optional<std::string> category;  // the category id ("113" for the ranking), none: every one
  friend bool operator==(const CategoryRequest&, const CategoryRequest&) = default;
};

// Page sizes a request may name, and the page numbers it may ask for (later pages are empty).
inline constexpr std::int64_t kMaxCategoryPageSize = 100;
inline constexpr std::int64_t kMaxCategoryPage = 999'999'999;

// Reads a category request; nullopt (logged) for a missing or unreadable page, a page size out
// of range, or a category the catalogue does not have ("downloadorder" and "113" both name the
// ranking).
std::optional<CategoryRequest> readCategoryRequest(const Catalogue& catalogue, const nlohmann::json& data);

// The answer to the games of the platform named by data's platform_id (the platform's id, not
// its code): J_ACTION_PAGE_DATA_PLATFORMCATEGORY; nullopt (logged) for an unknown platform or a
// request that does not read.
std::optional<protocol::HostMessage> platformGamesAnswer(const Catalogue& catalogue, const nlohmann::json& data);

// The answer to the TV-remote games (control type holding "a"): J_DATA_TYPE_REMOTE_MORE.
std::optional<protocol::HostMessage> remoteGamesAnswer(const Catalogue& catalogue, const nlohmann::json& data);

// The answer to the games of the topic named by data's struct_id, under `key`
// (J_ACTION_PAGE_DATA_TOPIC for a topic tile, J_ACTION_PAGE_DATA_SEARCH_ALBUM_RESULT for a search
// topic): {"struct_id": id, "result": JSON text of its games, numbered from 1}. A topic the
// catalogue does not have gets an empty list, so the screen does not wait for ever; nullopt
// (logged) when the request names no readable id.
std::optional<protocol::HostMessage> topicAnswer(const Catalogue& catalogue, const nlohmann::json& data, std::string_view key);

}  // namespace host::demo
