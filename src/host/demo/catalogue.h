#pragma once
// The demo catalogue (docs/catalogue.md), read once when the demo host is made and kept in the
// form its answers take, already in the host's language. Only what the answers need is kept: a
// game is its list entry (the detail records and search keys are skipped while the file is read),
// so a benchmark catalogue of 10,000 games and more stays a few megabytes.
//
// Every file is optional: one that is missing or does not read is logged and answers as empty
// (an empty layout, no games, no topics, no user), and the host goes on.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace host::demo {

// The lists stored in layouts/, which the host sends as they are.
enum class Layout { hot, remote, gamepad, searchRecommend, platforms, searchTopics };

// One game: its list entry, as every list of games carries it (all texts).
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
  friend bool operator==(const CatalogueGame&, const CatalogueGame&) = default;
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
  // else from dataFolder/games.json.
  static Catalogue read(const std::filesystem::path& dataFolder, const std::string& language,
                        const std::filesystem::path& gamesFile = {});

  // The JSON text of a layout list; "[]" when its file is missing or unreadable.
  const std::string& layout(Layout which) const;
  // Every game, most downloaded first (ties by app id).
  const std::vector<CatalogueGame>& games() const { return games_; }
  const std::vector<CatalogueTopic>& topics() const { return topics_; }
  // The demo account of user.json, when it has one.
  const std::optional<CatalogueUser>& user() const { return user_; }

 private:
  std::vector<std::string> layouts_;  // by Layout
  std::vector<CatalogueGame> games_;
  std::vector<CatalogueTopic> topics_;
  std::optional<CatalogueUser> user_;
};

// The JSON text of the list entries of `games`, in their order.
std::string entriesJson(std::span<const CatalogueGame> games);

}  // namespace host::demo
