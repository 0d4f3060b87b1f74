#include "host/demo/catalogue_answers.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <span>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "host/demo/request_fields.h"
#include "protocol/jl_communication.h"

namespace host::demo {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
using C = protocol::JLCommunication;

namespace {

// Ids in requests are short texts; anything longer is no id of ours.
constexpr std::size_t kMaxIdBytes = 64;

using GameSet = std::vector<const CatalogueGame*>;

// Invalid UTF-8 becomes U+FFFD here, where the default handler would throw; other non-ASCII text
// stays unescaped.
std::string dumped(const OrderedJson& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

bool isRanking(std::string_view category) { return category == kRankingCategoryId || category == kRankingKey; }

// The key a category's games go under in game data: "downloadorder" for the ranking.
std::string gameDataKey(std::string_view category) {
  return isRanking(category) ? std::string(kRankingKey) : std::string(category);
}

// The games of the catalogue, in its download order, that `keep` keeps.
template <typename Keep>
GameSet gamesWhere(const Catalogue& catalogue, Keep keep) {
  GameSet set;
  for (const CatalogueGame& game : catalogue.games()) {
    if (keep(game)) set.push_back(&game);
  }
  return set;
}

GameSet inCategory(const GameSet& set, std::string_view category) {
  if (isRanking(category)) return set;  // the ranking is the whole set in download order
  GameSet games;
  for (const CatalogueGame* game : set) {
    // A game may carry several category ids and so turn up in more than one list.
    if (std::find(game->categoryIds.begin(), game->categoryIds.end(), category) != game->categoryIds.end()) {
      games.push_back(game);
    }
  }
  return games;
}

// One category of a set: its list element and its games.
struct CategoryList {
  CatalogueCategory category;
  GameSet games;
};

// The ranking first, then every genre of the catalogue that the set has games in, in the
// catalogue's order.
std::vector<CategoryList> categoriesOf(const Catalogue& catalogue, const GameSet& set) {
  // The ranking goes in even for an empty set, so a first answer has at least one list.
  std::vector<CategoryList> lists = {{{std::string(kRankingCategoryId), std::string(kRankingKey)}, set}};
  for (const CatalogueCategory& category : catalogue.categories()) {
    // A ranking entry in the catalogue would otherwise add a second list under the same game data
    // key.
    if (isRanking(category.id)) continue;
    GameSet games = inCategory(set, category.id);
    if (!games.empty()) lists.push_back({category, std::move(games)});
  }
  return lists;
}

std::string pageOf(const GameSet& games, const CategoryRequest& request) {
  // Pages count from 1. With 70 games and a size of 32, page 3 starts at 64 and holds 6, and page
  // 4 is empty. The largest request allowed gives about 10^11, far from overflow.
  const auto first = static_cast<std::uint64_t>(request.page - 1) * static_cast<std::uint64_t>(request.pageSize);
  // Clamping the start to the size first keeps the subtraction below from wrapping and the subspan
  // in range.
  const auto from = std::min<std::uint64_t>(first, games.size());
  const auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(request.pageSize), games.size() - from);
  return entriesJson(std::span(games).subspan(from, count));
}

// {"state":"ok", "category_info" (first requests only), "game_info", "page_count"} and the
// platform id of platform answers.
std::string categoryAnswer(const Catalogue& catalogue, const GameSet& set, const CategoryRequest& request,
                           const std::optional<std::string>& platformId) {
  OrderedJson games = OrderedJson::object();
  OrderedJson answer = {{"state", "ok"}};
  // A named category gets its key in the game data even when the page is empty.
  if (request.category) {
    games[gameDataKey(*request.category)] = pageOf(inCategory(set, *request.category), request);
  } else {
    OrderedJson info = OrderedJson::array();
    for (const CategoryList& list : categoriesOf(catalogue, set)) {
      info.push_back({{"struct_id", list.category.id}, {"struct_name", list.category.name}});
      // The page is cut from each list separately, so a short genre can be empty on page 2 while
      // the ranking still has games. The ranking is listed as "113" but its games go under
      // "downloadorder".
      games[gameDataKey(list.category.id)] = pageOf(list.games, request);
    }
    answer["category_info"] = dumped(info);
  }
  answer["game_info"] = dumped(games);
  // This is the requested page number handed back, not a total.
  answer["page_count"] = request.page;
  if (platformId) answer["platform_id"] = *platformId;
  return dumped(answer);
}

}  // namespace

std::optional<CategoryRequest> readCategoryRequest(const Catalogue& catalogue, const Json& data) {
  CategoryRequest request;
  const auto page = wholeNumberAt(data, "page_count", 1, kMaxCategoryPage);
  if (!page) {
    engine::log::debug("demo host: category request without a readable page number ignored");
    return std::nullopt;
  }
  request.page = *page;
  // An absent size keeps the default of 32, but one that is present and unreadable rejects the
  // whole request.
  if (data.contains("page_size")) {
    const auto size = wholeNumberAt(data, "page_size", 1, kMaxCategoryPageSize);
    if (!size) {
      engine::log::debug("demo host: category request with an unreadable page size ignored");
      return std::nullopt;
    }
    request.pageSize = *size;
  }
  if (data.contains("category_id")) {
    const auto category = textAt(data, "category_id", kMaxIdBytes);
    const auto& known = catalogue.categories();
    if (!category || (!isRanking(*category) && std::none_of(known.begin(), known.end(), [&](const CatalogueCategory& c) {
                        return c.id == *category;
                      }))) {
      engine::log::debug("demo host: category request for an unknown category ignored");
      return std::nullopt;
    }
    // Both ranking names are stored as "113", so later code sees a single form.
    request.category = isRanking(*category) ? std::string(kRankingCategoryId) : *category;
  }
  return request;
}

std::optional<protocol::HostMessage> platformGamesAnswer(const Catalogue& catalogue, const Json& data) {
  const auto id = textAt(data, "platform_id", kMaxIdBytes);
  const auto& platforms = catalogue.platforms();
  const auto platform = id ? std::find_if(platforms.begin(), platforms.end(), [&](const CataloguePlatform& p) { return p.id == *id; })
                           : platforms.end();
  if (platform == platforms.end()) {
    engine::log::debug("demo host: games of an unknown or unreadable platform ignored");
    return std::nullopt;
  }
  const auto request = readCategoryRequest(catalogue, data);
  if (!request) return std::nullopt;
  const GameSet set = gamesWhere(catalogue, [&](const CatalogueGame& game) { return game.platform == platform->code; });
  return protocol::HostMessage{std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_ACTION_PAGE_DATA_PLATFORMCATEGORY),
                            categoryAnswer(catalogue, set, *request, platform->id)};
}

