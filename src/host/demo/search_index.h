#pragma once
// The demo host's keyword search: a game is found by its English name, by the pinyin of its
// Chinese name and by the pinyin initials, so that "CJ" finds a game whose Chinese name starts
// with 超级 (chao ji), and by the Chinese name itself; case is ignored. The words come from the
// catalogue's games.json (`search_keys`, docs/catalogue.md); the index keeps, for each game of the
// catalogue in its order, one lower-case text of all its words, so that a search is one pass of
// substring finds over the catalogue.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "protocol/host_message.h"

namespace host::demo {

class Catalogue;

// What games.json says a game is found by.
struct SearchKeys {
  std::string appId;
  std::string name;         // the English struct_name
  std::string chineseName;  // the Chinese struct_name
  std::vector<std::string> searchKeys;  // search_keys: the English name and the pinyin, lower case
  friend bool operator==(const SearchKeys&, const SearchKeys&) = default;
};

// The search words of every game of a games.json, in file order; empty when it does not read.
std::vector<SearchKeys> readSearchKeys(const std::filesystem::path& gamesFile);

// The initials of a Chinese name spelt in toneless pinyin without blanks: ("超级飞车", "chaojifeiche")
// gives "cjfc". Digits and Latin letters in the name stand for themselves, other signs (a colon)
// for nothing. None when the pinyin does not split into one syllable for each Chinese character.
std::optional<std::string> pinyinInitials(std::string_view chineseName, std::string_view pinyin);

class SearchIndex {
 public:
  SearchIndex() = default;
  // Indexes the catalogue's games, in its order, with the words `keys` give for their app ids; a
  // game without keys is found by its name.
  SearchIndex(const Catalogue& catalogue, const std::vector<SearchKeys>& keys);

  // One page of the games a keyword finds.
  struct Page {
    std::vector<std::size_t> places;  // places in catalogue.games(), in its order
    std::size_t total = 0;            // games found on every page
  };
  // Page `page` (from 1) of `pageSize` of the games whose words contain the keyword, case
  // ignored. The empty keyword finds nothing.
  Page find(std::string_view keyword, std::size_t page, std::size_t pageSize) const;

  std::size_t size() const { return words_.size(); }

 private:
  std::vector<std::string> words_;  // by catalogue place: every word, lower case, each line one
};

// The answer to a keyword search request {keyword, page_size, page_count}: a page of the games
// found; "NO_RESULT" when a page holds none; "NETWORK_FAILURE" for every request while `offline`.
// None for a request that does not read.
std::optional<protocol::HostMessage> searchAnswer(const Catalogue& catalogue, const SearchIndex& index, const nlohmann::json& data,
                                               bool offline);

}  // namespace host::demo
