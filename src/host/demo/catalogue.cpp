/*
 * Loads a folder of JSON files into memory in one language and answers lookups and list requests
 * from it. Layouts, topics and the user are small and parsed whole, while the games file is
 * streamed through an event reader that keeps only the wanted fields. Games are then filtered,
 * sorted and indexed, in that order, because the index stores places in the sorted list.
 * Translations go in before stored addresses are rewritten, since a translation may itself hold an
 * address. Input that cannot be used is logged and leaves an empty result, so loading carries on
 * with the next file.
 */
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

// Compact text on one line. The replace handler turns invalid UTF-8 into the replacement
// character; the default handler would throw on it.
std::string dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A small JSON file, or nullopt (logged) when it is missing, too large or not JSON.
std::optional<Json> readSmallFile(const fs::path& path) {
  std::error_code error;
  // The error_code overload reports a missing path without throwing. The size is checked before
  // parsing, so an oversized file never becomes a tree in memory.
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
  // With exceptions off, a syntax error yields a discarded value. A stream that failed to open
  // reads as empty input, which is not JSON either, so it ends in the same branch.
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
  // The translations are moved out first because erasing destroys the member. With name "A" and
  // chs {name: "B"}, Chinese gives name "B" and any other language keeps "A"; a member found only
  // in chs is added for Chinese.
  object.erase(chs);
  if (chinese && translations.is_object()) {
    for (auto& [name, value] : translations.items()) object[name] = std::move(value);
  }
  return object;
}

constexpr std::string_view kStoredScheme = "demo://";

// A stored address as given out: "demo://<path>" under the base, when there is one.
std::string givenOut(std::string text, const std::string& base) {
  if (base.empty() || !text.starts_with(kStoredScheme)) return text;
  return base + text.substr(kStoredScheme.size());
}

// Every text of a record that is a stored address, given out under the base.
void giveOutAddresses(Json& record, const std::string& base) {
  // Looks at the direct members only; texts inside nested lists or objects keep their stored form.
  if (base.empty() || !record.is_object()) return;
  for (auto& [name, value] : record.items()) {
    if (value.is_string()) value = givenOut(value.get<std::string>(), base);
  }
}

