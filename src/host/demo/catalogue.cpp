#include "host/demo/catalogue.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "engine/log.h"

namespace host::demo {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The small files (layouts, topics, user) are refused beyond this; games.json is streamed.
constexpr std::uintmax_t kMaxSmallFileBytes = 4 * 1024 * 1024;

// The file of each Layout, without the language suffix and extension.
constexpr std::array<const char*, 6> kLayoutNames = {"hot", "remote", "gamepad", "search_recommend", "platforms",
                                                     "search_topics"};

std::string dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A small JSON file, or nullopt (logged) when it is missing, too large or not JSON.
std::optional<Json> readSmallFile(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error) {
    engine::log::debug("demo catalogue: ", path.string(), " not read: ", error.message());
    return std::nullopt;
  }
  if (size > kMaxSmallFileBytes) {
    engine::log::debug("demo catalogue: ", path.string(), " not read: too large");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  Json value = Json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) {
    engine::log::debug("demo catalogue: ", path.string(), " not read: not JSON");
    return std::nullopt;
  }
  return value;
}

// The texts of `object` in the language: for "CHN" the members of its "chs" object replace the
// English ones; "chs" itself is dropped in every language.
Json localised(Json object, bool chinese) {
  if (!object.is_object()) return object;
  const auto chs = object.find("chs");
  if (chs == object.end()) return object;
  Json translations = std::move(*chs);
  object.erase(chs);
  if (chinese && translations.is_object()) {
    for (auto& [name, value] : translations.items()) object[name] = std::move(value);
  }
  return object;
}

std::string textOf(const Json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool isDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Digits as a number; 0 for anything else (a count too large to hold saturates).
std::uint64_t countOf(const std::string& text) {
  if (!isDigits(text)) return 0;
  std::uint64_t value = 0;
  for (char ch : text) {
    const auto digit = static_cast<std::uint64_t>(ch - '0');
    if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
    value = value * 10 + digit;
  }
  return value;
}

// App ids are digits: compared as numbers, shorter is smaller (leading zeros aside).
bool idBefore(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::optional<std::string> readLayout(const fs::path& folder, const char* name, bool chinese) {
  fs::path path = folder / (std::string(name) + (chinese ? "_chs.json" : ".json"));
  std::error_code error;
  if (chinese && !fs::exists(path, error)) {
    engine::log::debug("demo catalogue: ", path.string(), " missing, the English layout stands in");
    path = folder / (std::string(name) + ".json");
  }
  const auto list = readSmallFile(path);
  if (!list) return std::nullopt;
  if (!list->is_array() || !std::all_of(list->begin(), list->end(), [](const Json& e) { return e.is_object(); })) {
    engine::log::debug("demo catalogue: ", path.string(), " is not a list of records");
    return std::nullopt;
  }
  return dumped(*list);
}

// The list-entry fields of a game, by their names in games.json.
const std::array<std::pair<std::string_view, std::string CatalogueGame::*>, 9> kEntryFields = {{
    {"app_id", &CatalogueGame::appId},
    {"struct_name", &CatalogueGame::name},
    {"struct_background", &CatalogueGame::background},
    {"struct_icon", &CatalogueGame::icon},
    {"struct_platform", &CatalogueGame::platform},
    {"struct_ctrltype", &CatalogueGame::ctrlType},
    {"struct_onclick", &CatalogueGame::onClick},
    {"struct_download_cnt", &CatalogueGame::downloadCount},
    {"struct_app_count", &CatalogueGame::appCount},
}};

std::string CatalogueGame::*entryField(std::string_view name) {
  for (const auto& [fieldName, member] : kEntryFields) {
    if (name == fieldName) return member;
  }
  return nullptr;
}

// Reads games.json event by event and keeps of each game only its list entry, in the language.
// No tree of the file is built: the detail records, the search keys and the rest are passed
// over as they are read, so a catalogue of any size costs only its entries.
class GameEntryReader final : public nlohmann::json_sax<Json> {
 public:
  explicit GameEntryReader(bool chinese) : chinese_(chinese) {}

  std::vector<CatalogueGame> games;  // in file order
  int skipped = 0;                   // records without a list entry

  bool start_object(std::size_t) override {
    if (inGameList()) {
      game_ = CatalogueGame{};
      translations_.clear();
      hasEntry_ = false;
    } else if (inside({"games", "[]"}) && key_ == "entry") {
      hasEntry_ = true;
    }
    frames_.push_back({nextName(), false});
    return true;
  }
  bool end_object() override {
    frames_.pop_back();
    if (inGameList()) finishGame();
    return true;
  }
  bool start_array(std::size_t) override {
    frames_.push_back({nextName(), true});
    return true;
  }
  bool end_array() override {
    frames_.pop_back();
    return true;
  }
  bool key(string_t& name) override {
    key_ = name;
    return true;
  }
  bool string(string_t& value) override {
    const auto member = entryField(key_);
    if (member == nullptr) return true;
    if (inside({"games", "[]", "entry"})) {
      game_.*member = std::move(value);
    } else if (chinese_ && inside({"games", "[]", "entry", "chs"})) {
      translations_.emplace_back(member, std::move(value));
    }
    return true;
  }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception&) override {
    engine::log::debug("demo catalogue: the games file is not JSON from byte ", byte);
    return false;
  }

 private:
  // An open list or object: the key it sits under in its object, "[]" in a list, "" for the
  // whole file.
  struct Frame {
    std::string name;
    bool list = false;
  };

  std::string nextName() const {
    if (frames_.empty()) return {};
    return frames_.back().list ? "[]" : key_;
  }
  // True when the open containers below the file's own object have exactly these names.
  bool inside(std::initializer_list<std::string_view> names) const {
    if (frames_.size() != names.size() + 1) return false;
    return std::equal(names.begin(), names.end(), frames_.begin() + 1,
                      [](std::string_view name, const Frame& frame) { return frame.name == name; });
  }
  bool inGameList() const { return inside({"games"}) && frames_.back().list; }

  void finishGame() {
    if (!hasEntry_) {
      ++skipped;
      return;
    }
    for (auto& [member, text] : translations_) game_.*member = std::move(text);
    games.push_back(std::move(game_));
  }

  bool chinese_;
  std::vector<Frame> frames_;
  std::string key_;
  CatalogueGame game_;
  bool hasEntry_ = false;
  std::vector<std::pair<std::string CatalogueGame::*, std::string>> translations_;  // from "chs"
};

std::vector<CatalogueGame> readGames(const fs::path& path, bool chinese) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::log::debug("demo catalogue: ", path.string(), " not read: missing or unreadable");
    return {};
  }
  GameEntryReader reader(chinese);
  if (!Json::sax_parse(in, &reader)) return {};
  if (reader.skipped > 0) engine::log::debug("demo catalogue: ", reader.skipped, " games without a list entry skipped");

  // Bad records are dropped in place: the list is never held twice.
  std::vector<CatalogueGame> games = std::move(reader.games);
  std::unordered_set<std::string> ids;
  std::size_t kept = 0;
  for (CatalogueGame& game : games) {
    // The UI refuses to send an id with quotes or control characters; ours are digits.
    if (!isDigits(game.appId) || !ids.insert(game.appId).second) {
      engine::log::debug("demo catalogue: a game with a bad or repeated app id skipped: ", game.appId.substr(0, 40));
      continue;
    }
    game.downloads = countOf(game.downloadCount);
    if (&game != &games[kept]) games[kept] = std::move(game);
    ++kept;
  }
  games.resize(kept);
  games.shrink_to_fit();
  // The file is written in download order; sorting keeps the top list right for any file.
  std::stable_sort(games.begin(), games.end(), [](const CatalogueGame& a, const CatalogueGame& b) {
    return a.downloads != b.downloads ? a.downloads > b.downloads : idBefore(a.appId, b.appId);
  });
  return games;
}

