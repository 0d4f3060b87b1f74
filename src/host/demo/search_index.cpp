#include "host/demo/search_index.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/log.h"
#include "host/demo/catalogue.h"
#include "host/demo/request_fields.h"
#include "protocol/jl_communication.h"

namespace host::demo {

using Json = nlohmann::json;
using C = protocol::JLCommunication;

namespace {

// Pages of games per request when it names no size, the most it may name, and the highest page.
constexpr std::int64_t kPageSize = 32;
constexpr std::int64_t kMaxPageSize = 100;
// Together with kMaxPageSize this bounds the first place find computes: 999,999,998 * 100 is about
// 10^11, far inside 64 bits.
constexpr std::int64_t kMaxPage = 999'999'999;

// Every syllable of toneless pinyin ("lv" and "lve" as the catalogue spells ü).
constexpr std::array<std::string_view, 412> kSyllables = {
    "a", "ai", "an", "ang", "ao", "ba", "bai", "ban", "bang", "bao", "bei", "ben", "beng", "bi", "bian", "biao", "bie",
    "bin", "bing", "bo", "bu", "ca", "cai", "can", "cang", "cao", "ce", "cen", "ceng", "cha", "chai", "chan", "chang",
    "chao", "che", "chen", "cheng", "chi", "chong", "chou", "chu", "chua", "chuai", "chuan", "chuang", "chui", "chun",
    "chuo", "ci", "cong", "cou", "cu", "cuan", "cui", "cun", "cuo", "da", "dai", "dan", "dang", "dao", "de", "dei", "den",
    "deng", "di", "dia", "dian", "diao", "die", "ding", "diu", "dong", "dou", "du", "duan", "dui", "dun", "duo", "e", "ei",
    "en", "eng", "er", "fa", "fan", "fang", "fei", "fen", "feng", "fo", "fou", "fu", "ga", "gai", "gan", "gang", "gao",
    "ge", "gei", "gen", "geng", "gong", "gou", "gu", "gua", "guai", "guan", "guang", "gui", "gun", "guo", "ha", "hai",
    "han", "hang", "hao", "he", "hei", "hen", "heng", "hong", "hou", "hu", "hua", "huai", "huan", "huang", "hui", "hun",
    "huo", "ji", "jia", "jian", "jiang", "jiao", "jie", "jin", "jing", "jiong", "jiu", "ju", "juan", "jue", "jun", "ka",
    "kai", "kan", "kang", "kao", "ke", "kei", "ken", "keng", "kong", "kou", "ku", "kua", "kuai", "kuan", "kuang", "kui",
    "kun", "kuo", "la", "lai", "lan", "lang", "lao", "le", "lei", "leng", "li", "lia", "lian", "liang", "liao", "lie",
    "lin", "ling", "liu", "lo", "long", "lou", "lu", "luan", "lue", "lun", "luo", "lv", "lve", "ma", "mai", "man", "mang",
    "mao", "me", "mei", "men", "meng", "mi", "mian", "miao", "mie", "min", "ming", "miu", "mo", "mou", "mu", "na", "nai",
    "nan", "nang", "nao", "ne", "nei", "nen", "neng", "ni", "nian", "niang", "niao", "nie", "nin", "ning", "niu", "nong",
    "nou", "nu", "nuan", "nue", "nuo", "nv", "nve", "o", "ou", "pa", "pai", "pan", "pang", "pao", "pei", "pen", "peng",
    "pi", "pian", "piao", "pie", "pin", "ping", "po", "pou", "pu", "qi", "qia", "qian", "qiang", "qiao", "qie", "qin",
    "qing", "qiong", "qiu", "qu", "quan", "que", "qun", "ran", "rang", "rao", "re", "ren", "reng", "ri", "rong", "rou",
    "ru", "rua", "ruan", "rui", "run", "ruo", "sa", "sai", "san", "sang", "sao", "se", "sen", "seng", "sha", "shai",
    "shan", "shang", "shao", "she", "shei", "shen", "sheng", "shi", "shou", "shu", "shua", "shuai", "shuan", "shuang",
    "shui", "shun", "shuo", "si", "song", "sou", "su", "suan", "sui", "sun", "suo", "ta", "tai", "tan", "tang", "tao",
    "te", "teng", "ti", "tian", "tiao", "tie", "ting", "tong", "tou", "tu", "tuan", "tui", "tun", "tuo", "wa", "wai",
    "wan", "wang", "wei", "wen", "weng", "wo", "wu", "xi", "xia", "xian", "xiang", "xiao", "xie", "xin", "xing", "xiong",
    "xiu", "xu", "xuan", "xue", "xun", "ya", "yan", "yang", "yao", "ye", "yi", "yin", "ying", "yo", "yong", "you", "yu",
    "yuan", "yue", "yun", "za", "zai", "zan", "zang", "zao", "ze", "zei", "zen", "zeng", "zha", "zhai", "zhan", "zhang",
    "zhao", "zhe", "zhei", "zhen", "zheng", "zhi", "zhong", "zhou", "zhu", "zhua", "zhuai", "zhuan", "zhuang", "zhui",
    "zhun", "zhuo", "zi", "zong", "zou", "zu", "zuan", "zui", "zun", "zuo"};
// The length of "chuang", "shuang" and "zhuang". split tries no longer piece, so a longer entry in
// the table would need a higher value here.
constexpr std::size_t kLongestSyllable = 6;

// Binary search relies on the table being in ascending byte order; a syllable added out of place
// could make it and others unfindable.
bool isSyllable(std::string_view text) { return std::binary_search(kSyllables.begin(), kSyllables.end(), text); }

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters
// pass through lowered untouched.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The code point at text[at] and its length; a broken sequence counts as one unknown byte.
std::pair<std::uint32_t, std::size_t> codePointAt(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  // The lead byte tells the length. A continuation byte (0x80 to 0xBF) cannot start a character
  // and gets 0, which the next line turns into one unknown byte, as it does a sequence cut off by
  // the end of the text.
  std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return {0xFFFD, 1};
  // Masks off the length bits of the lead byte. For 超, bytes E8 B6 85, the mask is 0x0F and leaves
  // 8; the loop then makes 0x236 and 0x8D85.
  std::uint32_t point = length == 1 ? byte : byte & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    // Only one byte is consumed, so reading resumes at the very next byte and a valid character
    // after the broken one is not swallowed.
    if ((next & 0xC0) != 0x80) return {0xFFFD, 1};
    point = (point << 6) | (next & 0x3F);
  }
  return {point, length};
}

// Covers the CJK ideograph blocks of the basic plane and all of plane 2. Chinese punctuation such
// as the full-width colon lies outside, so signsOf drops it.
bool isHanzi(std::uint32_t point) {
  return (point >= 0x3400 && point <= 0x4DBF) || (point >= 0x4E00 && point <= 0x9FFF) || (point >= 0xF900 && point <= 0xFAFF) ||
         (point >= 0x20000 && point <= 0x2FFFF);
}

// What the pinyin spells for each sign of a Chinese name: a syllable for a character, the sign
// itself for a digit or Latin letter.
struct Sign {
  bool syllable;
  char literal;  // when not a syllable, lower case
};

// "超级2：X" gives two syllable signs, then the literals '2' and 'x'; the colon leaves no sign
// because the pinyin does not spell it.
std::vector<Sign> signsOf(std::string_view name) {
  std::vector<Sign> signs;
  for (std::size_t at = 0; at < name.size();) {
    const auto [point, length] = codePointAt(name, at);
    if (isHanzi(point)) {
      signs.push_back({true, 0});
    } else if (point < 0x80 && isAsciiAlnum(static_cast<char>(point))) {
      signs.push_back({false, lower(static_cast<char>(point))});
    }
    // The length is at least 1 even for broken bytes, which is what ends the loop.
    at += length;
  }
  return signs;
}

// Splits pinyin[at..] over signs[sign..], longest syllables first; fills `initials` on success.
// `failed` remembers the (sign, at) pairs known to lead nowhere, so the search stays linear.
bool split(const std::vector<Sign>& signs, std::size_t sign, std::string_view pinyin, std::size_t at, std::string& initials,
           std::vector<bool>& failed) {
  // Signs and pinyin must run out together: left-over letters are a failure here, left-over signs
  // on the next line.
  if (sign == signs.size()) return at == pinyin.size();
  if (at == pinyin.size()) return false;
  // One row per sign, one column per position in the pinyin. Whether the rest can be split depends
  // on this pair alone and not on the initials gathered so far, so a failure holds for every path
  // that gets here.
  const std::size_t memo = sign * (pinyin.size() + 1) + at;
  if (failed[memo]) return false;
  if (!signs[sign].syllable) {
    if (pinyin[at] == signs[sign].literal) {
      initials.push_back(pinyin[at]);
      if (split(signs, sign + 1, pinyin, at + 1, initials, failed)) return true;
      initials.pop_back();
    }
  } else {
    // A long syllable can take letters the next sign needs, so shorter ones follow. For two
    // characters and "xian", the whole word leaves nothing for the second, "xia" leaves "n", and
    // "xi" with "an" succeeds, giving "xa".
    for (std::size_t length = std::min(kLongestSyllable, pinyin.size() - at); length >= 1; --length) {
      if (!isSyllable(pinyin.substr(at, length))) continue;
      // The initial goes in before the recursion and comes out again if it fails, so a failed call
      // leaves `initials` as it found it.
      initials.push_back(pinyin[at]);
      if (split(signs, sign + 1, pinyin, at + length, initials, failed)) return true;
      initials.pop_back();
    }
  }
  failed[memo] = true;
  return false;
}

// Reads games.json event by event and keeps of each game only its search words.
class SearchKeysReader final : public nlohmann::json_sax<Json> {
 public:
  std::vector<SearchKeys> games;