// A member that is absent, null or of another type reads as "", so callers test for emptiness
// only.
std::string textOf(const Json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Accepts ASCII digits alone, whatever the locale, and refuses the empty text, a sign or a space.
bool isDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Digits as a number; 0 for anything else (a count too large to hold saturates).
std::uint64_t countOf(const std::string& text) {
  if (!isDigits(text)) return 0;
  std::uint64_t value = 0;
  for (char ch : text) {
    const auto digit = static_cast<std::uint64_t>(ch - '0');
    // Tests before multiplying, so the arithmetic cannot wrap. With value 1844674407370955161, a
    // next digit 5 still fits and gives exactly UINT64_MAX, while a 6 lowers the limit to
    // 1844674407370955160 and saturates.
    if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
    value = value * 10 + digit;
  }
  return value;
}

// App ids are digits: compared as numbers, shorter is smaller (leading zeros aside).
bool idBefore(const std::string& a, const std::string& b) {
  // Length decides first, so "99" comes before "100", which a plain text comparison would reverse.
  // Equal lengths compare digit by digit.
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::optional<std::string> readLayout(const fs::path& folder, const char* name, bool chinese, const std::string& base) {
  fs::path path = folder / (std::string(name) + (chinese ? "_chs.json" : ".json"));
  std::error_code error;
  // The English file stands in only when the Chinese one does not exist. A Chinese file that
  // exists but does not parse gives no layout at all.
  if (chinese && !fs::exists(path, error)) {
    engine::log::debug("demo catalogue: ", path.string(), " missing, the English layout stands in");
    path = folder / (std::string(name) + ".json");
  }
  const auto list = readSmallFile(path);
  if (!list) return std::nullopt;
  // One element that is not an object rejects the whole list, so a layout is never given out in
  // part.
  if (!list->is_array() || !std::all_of(list->begin(), list->end(), [](const Json& e) { return e.is_object(); })) {
    engine::log::debug("demo catalogue: ", path.string(), " is not a list of records");
    return std::nullopt;
  }
  Json records = std::move(*list);
  for (Json& record : records) giveOutAddresses(record, base);
  return dumped(records);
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

// Turns a JSON key into a pointer to the member that stores it, so the reader can assign any entry
// field with one statement. nullptr means the key is not kept. A new entry field needs a row in
// the table above.
std::string CatalogueGame::*entryField(std::string_view name) {
  for (const auto& [fieldName, member] : kEntryFields) {
    if (name == fieldName) return member;
  }
  return nullptr;
}

// The text fields of a detail record, by their names in games.json.
const std::array<std::pair<std::string_view, std::string CatalogueDetail::*>, 14> kDetailFields = {{
    {"app_name", &CatalogueDetail::name},
    {"app_type", &CatalogueDetail::type},
    {"app_size", &CatalogueDetail::size},
    {"app_download", &CatalogueDetail::downloads},
    {"app_lastmodify", &CatalogueDetail::lastModify},
    {"app_language", &CatalogueDetail::language},
    {"app_version", &CatalogueDetail::version},
    {"app_description", &CatalogueDetail::description},
    {"app_ctrltype", &CatalogueDetail::ctrlType},
    {"app_platform", &CatalogueDetail::platform},
    {"app_icon", &CatalogueDetail::icon},
    {"app_video_icon", &CatalogueDetail::videoIcon},
    {"app_video_url", &CatalogueDetail::videoUrl},
    {"app_download_progress", &CatalogueDetail::progress},
}};

std::string CatalogueDetail::*detailField(std::string_view name) {
  for (const auto& [fieldName, member] : kDetailFields) {
    if (name == fieldName) return member;
  }
  return nullptr;
}

// The address fields, given out under the base.
constexpr std::array<std::string CatalogueGame::*, 2> kEntryAddresses = {&CatalogueGame::background, &CatalogueGame::icon};
constexpr std::array<std::string CatalogueDetail::*, 3> kDetailAddresses = {
    &CatalogueDetail::icon, &CatalogueDetail::videoIcon, &CatalogueDetail::videoUrl};

// Reads games.json event by event and keeps of each game its list entry and detail record, in
// the language, its size and main genre. No tree of the file is built: the search keys and the
// rest are passed over as they are read, so a catalogue of any size costs only what is kept.
class GameEntryReader final : public nlohmann::json_sax<Json> {
 public:
  GameEntryReader(bool chinese, std::string base) : chinese_(chinese), base_(std::move(base)) {}

  std::vector<CatalogueGame> games;  // in file order
  int skipped = 0;                   // records without a list entry
  std::vector<CatalogueCategory> categories;
  std::vector<CataloguePlatform> platforms;

  // The tests run before the new frame is pushed, so they describe the container this object opens
  // in. For a game record the open frames are the file's object and "games"; afterwards "[]" is
  // added, and its fields match {"games", "[]"}.
  bool start_object(std::size_t) override {
    if (inListOf("categories")) {
      category_ = {};
      translatedName_.reset();
    } else if (inListOf("platforms")) {
      platform_ = {};
      translatedName_.reset();
    } else if (inGameList()) {
      // finishGame moves game_ away, and a skipped game leaves its fields behind, so everything
      // gathered per game is reset before the next one.
      game_ = CatalogueGame{};
      translations_.clear();
      detailTranslations_.clear();
      hasEntry_ = false;
    } else if (inside({"games", "[]"}) && key_ == "entry") {
      // Set only when "entry" is an object; a text or list under that name does not count as a
      // list entry.
      hasEntry_ = true;
    } else if (inside({"games", "[]"}) && key_ == "detail") {
      game_.detail.emplace();
    }
    frames_.push_back({nextName(), false});
    return true;
  }
  bool end_object() override {
    // Popped before the tests, the mirror of start_object: what remains open is again the list
    // that held the object.
    frames_.pop_back();
    if (inGameList()) {
      finishGame();
    } else if (inListOf("categories")) {
      // Applied when the object closes, so the translation wins whether "chs" stands before or
      // after "struct_name" in the file.
      if (translatedName_) category_.name = std::move(*translatedName_);
      if (!category_.id.empty()) categories.push_back(std::move(category_));
    } else if (inListOf("platforms")) {
      if (translatedName_) platform_.name = std::move(*translatedName_);
      // A platform needs both its id and its code; a category needs only an id. Incomplete ones
      // are dropped without a log line.
      if (!platform_.id.empty() && !platform_.code.empty()) platforms.push_back(std::move(platform_));
    }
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
  // Remembered because a value's own event does not carry its name. Inside a list it still holds
  // an older key, which is why nextName answers "[]" there.
  bool key(string_t& name) override {
    key_ = name;
    return true;
  }
  bool string(string_t& value) override {
    if (inside({"games", "[]", "category_ids"})) {
      // Copied before the next line moves the text away. Only the first id becomes the main
      // category: "12" then "15" gives mainCategory "12" and both in categoryIds.
      if (game_.mainCategory.empty()) game_.mainCategory = value;
      game_.categoryIds.push_back(std::move(value));
      return true;
    }
    if (inside({"categories", "[]"}) || inside({"platforms", "[]"})) {
      const bool category = inside({"categories", "[]"});
      if (key_ == "struct_id") {
        (category ? category_.id : platform_.id) = std::move(value);
      } else if (key_ == "struct_name") {
        (category ? category_.name : platform_.name) = std::move(value);
      } else if (key_ == "struct_name_id" && !category) {
        platform_.code = std::move(value);
      }
      // Returns here because "struct_name" is also a key of the entry table, and the lookup below
      // must not see it.
      return true;
    }
    if (inside({"categories", "[]", "chs"}) || inside({"platforms", "[]", "chs"})) {
      if (chinese_ && key_ == "struct_name") translatedName_ = std::move(value);
      return true;
    }
    // The key picks the member and the path decides where the text goes. Translations are set
    // aside until the game closes, since "chs" may come before the English text it replaces.
    if (const auto member = entryField(key_); member != nullptr) {
      if (inside({"games", "[]", "entry"})) {
        game_.*member = std::move(value);
      } else if (chinese_ && inside({"games", "[]", "entry", "chs"})) {
        translations_.emplace_back(member, std::move(value));
      }
    } else if (const auto field = detailField(key_); field != nullptr && game_.detail) {
      if (inside({"games", "[]", "detail"})) {
        (*game_.detail).*field = std::move(value);
      } else if (chinese_ && inside({"games", "[]", "detail", "chs"})) {
        detailTranslations_.emplace_back(field, std::move(value));
      }
    }
    return true;
  }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  // The parser reports numbers without a minus sign as unsigned, so this mostly sees negative
  // ones, which are ignored and leave the default.
  bool number_integer(number_integer_t value) override {
    if (value >= 0) number(static_cast<std::uint64_t>(value));
    return true;
  }
  bool number_unsigned(number_unsigned_t value) override {
    number(value);
    return true;
  }
  // Fractions and exponents are passed over: a size_bytes of 1.5e9 leaves sizeBytes at 0.
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  // Returning false stops the parse, and readGames then gives up everything gathered so far,
  // including complete games.
  bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception&) override {
    engine::log::debug("demo catalogue: the games file is not JSON from byte ", byte);
    return false;
  }

 private:
  // An open list or object: the key it sits under in its object, "[]" in a list, "" for the
  // whole file.
  struct Frame {
    std::string name;
    // Tells a list from an object of the same name: if "games" were an object, its members would
    // not be taken for game records.
    bool list = false;
  };

  std::string nextName() const {
    if (frames_.empty()) return {};
    return frames_.back().list ? "[]" : key_;
  }
  // True when the open containers below the file's own object have exactly these names.
  bool inside(std::initializer_list<std::string_view> names) const {
    // The extra one is the file's own object, whose frame is skipped in the comparison. {"games",
    // "[]"} therefore needs exactly three open frames, and deeper nesting does not match.
    if (frames_.size() != names.size() + 1) return false;
    return std::equal(names.begin(), names.end(), frames_.begin() + 1,
                      [](std::string_view name, const Frame& frame) { return frame.name == name; });
  }
  bool inGameList() const { return inListOf("games"); }
  // True directly inside the file's list `name`, where its elements open and close.
  bool inListOf(std::string_view name) const { return inside({name}) && frames_.back().list; }

  void number(std::uint64_t value) {
    if (inside({"games", "[]"}) && key_ == "size_bytes") {
      game_.sizeBytes = value;
    } else if (game_.detail && inside({"games", "[]", "detail"}) && key_ == "app_state" && value <= 9) {
      game_.detail->state = static_cast<int>(value);
    }
  }

  void finishGame() {
    if (!hasEntry_) {
      ++skipped;
      return;
    }
    // Translations first, addresses second: a translated poster address replaces the English one
    // and must still be put under the base.
    for (auto& [member, text] : translations_) game_.*member = std::move(text);
    for (const auto member : kEntryAddresses) game_.*member = givenOut(std::move(game_.*member), base_);
    if (game_.detail) {
      for (auto& [member, text] : detailTranslations_) (*game_.detail).*member = std::move(text);
      for (const auto member : kDetailAddresses) (*game_.detail).*member = givenOut(std::move((*game_.detail).*member), base_);
    }
    games.push_back(std::move(game_));
  }

  bool chinese_;
  std::string base_;
  std::vector<Frame> frames_;
  std::string key_;
  CatalogueGame game_;
  CatalogueCategory category_;
  CataloguePlatform platform_;
  std::optional<std::string> translatedName_;  // the "chs" name of the category or platform read
  bool hasEntry_ = false;
  // Each pair names the member to overwrite and its new text; applied in reading order, so of a
  // repeated key the last one wins.
  std::vector<std::pair<std::string CatalogueGame::*, std::string>> translations_;  // from "chs"
  std::vector<std::pair<std::string CatalogueDetail::*, std::string>> detailTranslations_;
};

// What games.json holds besides the games: its categories and platforms.
struct GamesFile {
  std::vector<CatalogueGame> games;
  std::vector<CatalogueCategory> categories;
  std::vector<CataloguePlatform> platforms;
};

GamesFile readGames(const fs::path& path, bool chinese, const std::string& base) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::log::debug("demo catalogue: ", path.string(), " not read: missing or unreadable");
    return {};
  }
  GameEntryReader reader(chinese, base);
  // A syntax error anywhere gives an empty result, not the games before it, so a truncated file
  // shows up as no games.
  if (!Json::sax_parse(in, &reader)) return {};
  if (reader.skipped > 0) engine::log::debug("demo catalogue: ", reader.skipped, " games without a list entry skipped");

  // Bad records are dropped in place: the list is never held twice.
  std::vector<CatalogueGame> games = std::move(reader.games);
  // Ids seen so far, as copies, so moving a game to another slot does not disturb them. The check
  // runs in file order, before sorting: of two games with one id the earlier in the file stays,
  // even with fewer downloads.
  std::unordered_set<std::string> ids;
  std::size_t kept = 0;
  for (CatalogueGame& game : games) {
    // The UI refuses to send an id with quotes or control characters; ours are digits.
    if (!isDigits(game.appId) || !ids.insert(game.appId).second) {
      engine::log::debug("demo catalogue: a game with a bad or repeated app id skipped: ", game.appId.substr(0, 40));
      continue;
    }
    game.downloads = countOf(game.downloadCount);
    // Closes the gaps left by skipped games. With A, B, bad, D the first two stay put and D moves
    // to slot 2; the address test avoids moving a game onto itself. The resize below cuts off the
    // emptied tail.
    if (&game != &games[kept]) games[kept] = std::move(game);
    ++kept;
  }
  games.resize(kept);
  games.shrink_to_fit();
  // The file is written in download order; sorting keeps the top list right for any file.
  std::stable_sort(games.begin(), games.end(), [](const CatalogueGame& a, const CatalogueGame& b) {
    return a.downloads != b.downloads ? a.downloads > b.downloads : idBefore(a.appId, b.appId);
  });
  return {std::move(games), std::move(reader.categories), std::move(reader.platforms)};
}

std::vector<CatalogueTopic> readTopics(const fs::path& path, bool chinese, const std::string& base) {
  const auto file = readSmallFile(path);
  if (!file) return {};
  const auto list = file->is_object() ? file->find("topics") : file->end();
  if (list == file->end() || !list->is_array()) {
    engine::log::debug("demo catalogue: ", path.string(), " has no list of topics");
    return {};
  }
  std::vector<CatalogueTopic> topics;
  for (const Json& element : *list) {
    // Localised as a copy before any field is read, so every member can be translated, the artwork
    // address and the app ids included.
    const Json topic = localised(element, chinese);
    if (!topic.is_object()) continue;
    CatalogueTopic out{textOf(topic, "struct_id"), textOf(topic, "struct_name"), textOf(topic, "struct_desc"),
                       givenOut(textOf(topic, "art"), base), {}};
    if (const auto ids = topic.find("app_ids"); ids != topic.end() && ids->is_array()) {
      for (const Json& id : *ids) {
        // Ids are taken as written and not looked up among the games, so a topic may name a game
        // that find does not know.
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
  // The name is required, while a user without an icon is kept with an empty one.
  if (!user->is_object() || textOf(*user, "user_name").empty()) {
    engine::log::debug("demo catalogue: ", path.string(), " names no user");
    return std::nullopt;
  }
  return CatalogueUser{textOf(*user, "user_name"), textOf(*user, "user_icon")};
}

}  // namespace

// Every layout starts as the text of an empty list, so one that fails to load still answers with
// valid JSON.
Catalogue::Catalogue() : layouts_(kLayoutNames.size(), "[]") {}

Catalogue Catalogue::read(const fs::path& dataFolder, const std::string& language, const fs::path& gamesFile,
                          const std::string& addressBase) {
  const bool chinese = language == "CHN";
  Catalogue catalogue;
  for (std::size_t i = 0; i < kLayoutNames.size(); ++i) {
    if (auto list = readLayout(dataFolder / "layouts", kLayoutNames[i], chinese, addressBase)) {
      catalogue.layouts_[i] = std::move(*list);
    }
  }
  // A separate games file replaces games.json as a whole: its categories and platforms are used
  // too, not those of the data folder.
  GamesFile file = readGames(gamesFile.empty() ? dataFolder / "games.json" : gamesFile, chinese, addressBase);
  catalogue.games_ = std::move(file.games);
  catalogue.categories_ = std::move(file.categories);
  catalogue.platforms_ = std::move(file.platforms);
  catalogue.index_.reserve(catalogue.games_.size());
  // Done once games_ has its final order, because the index holds places, not pointers; places
  // also stay right when the catalogue is copied or moved. Reordering games_ later would make find
  // return the wrong game.
  for (std::size_t i = 0; i < catalogue.games_.size(); ++i) catalogue.index_.emplace(catalogue.games_[i].appId, i);
  catalogue.topics_ = readTopics(dataFolder / "topics.json", chinese, addressBase);
  catalogue.user_ = readUser(dataFolder / "user.json");
  engine::log::debug("demo catalogue: ", catalogue.games_.size(), " games, ", catalogue.topics_.size(), " topics");
  return catalogue;
}

// The enumerator's value is the index, so Layout and kLayoutNames must keep the same order. A
// value outside the list throws std::out_of_range.
const std::string& Catalogue::layout(Layout which) const { return layouts_.at(static_cast<std::size_t>(which)); }

const CatalogueGame* Catalogue::find(std::string_view appId) const {
  // The map is keyed by std::string, so the view is copied for the lookup. The result points into
  // games_ and lives no longer than the catalogue.
  const auto it = index_.find(std::string(appId));
  return it == index_.end() ? nullptr : &games_[it->second];
}

// Pairs that each begin with a text make the braces an object, and the ordered type keeps the
// members in the order written here. The names match those read through kEntryFields.
nlohmann::ordered_json listEntry(const CatalogueGame& game) {
  return {{"app_id", game.appId},
          {"struct_name", game.name},
          {"struct_background", game.background},
          {"struct_icon", game.icon},
          {"struct_platform", game.platform},
          {"struct_ctrltype", game.ctrlType},
          {"struct_onclick", game.onClick},
          {"struct_download_cnt", game.downloadCount},
          {"struct_app_count", game.appCount}};
}

namespace {

std::string listText(const nlohmann::ordered_json& list) {
  return list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string entriesJson(std::span<const CatalogueGame> games) {
  // Made an array explicitly, since a default value is null: no games then gives "[]" and not
  // "null".
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const CatalogueGame& game : games) list.push_back(listEntry(game));
  return listText(list);
}

std::string entriesJson(std::span<const CatalogueGame* const> games, EntryPlaces places) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const CatalogueGame* game : games) {
    list.push_back(listEntry(*game));
    // Read after the push, so the size is already this entry's place: the first gets "1". Each
    // pointer is dereferenced unchecked, so the caller must pass no nullptr, such as a failed find
    // returns.
    if (places == EntryPlaces::numbered) list.back()["struct_position"] = std::to_string(list.size());
  }
  return listText(list);
}

}  // namespace host::demo
