#pragma once
// The demo catalogue (docs/catalogue.md), read once when the demo host is made and kept in the
// form its answers take, already in the host's language. Only what the answers need is kept: a
// game is its list entry, its detail record, its size and main genre (the search keys and the
// rest are skipped while the file is read), so a benchmark catalogue of 10,000 games stays about
// ten megabytes.
//
// Addresses are stored in the catalogue as "demo://<folder>/<file>"; read with an address base
// (the host's own server, "http://127.0.0.1:<port>/"), every one of them is given out as
// "<base><folder>/<file>", as a box's server addresses its pictures and videos.
//
// Every file is optional: one that is missing or does not read is logged and answers as empty
// (an empty layout, no games, no topics, no user), and the host goes on.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace host::demo {

// The lists stored in layouts/, which the host sends as they are.
enum class Layout { hot, remote, gamepad, searchRecommend, platforms, searchTopics };

// The detail record of a game, in the host's language (texts unless noted).
struct CatalogueDetail {
  std::string name;         // app_name
  std::string type;         // app_type
  std::string size;         // app_size, as worded
  std::string downloads;    // app_download
  std::string lastModify;   // app_lastmodify
  std::string language;     // app_language
  std::string version;      // app_version
  std::string description;  // app_description
  std::string ctrlType;     // app_ctrltype
  std::string platform;     // app_platform
  std::string icon;         // app_icon: poster address
  std::string videoIcon;    // app_video_icon: video still address, "" when none
  std::string videoUrl;     // app_video_url: preview video address, "" when none
  int state = 0;            // app_state: the state the simulation starts the game in
  std::string progress;     // app_download_progress ("37%"), "" when none
  friend bool operator==(const CatalogueDetail&, const CatalogueDetail&) = default;
};

// One game: its list entry, as every list of games carries it (all texts), and its detail.
struct CatalogueGame {
  std::string appId;          // digits only, unique
  std::string name;           // struct_name
  std::string background;     // struct_background: wide poster address
  std::string icon;           // struct_icon: tall poster address
  std::string platform;       // struct_platform
  std::string ctrlType;       // struct_ctrltype
  std::string onClick;        // struct_onclick
  std::string downloadCount;  // struct_download_cnt
  std::string appCount;       // struct_app_count
  std::uint64_t downloads = 0;  // struct_download_cnt as a number, for the download order
  std::optional<CatalogueDetail> detail;  // none when the record has no detail
  std::uint64_t sizeBytes = 0;  // size_bytes: the download's declared size
  std::string mainCategory;     // the first of category_ids
  std::vector<std::string> categoryIds;  // category_ids: every genre category of the game
  friend bool operator==(const CatalogueGame&, const CatalogueGame&) = default;
};

// A category of the category screens, in the host's language: the download ranking ("113",
// named "downloadorder") and the genres.
struct CatalogueCategory {
  std::string id;    // struct_id
  std::string name;  // struct_name
  friend bool operator==(const CatalogueCategory&, const CatalogueCategory&) = default;
};

// An emulator platform: the id platform requests carry, its code (struct_platform of its games)
// and its display name in the host's language.
struct CataloguePlatform {
  std::string id;    // struct_id
  std::string code;  // struct_name_id
  std::string name;  // struct_name
  friend bool operator==(const CataloguePlatform&, const CataloguePlatform&) = default;
};

// An editorial topic and its games, in the order it shows them.
struct CatalogueTopic {
  std::string id;
  std::string name;
  std::string description;
  std::string art;  // artwork address
  std::vector<std::string> appIds;
  friend bool operator==(const CatalogueTopic&, const CatalogueTopic&) = default;
};

// The account the simulated user centre logs in.
struct CatalogueUser {
  std::string name;
  std::string icon;
  friend bool operator==(const CatalogueUser&, const CatalogueUser&) = default;
};

class Catalogue {
 public:
  // An empty catalogue: empty layouts, no games, no topics, no user.
  Catalogue();

  // Reads the catalogue in `dataFolder` for `language` ("CHN" takes the Chinese texts and the
  // _chs layouts). The games come from `gamesFile` when one is given (a benchmark top list),
  // else from dataFolder/games.json. With an `addressBase`, "demo://" addresses are given out
  // under it; without one they stay as stored.
  static Catalogue read(const std::filesystem::path& dataFolder, const std::string& language,
                        const std::filesystem::path& gamesFile = {}, const std::string& addressBase = {});

  // The JSON text of a layout list; "[]" when its file is missing or unreadable.
  const std::string& layout(Layout which) const;
  // Every game, most downloaded first (ties by app id).
  const std::vector<CatalogueGame>& games() const { return games_; }
  // The game of an app id; nullptr for none.
  const CatalogueGame* find(std::string_view appId) const;
  const std::vector<CatalogueTopic>& topics() const { return topics_; }
  // The categories of games.json, in its order (the ranking first), and its platforms.
  const std::vector<CatalogueCategory>& categories() const { return categories_; }
  const std::vector<CataloguePlatform>& platforms() const { return platforms_; }
  // The demo account of user.json, when it has one.
  const std::optional<CatalogueUser>& user() const { return user_; }

 private:
  std::vector<std::string> layouts_;  // by Layout
  std::vector<CatalogueGame> games_;
  std::unordered_map<std::string, std::size_t> index_;  // app id -> place in games_
  std::vector<CatalogueTopic> topics_;
  std::optional<CatalogueUser> user_;
  std::vector<CatalogueCategory> categories_;
  std::vector<CataloguePlatform> platforms_;
};

// The list entry of a game, as every list of games carries it.
nlohmann::ordered_json listEntry(const CatalogueGame& game);

// The JSON text of the list entries of `games`, in their order.
std::string entriesJson(std::span<const CatalogueGame> games);

// Whether a list of entries carries each game's place in it (struct_position, from 1, as text).
enum class EntryPlaces { omitted, numbered };
// The same for games picked from the catalogue.
std::string entriesJson(std::span<const CatalogueGame* const> games, EntryPlaces places = EntryPlaces::omitted);

}  // namespace host::demo