  bool start_object(std::size_t) override {
    // Asked before the push, while the list of games is still the innermost container. end_object
    // asks after its pop, at the same depth, so the two match and objects nested in a game neither
    // reset nor store it.
    if (inGameList()) game_ = SearchKeys{};
    path_.push_back(nextName());
    return true;
  }
  bool end_object() override {
    path_.pop_back();
    if (inGameList()) games.push_back(std::move(game_));
    return true;
  }
  bool start_array(std::size_t) override {
    path_.push_back(nextName());
    // The depth is taken after the push: whatever opens while path_ still has this size is a
    // direct element of the list.
    list_.push_back(path_.size());
    return true;
  }
  bool end_array() override {
    path_.pop_back();
    list_.pop_back();
    return true;
  }
  bool key(string_t& name) override {
    // Stays set after a nested container closes, but JSON names each member before its value, so
    // it is current whenever an object's own value arrives.
    key_ = name;
    return true;
  }
  bool string(string_t& value) override {
    // The path must be checked as well as the key, since "struct_name" occurs both in the entry
    // and in its "chs" object. Elements of search_keys have no key of their own, so there the path
    // alone decides.
    if (at({"games", "[]"}) && key_ == "app_id") {
      game_.appId = std::move(value);
    } else if (at({"games", "[]", "entry"}) && key_ == "struct_name") {
      game_.name = std::move(value);
    } else if (at({"games", "[]", "entry", "chs"}) && key_ == "struct_name") {
      game_.chineseName = std::move(value);
    } else if (at({"games", "[]", "search_keys"})) {
      game_.searchKeys.push_back(lowered(value));
    }
    return true;
  }
  // Values other than texts carry no search words; returning true lets the parser go on.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception&) override {
    engine::log::debug("demo search: the games file is not JSON from byte ", byte);
    // Returning false makes sax_parse fail, and readSearchKeys then drops even the games read
    // before the error.
    return false;
  }