std::optional<protocol::HostMessage> remoteGamesAnswer(const Catalogue& catalogue, const Json& data) {
  const auto request = readCategoryRequest(catalogue, data);
  if (!request) return std::nullopt;
  const GameSet set = gamesWhere(catalogue, [](const CatalogueGame& game) { return game.ctrlType.find('a') != std::string::npos; });
  return protocol::HostMessage{std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_DATA_TYPE_REMOTE_MORE),
                            categoryAnswer(catalogue, set, *request, std::nullopt)};
}

std::optional<protocol::HostMessage> topicAnswer(const Catalogue& catalogue, const Json& data, std::string_view key) {
  const auto id = textAt(data, "struct_id", kMaxIdBytes);
  if (!id) {
    engine::log::debug("demo host: topic request without a readable id ignored");
    return std::nullopt;
  }
  GameSet games;
  const auto& topics = catalogue.topics();
  const auto topic = std::find_if(topics.begin(), topics.end(), [&](const CatalogueTopic& t) { return t.id == *id; });
  if (topic == topics.end()) {
    engine::log::debug("demo host: topic ", *id, " unknown, answered with no games");
  } else {
    for (const std::string& appId : topic->appIds) {
      if (const CatalogueGame* game = catalogue.find(appId)) games.push_back(game);
    }
  }
  const OrderedJson answer = {{"struct_id", *id}, {"result", entriesJson(games, EntryPlaces::numbered)}};
  return protocol::HostMessage{std::string(C::J_ACTION_PAGE_DATA), std::string(key), dumped(answer)};
}

}  // namespace host::demo