std::vector<CatalogueTopic> readTopics(const fs::path& path, bool chinese) {
  const auto file = readSmallFile(path);
  if (!file) return {};
  const auto list = file->is_object() ? file->find("topics") : file->end();
  if (list == file->end() || !list->is_array()) {
    engine::log::debug("demo catalogue: ", path.string(), " has no list of topics");
    return {};
  }
  std::vector<CatalogueTopic> topics;
  for (const Json& element : *list) {
    const Json topic = localised(element, chinese);
    if (!topic.is_object()) continue;
    CatalogueTopic out{textOf(topic, "struct_id"), textOf(topic, "struct_name"), textOf(topic, "struct_desc"),
                       textOf(topic, "art"), {}};
    if (const auto ids = topic.find("app_ids"); ids != topic.end() && ids->is_array()) {
      for (const Json& id : *ids) {
        if (id.is_string()) out.appIds.push_back(id.get<std::string>());
      }
    }
    if (out.id.empty()) {
      engine::log::debug("demo catalogue: a topic without an id skipped");
      continue;
    }
    topics.push_back(std::move(out));
  }
  return topics;
}

std::optional<CatalogueUser> readUser(const fs::path& path) {
  const auto user = readSmallFile(path);
  if (!user) return std::nullopt;
  if (!user->is_object() || textOf(*user, "user_name").empty()) {
    engine::log::debug("demo catalogue: ", path.string(), " names no user");
    return std::nullopt;
  }
  return CatalogueUser{textOf(*user, "user_name"), textOf(*user, "user_icon")};
}

}  // namespace

Catalogue::Catalogue() : layouts_(kLayoutNames.size(), "[]") {}

Catalogue Catalogue::read(const fs::path& dataFolder, const std::string& language, const fs::path& gamesFile) {
  const bool chinese = language == "CHN";
  Catalogue catalogue;
  for (std::size_t i = 0; i < kLayoutNames.size(); ++i) {
    if (auto list = readLayout(dataFolder / "layouts", kLayoutNames[i], chinese)) catalogue.layouts_[i] = std::move(*list);
  }
  catalogue.games_ = readGames(gamesFile.empty() ? dataFolder / "games.json" : gamesFile, chinese);
  catalogue.topics_ = readTopics(dataFolder / "topics.json", chinese);
  catalogue.user_ = readUser(dataFolder / "user.json");
  engine::log::debug("demo catalogue: ", catalogue.games_.size(), " games, ", catalogue.topics_.size(), " topics");
  return catalogue;
}

const std::string& Catalogue::layout(Layout which) const { return layouts_.at(static_cast<std::size_t>(which)); }

std::string entriesJson(std::span<const CatalogueGame> games) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const CatalogueGame& game : games) {
    list.push_back({{"app_id", game.appId},
                    {"struct_name", game.name},
                    {"struct_background", game.background},
                    {"struct_icon", game.icon},
                    {"struct_platform", game.platform},
                    {"struct_ctrltype", game.ctrlType},
                    {"struct_onclick", game.onClick},
                    {"struct_download_cnt", game.downloadCount},
                    {"struct_app_count", game.appCount}});
  }
  return list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace host::demo