 private:
  std::string nextName() const {
    // The outermost container has no name. It still takes the first place in path_, which is why
    // at() compares from the second.
    if (path_.empty()) return {};
    return !list_.empty() && list_.back() == path_.size() ? "[]" : key_;
  }
  // True when the open containers below the file's object are exactly these.
  bool at(std::initializer_list<std::string_view> names) const {
    if (path_.size() != names.size() + 1) return false;
    return std::equal(names.begin(), names.end(), path_.begin() + 1);
  }
  // True where a game's object opens or closes: right inside the list of games.
  bool inGameList() const { return at({"games"}) && !list_.empty() && list_.back() == path_.size(); }

  std::vector<std::string> path_;  // names of the open containers, "[]" for a list's element
  std::vector<std::size_t> list_;  // depths of the open lists
  std::string key_;
  SearchKeys game_;
};

// The replace handler writes a replacement character for invalid UTF-8, where the default one
// would throw.
std::string dumped(const nlohmann::ordered_json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::vector<SearchKeys> readSearchKeys(const std::filesystem::path& gamesFile) {
  std::ifstream in(gamesFile, std::ios::binary);
  if (!in) {
    engine::log::debug("demo search: ", gamesFile.string(), " not read: missing or unreadable");
    return {};
  }
  SearchKeysReader reader;
  if (!Json::sax_parse(in, &reader)) return {};
  return std::move(reader.games);
}

// Upper-case pinyin is accepted because it is lowered first. A name with no characters, digits or
// Latin letters has nothing to split and gives nullopt.
std::optional<std::string> pinyinInitials(std::string_view chineseName, std::string_view pinyin) {
  const std::vector<Sign> signs = signsOf(chineseName);
  const std::string spelt = lowered(pinyin);
  if (signs.empty() || spelt.empty()) return std::nullopt;
  std::string initials;
  // The size must agree with the memo formula in split: signs times pinyin length plus one.
  std::vector<bool> failed(signs.size() * (spelt.size() + 1), false);
  if (!split(signs, 0, spelt, 0, initials, failed)) return std::nullopt;
  return initials;
}

SearchIndex::SearchIndex(const Catalogue& catalogue, const std::vector<SearchKeys>& keys) {
  std::unordered_map<std::string_view, const SearchKeys*> byId;
  // The map only views the ids inside `keys` and is gone when the constructor ends. For a repeated
  // app id, emplace keeps the first entry.
  for (const SearchKeys& game : keys) byId.emplace(game.appId, &game);
  words_.reserve(catalogue.games().size());
  std::size_t unsplit = 0;
  for (const CatalogueGame& game : catalogue.games()) {
    // The name as shown, and as typed on a keyboard without blanks or signs.
    std::string words = lowered(game.name) + '\n';
    // "Car Race 2" adds "carrace2", so the name is also found when typed without its blanks.
    for (char c : game.name) {
      if (isAsciiAlnum(c)) words += lower(c);
    }
    words += '\n';
    if (const auto found = byId.find(game.appId); found != byId.end()) {
      const SearchKeys& key = *found->second;
      words += lowered(key.name) + '\n' + key.chineseName + '\n';
      std::optional<std::string> initials;
      for (const std::string& word : key.searchKeys) {
        words += word + '\n';
        // Nothing marks which search key is the pinyin, so each is tried until one splits. For
        // 超级飞车, "superracer" fails after "su", while "chaojifeiche" gives "cjfc".
        if (!initials) initials = pinyinInitials(key.chineseName, word);
      }
      if (initials) {
        words += *initials + '\n';
      } else if (!key.chineseName.empty()) {
        // Counted for the log only; the game stays findable by its other words.
        ++unsplit;
      }
    }
    // Added for each game, with or without keys, so that a position in words_ is also the position
    // in the catalogue.
    words_.push_back(std::move(words));
  }
  if (unsplit > 0) engine::log::debug("demo search: ", unsplit, " Chinese names without pinyin initials");
}

SearchIndex::Page SearchIndex::find(std::string_view keyword, std::size_t page, std::size_t pageSize) const {
  Page out;
  // A line break would match across two words.
  if (keyword.empty() || page == 0 || keyword.find('\n') != std::string_view::npos) return out;
  const std::string wanted = lowered(keyword);
  // Pages count from 1, and page 0 was refused above because the subtraction would wrap. Page 2 of
  // 32 starts at match 32, counted from zero.
  const std::size_t first = (page - 1) * pageSize;
  for (std::size_t place = 0; place < words_.size(); ++place) {
    if (words_[place].find(wanted) == std::string::npos) continue;
    // Here `total` is still the number of earlier matches. The loop runs on after the page is full
    // because the total covers all pages.
    if (out.total >= first && out.total - first < pageSize) out.places.push_back(place);
    ++out.total;
  }
  return out;
}

std::optional<protocol::HostMessage> searchAnswer(const Catalogue& catalogue, const SearchIndex& index, const Json& data, bool offline) {
  const auto keyword = data.is_object() ? data.find("keyword") : data.end();
  const auto page = data.is_object() ? wholeNumberAt(data, "page_count", 1, kMaxPage) : std::nullopt;
  const bool sizeGiven = data.is_object() && data.contains("page_size");
  const auto size = sizeGiven ? wholeNumberAt(data, "page_size", 1, kMaxPageSize) : std::optional(kPageSize);
  if (keyword == data.end() || !keyword->is_string() || !page || !size) {
    engine::log::debug("demo search: request without a text keyword, or a readable page number or size, ignored");
    return std::nullopt;
  }
  const std::string& text = keyword->get_ref<const std::string&>();
  const std::int64_t pageNumber = page.value_or(1);  // checked above; read once for the compiler's flow analysis
  nlohmann::ordered_json answer = {{"keyword", text}, {"page_count", pageNumber}};
  if (offline) {
    answer["result"] = "NETWORK_FAILURE";
  } else {
    const SearchIndex::Page found = index.find(text, static_cast<std::size_t>(pageNumber), static_cast<std::size_t>(*size));
    if (found.places.empty()) {
      answer["result"] = "NO_RESULT";
    } else {
      std::vector<const CatalogueGame*> games;
      games.reserve(found.places.size());
      for (std::size_t place : found.places) games.push_back(&catalogue.games()[place]);
      answer["result"] = entriesJson(games);
    }
  }
  return protocol::HostMessage{std::string(C::J_ACTION_PAGE_DATA), std::string(C::J_ACTION_PAGE_DATA_SEARCH_RESULT), dumped(answer)};
}

}  // namespace host::demo
