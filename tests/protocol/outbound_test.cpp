// The outbound side: the text form, the constants, every message of the catalogue as the host
// receives it, and the encoder's refusals.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "protocol/decoders.h"
#include "protocol/jl_communication.h"
#include "protocol/outbound.h"

namespace protocol {
namespace {

using C = JLCommunication;

// Stands in for the host: it stores each text in the order of the calls, so a test can compare
// what was sent byte for byte and also see from the count that a refused message sent nothing.
class RecordingLink : public HostLink {
 public:
  void send(const std::string& text) override { sent.push_back(text); }
  std::vector<std::string> sent;
};

// Turns a builder's result into the text that goes to the host. An empty optional becomes
// "<refused>", which no catalogue row expects, so a builder that refuses by mistake shows up as a
// readable mismatch instead of an access to an empty optional.
std::string textOf(const std::optional<OutboundMessage>& message) {
  return message ? C::textForm(message->action, message->key, message->data) : "<refused>";
}

TEST(TextForm, SenderConcatenatesActionKeyAndDataUnchanged) {
  RecordingLink link;
  JLCommunication sender(link);
  // The quotes belong to the arguments: a key passed as two quote characters arrives as 'key':'',
  // while bare_key in the next call arrives without quotes. Only the action gets its quotes from
  // the sender.
  sender.sendEvent2Java("lua_request_my_game", "''", "''");
  sender.sendEvent2Java("a", "bare_key", "{'x':'1'}");
  EXPECT_TRUE(sender.send(outbound::detailRequest("611")));
  // The quote inside the id makes the builder return no message. The sender then reports false and
  // leaves the link untouched, which is why four calls leave three texts.
  EXPECT_FALSE(sender.send(outbound::detailRequest("6'11")));
  ASSERT_EQ(link.sent.size(), 3u);
  EXPECT_EQ(link.sent[0], "{'action':'lua_request_my_game','key':'','data':''}");
  EXPECT_EQ(link.sent[1], "{'action':'a','key':bare_key,'data':{'x':'1'}}");
  EXPECT_EQ(link.sent[2], "{'action':'lua_request_gamedetail','key':'detail_games','data':{'app_id':'611'}}");
}

// The values must be usable as bare words and must not collide where the host dispatches on them.
TEST(Constants, ValuesAreBareWordsAndDistinctWhereTheHostDispatches) {
  // Maps each name to its value; the loop fills it and the group checks below look names up in it.
  std::map<std::string_view, std::string_view> value;
  for (const auto& [name, text] : C::constants()) {
    EXPECT_TRUE(value.emplace(name, text).second) << "duplicate name " << name;
    EXPECT_FALSE(text.empty()) << name;
    // Only lower-case letters, digits and the underscore pass, so a value can stand in a message
    // as a key without quotes around it.
    for (char ch : text) {
      EXPECT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_') << name << " = " << text;
    }
  }
  // Checks one group of names whose values must all differ. The second argument holds values
  // already taken when the group starts; each value is added to it, and one that is already there
  // fails. The assertion inside leaves only this lambda, so after a missing name the rest of that
  // group is skipped but the later groups still run.
  const auto distinct = [&](std::vector<std::string_view> names, std::set<std::string_view> taken) {
    for (auto name : names) {
      // The name must be known before value[name] is read, because the map's operator[] would add
      // a missing name with an empty value.
      ASSERT_TRUE(value.count(name)) << "missing constant " << name;
      EXPECT_TRUE(taken.insert(value[name]).second) << name << " repeats the value " << value[name];
    }
  };
  // The set starts with the download status action, so none of these five may repeat that value
  // either.
  distinct({"J_STATUS_USER_CENTER", "J_ACTION_APP_STATUS", "J_ACTION_PAGE_DATA", "J_ACTION_EVENT_GAMEPAD",
            "J_ACTION_RESPONSE_IMAGE_DATA"},
           {C::GAME_DOWNLOAD_STATUS_ACTION});
  // Each call starts with a set of its own, so a value may occur in two groups without failing;
  // only repeats within one group count.
  distinct({"J_STATUS_LOGIN_PROGRESS", "J_STATUS_PRODUCT_FORM", "J_STATUS_PRODUCT_LANGUAGE", "J_STATUS_DEVICE_COUNT",
            "J_STATUS_ROOT_ACCESS", "J_ACTION_GAMEPAD_INFO", "J_ACTION_GAMEPAD_SCANNED", "J_ACTION_CANCEL_SEARCH",
            "J_STATUS_TOLVANE_IME"},
           {});
  distinct({"J_ACTION_PAGE_DATA_MYGAMES", "J_ACTION_PAGE_DATA_GAME_MANAGEMENT", "J_DATA_TYPE_HOT", "J_DATA_TYPE_REMOTE",
            "J_DATA_TYPE_GAMEPAD", "J_DATA_TYPE_ALL_PEOPLE", "J_ACTION_ALL_THE_PEOPLE_DATA", "J_DATA_TYPE_REMOTE_MORE",
            "J_DATA_TYPE_GAMEPAD_MORE", "J_ACTION_PAGE_DATA_PLATFORMCATEGORY", "J_DATA_TYPE_SEARCH",
            "J_ACTION_PAGE_DATA_SEARCH_ALBUM_RESULT", "J_ACTION_PAGE_DATA_TOPIC", "J_ACTION_PAGE_DATA_SEARCH_RECOMMEND",
            "J_ACTION_PAGE_DATA_SEARCH_RESULT", "J_DATA_IMAGE_DATA", "J_ACTION_DETAIL_DATA", "J_ACTION_DETAIL_GUESS",
            "J_ACTION_MANAGEMENT_STATE", "J_ACTION_PAGE_DOWNLOAD_STORAGE", "J_ACTION_LOADING"},
           {});
  distinct({"L_ACTION_SWITCH_STATE", "L_ACTION_CHECK_UPDATE", "L_ACTION_GAMEPAD_ASSISTANT"}, {});
  distinct({"L_ACTION_FORCE_CONTROL", "L_ACTION_START_SEARCH", "L_ACTION_CANCEL_SEARCH", "L_ACTION_CONNECT_GAMEPAD",
            "L_ACTION_DISCONNECT_GAMEPAD"},
           {});
  distinct({"GAME_DOWNLOAD", "GAME_DOWNLOAD_PAUSE", "GAME_DOWNLOAD_CANCEL", "GAME_DZIP_CANCEL", "GAME_INSTALL",
            "GAME_UNINSTALL", "GAME_PLAY"},
           {});
  distinct({"PAGE_MAIN", "PAGE_DEVICE_MANAGEMENT", "PAGE_SET_IME", "PAGE_GAME_MANAGEMENT", "PAGE_WORK_PAGE",
            "PAGE_GAME_DETAIL", "PAGE_DOWNLOAD_STORAGE", "PAGE_SEARCH_GAME_PAD"},
           {});
  distinct({"L_REQUEST_IMAGE", "L_REQUEST_DETAIL", "L_REQUEST_SEARCH_RESULT", "L_REQUEST_MYGAME", "L_ACTION_CURRENT_PAGE",
            "L_REQUEST_GAME_STATE", "L_REQUEST_PLATFORM_DATA", "L_REQUEST_REMOTE_DATA", "L_REQUEST_ALL_THE_PEOPLE_DATA",
            "L_REQUEST_TOPIC", "L_REQUEST_DOWNLOAD", "L_REQUEST_USER_CENTER", "L_ACTION_PREPARED", "L_ACTION_SETTING",
            "L_ACTION_SET_STORAGE", "L_ACTION_GAMEPAD"},
           {});
  EXPECT_EQ(value["PAGE_SEARCH_ALBUM"], "search_album");
  // These two must be equal, the reverse of the group checks: a change to one constant has to be
  // made to the other as well.
  EXPECT_EQ(value["PAGE_SEARCH_R"], value["J_DATA_TYPE_SEARCH"]);
}

TEST(Constants, JsonListsEveryConstantInOrder) {
  // The ordered type keeps the members as they stand in the text. The plain json type would sort
  // them by name, and the comparison by index below would no longer test the order.
  const auto object = nlohmann::ordered_json::parse(C::constantsJson());
  // Equal sizes keep the index i inside the constants in the loop below.
  ASSERT_EQ(object.size(), C::constants().size());
  std::size_t i = 0;
  for (const auto& [name, text] : object.items()) {
    EXPECT_EQ(name, C::constants()[i].first);
    EXPECT_EQ(text, C::constants()[i].second);
    ++i;
  }
}

// One expected message: a label printed when the comparison fails, the builder's result, and the
// complete text the host should get.
struct CatalogueRow {
  const char* row;
  std::optional<OutboundMessage> message;
  std::string text;
};

// Every message of the catalogue, exactly as the host receives it.
TEST(Catalogue, EveryMessageHasItsExactTextForm) {
  // Copies as std::string, so that + can join them with the literals in the expected texts.
  const std::string platform = std::string(C::L_REQUEST_PLATFORM_DATA);
  const std::string remote = std::string(C::L_REQUEST_REMOTE_DATA);
  const std::string download = std::string(C::L_REQUEST_DOWNLOAD);
  const std::string setting = std::string(C::L_ACTION_SETTING);
  const std::string gamepad = std::string(C::L_ACTION_GAMEPAD);
  // Expected text of a game action for app 611. The actions differ only in the key, which stands
  // without quotes.
  const auto game = [&](std::string_view key) {
    return "{'action':'" + download + "','key':" + std::string(key) + ",'data':{'app_id':'611'}}";
  };
  // Expected text of a settings switch. The word key occurs twice: the outer one carries the
  // switch action, the one inside data names the setting, as in 'data':{'key':'setting_usb'}.
  const auto toggle = [&](const char* name) {
    return "{'action':'" + setting + "','key':" + std::string(C::L_ACTION_SWITCH_STATE) + ",'data':{'key':'" + name + "'}}";
  };
  // The comparison is byte for byte, so irregular spellings are part of what is checked: some keys
  // are quoted ('detail_games') and others bare (installed_games), the remote category comes after
  // the page fields while the platform category comes before them, and the search message has
  // blanks around some colons. Ids are passed as text or as numbers, and both come out quoted: 611
  // gives 'app_id':'611'.
  const CatalogueRow rows[] = {
      {"prepared", outbound::prepared(), "{'action':'" + std::string(C::L_ACTION_PREPARED) + "','key':'','data':''}"},
      {"page report", outbound::pageReport(C::PAGE_MAIN),
       "{'action':'lua_action_current_page','key':'','data':{'current_page':'page_main'}}"},
      {"detail", outbound::detailRequest("611"),
       "{'action':'lua_request_gamedetail','key':'detail_games','data':{'app_id':'611'}}"},
      {"guess", outbound::guessRequest(611),
       "{'action':'lua_request_gamedetail','key':'guess_games','data':{'app_id':'611'}}"},
      {"installed", outbound::installedGames(), "{'action':'lua_request_my_game','key':installed_games,'data':''}"},
      {"management", outbound::gameManagement(), "{'action':'lua_request_my_game','key':game_management,'data':''}"},
      {"platform list", outbound::platformList(), "{'action':'" + platform + "','key':platform_data,'data':''}"},
      {"platform games", outbound::platformGames("fc"),
       "{'action':'" + platform + "','key':'platform_game_data','data':{'platform_id':'fc','page_count':'1','page_size':'32'}}"},
      {"platform page", outbound::platformCategoryPage("fc", "113", 3),
       "{'action':'" + platform +
           "','key':'platform_game_data','data':{'platform_id':'fc','category_id':'113','page_count':'3','page_size':'32'}}"},
      {"remote first", outbound::remoteFirstPage(),
       "{'action':'" + remote + "','key':'','data':{'page_count':'1','page_size':'32'}}"},
      {"remote page", outbound::remoteCategoryPage(2, "7"),
       "{'action':'" + remote + "','key':'','data':{'page_count':'2','page_size':'32','category_id':'7'}}"},
      {"top list", outbound::topListPage(4),
       "{'action':'" + std::string(C::L_REQUEST_ALL_THE_PEOPLE_DATA) + "','key':'','data':{'page_count':'4','page_size':'32'}}"},
      {"topic", outbound::topicGames("t9"),
       "{'action':'" + std::string(C::L_REQUEST_TOPIC) + "','key':topic_games,'data':{'struct_id':'t9'}}"},
      {"search album", outbound::searchAlbum(12),
       "{'action':'lua_request_search_result','key':search_album,'data':{'struct_id':'12'}}"},
      {"search", outbound::searchResultPage("kart 64", 2),
       "{'action':'lua_request_search_result','key':search_result,'data':{'keyword':'kart 64','page_size' : "
       "'32','page_count' : '2'}}"},
      {"user centre", outbound::userCentre(),
       "{'action':'" + std::string(C::L_REQUEST_USER_CENTER) + "','key':'','data':''}"},
      {"download", outbound::gameAction(GameAction::download, "611"), game(C::GAME_DOWNLOAD)},
      {"pause", outbound::gameAction(GameAction::pause, "611"), game(C::GAME_DOWNLOAD_PAUSE)},
      {"cancel", outbound::gameAction(GameAction::cancelDownload, "611"), game(C::GAME_DOWNLOAD_CANCEL)},
      {"cancel unzip", outbound::gameAction(GameAction::cancelUnzip, "611"), game(C::GAME_DZIP_CANCEL)},
      {"install", outbound::gameAction(GameAction::install, "611"), game(C::GAME_INSTALL)},
      {"uninstall", outbound::gameAction(GameAction::uninstall, "611"), game(C::GAME_UNINSTALL)},
      {"play", outbound::gameAction(GameAction::play, 611), game(C::GAME_PLAY)},
      {"auto", outbound::switchSetting(DeviceSwitch::autoSetting), toggle("setting_auto")},
      {"mouse", outbound::switchSetting(DeviceSwitch::emuMouse), toggle("setting_support_mouse")},
      {"touch", outbound::switchSetting(DeviceSwitch::emuTouch), toggle("setting_support_touch")},
      {"wifi", outbound::switchSetting(DeviceSwitch::scanWifi), toggle("setting_support_wifi")},
      {"usb", outbound::switchSetting(DeviceSwitch::scanUsb), toggle("setting_usb")},
      {"bluetooth", outbound::switchSetting(DeviceSwitch::scanBluetooth), toggle("setting_bluetooth")},
      {"takeover", outbound::takeover(),
       "{'action':'" + gamepad + "','key':" + std::string(C::L_ACTION_FORCE_CONTROL) + ",'data':''}"},
      {"check update", outbound::checkUpdate(),
       "{'action':'" + setting + "','key':" + std::string(C::L_ACTION_CHECK_UPDATE) + ",'data':''}"},
      {"assistant", outbound::gamepadAssistant(),
       "{'action':'" + setting + "','key':" + std::string(C::L_ACTION_GAMEPAD_ASSISTANT) + ",'data':''}"},
      {"storage", outbound::setStorage("sd1"),
       "{'action':'" + std::string(C::L_ACTION_SET_STORAGE) + "','key':'','data':{'storage_id':'sd1'}}"},
      {"start search", outbound::startGamepadSearch(),
       "{'action':'" + gamepad + "','key':" + std::string(C::L_ACTION_START_SEARCH) + ",'data':''}"},
      {"cancel search", outbound::cancelGamepadSearch(),
       "{'action':'" + gamepad + "','key':" + std::string(C::L_ACTION_CANCEL_SEARCH) + ",'data':''}"},
      {"connect", outbound::connectGamepad(std::int64_t{5}),
       "{'action':'" + gamepad + "','key':" + std::string(C::L_ACTION_CONNECT_GAMEPAD) + ",'data':{'gamepad_id':'5'}}"},
      {"disconnect", outbound::disconnectGamepad("5"),
       "{'action':'" + gamepad + "','key':" + std::string(C::L_ACTION_DISCONNECT_GAMEPAD) +
           ",'data':{'gamepad_id':'5'}}"},
  };
  // A failed expectation does not end the loop, so one run reports every row that differs, each
  // with its label.
  for (const auto& row : rows) EXPECT_EQ(textOf(row.message), row.text) << row.row;
}

// The names looked up here are not the ones sent to the host: auto_setting picks autoSetting,
// whose message carries setting_auto, and scan_bt picks scanBluetooth, whose message carries
// setting_bluetooth. Names that pick no switch give an empty optional.
TEST(Catalogue, DeviceManagerSettingNamesPickTheirSwitch) {
  EXPECT_EQ(deviceSwitchNamed("auto_setting"), DeviceSwitch::autoSetting);
  EXPECT_EQ(deviceSwitchNamed("scan_bt"), DeviceSwitch::scanBluetooth);
  EXPECT_EQ(deviceSwitchNamed("takeover"), std::nullopt);  // sent as its own message
  EXPECT_EQ(deviceSwitchNamed(""), std::nullopt);
}

// Every builder that inserts a value, with that value replaced by `value`.
const std::vector<std::pair<const char*, std::function<std::optional<OutboundMessage>(std::string_view)>>>& inserters() {
  // Built on the first call and kept, so the returned reference stays valid. Each entry puts the
  // tested value into one parameter and fixed harmless values into the others, so a refusal can
  // only come from the tested one. Page numbers and ids that are usually passed as integers are
  // tried as text too. A new builder that inserts a value needs an entry here to be covered by the
  // test below.
  static const std::vector<std::pair<const char*, std::function<std::optional<OutboundMessage>(std::string_view)>>> list = {
      {"page report", [](auto v) { return outbound::pageReport(v); }},
      {"detail", [](auto v) { return outbound::detailRequest(v); }},
      {"guess", [](auto v) { return outbound::guessRequest(v); }},
      {"platform games", [](auto v) { return outbound::platformGames(v); }},
      {"platform page: platform", [](auto v) { return outbound::platformCategoryPage(v, "1", 1); }},
      {"platform page: category", [](auto v) { return outbound::platformCategoryPage("fc", v, 1); }},
      {"platform page: page", [](auto v) { return outbound::platformCategoryPage("fc", "1", v); }},
      {"remote page: page", [](auto v) { return outbound::remoteCategoryPage(v, "1"); }},
      {"remote page: category", [](auto v) { return outbound::remoteCategoryPage(1, v); }},
      {"top list", [](auto v) { return outbound::topListPage(v); }},
      {"topic", [](auto v) { return outbound::topicGames(v); }},
      {"search album", [](auto v) { return outbound::searchAlbum(v); }},
      {"search: keyword", [](auto v) { return outbound::searchResultPage(v, 1); }},
      {"search: page", [](auto v) { return outbound::searchResultPage("a", v); }},
      {"game action", [](auto v) { return outbound::gameAction(GameAction::install, v); }},
      {"storage", [](auto v) { return outbound::setStorage(v); }},
      {"connect", [](auto v) { return outbound::connectGamepad(v); }},
      {"disconnect", [](auto v) { return outbound::disconnectGamepad(v); }},
  };
  return list;
}

TEST(SafeForm, EveryInsertedValueRefusesWhatWouldBreakTheMessage) {
  // Ill-formed UTF-8 too: the host would read it repaired, not as it was sent.
  const std::string_view unsafe[] = {"6'11", "'", "a\\b", "a\nb", "a\rb", "tab\there", std::string_view("nul\0x", 5),
                                     "\x1f", "del\x7f", "\xFF", "cut \xE6\x97", "\xC0\xAF", "\xED\xA0\x80"};
  // Runs every builder against every unsafe value. The NUL sample carries an explicit length of 5,
  // since a view made from the bare literal would end before the NUL. The last samples are a byte
  // that never occurs in UTF-8, a three-byte character cut after two bytes, an overlong slash and
  // an encoded surrogate.
  for (const auto& [row, build] : inserters()) {
    for (auto value : unsafe) {
      // Reports the length instead of the value, because many of the samples hold bytes that do
      // not print.
      EXPECT_EQ(build(value), std::nullopt) << row << " accepted an unsafe value of " << value.size() << " bytes";
    }
    // Blanks, punctuation other than the quote and non-ASCII texts stay as they are.
    const auto safe = build("kart 64, \"the\" {best} \xE6\x97\xA5");
    // Ends the whole test at the first builder that refuses the harmless text, as the next line
    // reads the message.
    ASSERT_TRUE(safe.has_value()) << row;
    // Searches for the text inside the data because the fields around it differ from builder to
    // builder.
    EXPECT_NE(safe->data.find("kart 64, \"the\" {best} \xE6\x97\xA5"), std::string::npos) << row;
  }
}

TEST(ImageList, IsAJsonListThatKeepsEveryReceiptFieldsType) {
  // The receipt is given by position: the first field becomes the message key, the second is sent
  // as buttonId, and the last is the optional structId, left empty here.
  const auto one = outbound::imageRequests({{"http://i/1.png?imageView2/2/h/256", {"loadImage", std::int64_t{3}, "guess", {}}}});
  ASSERT_TRUE(one);
  EXPECT_EQ(one->action, C::L_REQUEST_IMAGE);
  EXPECT_EQ(one->key, "loadImage");
  // Image requests carry real JSON with double quotes, unlike the single-quoted data of the
  // catalogue, so the data can be parsed directly.
  const auto list = nlohmann::json::parse(one->data);
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["request"], "http://i/1.png?imageView2/2/h/256");
  // A button id given as a number must stay a number, and an empty structId must be left out
  // altogether: a null member would still count as contained.
  EXPECT_TRUE(list[0]["receipt"]["buttonId"].is_number_integer());
  EXPECT_FALSE(list[0]["receipt"].contains("structId"));

  // The same field as text: "611" must come back as a string, since a JSON number 611 would not
  // compare equal to it. The order of the requests is kept.
  const auto two = outbound::imageRequests({{"a", {"loadImage", std::string("611"), "gameInfoLayout", {}}},
                                            {"b", {"loadImage", std::int64_t{7}, "category", std::string("113")}}});
  ASSERT_TRUE(two);
  const auto both = nlohmann::json::parse(two->data);
  EXPECT_EQ(both[0]["receipt"]["buttonId"], "611");
  EXPECT_EQ(both[1]["receipt"]["structId"], "113");

  // No requests still make a message, with an empty list as its data; that is not a refusal.
  EXPECT_EQ(outbound::imageRequests({})->data, "[]");
}

TEST(ImageList, AddressesAreEscapedAndIllFormedOnesRefused) {
  // The address mixes a double quote, a backslash, a single quote, a line break and a non-ASCII
  // character. Parsing must give back the same bytes, which shows that escaping changed only the
  // spelling. The second call pairs a good address with an ill-formed one: the entire list is
  // refused, not just the bad entry.
  const auto message = outbound::imageRequests({{"a\"b\\c'd\n\xE6\x97\xA5", {"loadImage", std::int64_t{1}, "myGames", {}}}});
  ASSERT_TRUE(message);
  EXPECT_EQ(nlohmann::json::parse(message->data)[0]["request"], "a\"b\\c'd\n\xE6\x97\xA5");
  // Repaired, the address would no longer be the one asked for.
  EXPECT_EQ(outbound::imageRequests({{"a", {"loadImage", std::int64_t{1}, "myGames", {}}},
                                     {"b\xFF", {"loadImage", std::int64_t{2}, "myGames", {}}}}),
            std::nullopt);
}

// The address literal is written in pieces because a hex escape takes in every hex digit after it:
// "\x7F" directly followed by b would be read as one longer escape. The last character, an
// accented e, is ordinary non-ASCII text that must also survive the round trip.
TEST(ImageList, CharactersThatSplitLinesAreEscaped) {
  // DEL, NEL, U+2028 and U+2029 end lines for some of the host's line readers.
  const std::string address = "a\x7F" "b\xC2\x85" "c\xE2\x80\xA8" "d\xE2\x80\xA9" "e\xC3\xA9";
  const auto message = outbound::imageRequests({{address, {"loadImage", std::int64_t{1}, "myGames", {}}}});
  ASSERT_TRUE(message);
  // None of the four may occur as raw bytes in the data; the checks after the loop show that they
  // were escaped and not dropped.
  for (const char* raw : {"\x7F", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
    EXPECT_EQ(message->data.find(raw), std::string::npos) << message->data;
  }
  EXPECT_NE(message->data.find("\\u2028"), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(message->data)[0]["request"], address);  // the same address
}

TEST(ImageList, RefusesReceiptsTheHostsEchoCouldNotBringBack) {
  // The first request is acceptable and only the second one's scene varies, so an empty result
  // shows both that the scene was rejected and that one bad receipt refuses the whole list.
  const auto withScene = [](const char* scene) {
    return outbound::imageRequests({{"a", {"loadImage", std::int64_t{1}, "myGames", {}}},
                                    {"b", {"loadImage", std::int64_t{2}, scene, {}}}});
  };
  // The echo writes ' for " and = for :, so a scene that holds such a character could not be told
  // apart afterwards: a=b and a:b would both come back as a=b.
  for (const char* scene : {"my'games", "my\"games", "a=b", "a\\b", "a\nb", "my\xFFgames"}) {
    EXPECT_EQ(withScene(scene), std::nullopt) << scene;
  }
  // The same rule holds for the other text fields: first a button id given as text, then a
  // structId.
  EXPECT_EQ(outbound::imageRequests({{"a", {"loadImage", std::string("6=1"), "gameInfoLayout", {}}}}), std::nullopt);
  EXPECT_EQ(outbound::imageRequests({{"a", {"loadImage", std::int64_t{1}, "category", std::string("1'3")}}}), std::nullopt);
}

// The host echoes each receipt in its own form (' for ", = for :); the decoded receipt must equal
// the one sent, type of every field included.
TEST(ImageList, ReceiptsSurviveTheHostsEcho) {
  // Covers the forms a receipt can take: a numeric button id, a button id of digits kept as text,
  // and a receipt with a structId. In the echo only the quotes tell 3 from '611'.
  const std::vector<ImageRequest> requests = {
      {"a", {"loadImage", std::int64_t{3}, "guess", {}}},
      {"b", {"loadImage", std::string("611"), "gameInfoLayout_big", {}}},
      {"c", {"loadImage", std::int64_t{12}, "category", std::string("downloadorder")}},
  };
  const auto sent = nlohmann::json::parse(outbound::imageRequests(requests)->data);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    // Builds the reply as JSON and then swaps the characters, giving text of the form
    // {'key'={...},'path'='img/p.png','state'='ok'}. The swap does not look at where a character
    // stands, so the sample values must hold no double quote or colon of their own.
    std::string echo = nlohmann::json{{"state", "ok"}, {"key", sent[i]["receipt"]}, {"path", "img/p.png"}}.dump();
    for (char& ch : echo) {
      if (ch == '"') ch = '\'';
      if (ch == ':') ch = '=';
    }
    const auto reply = decodeImageReply(echo);
    ASSERT_TRUE(reply) << echo;
    // Compares the whole receipt with the one first put in, so a button id that changed between
    // number and text fails here.
    EXPECT_EQ(reply->receipt, requests[i].receipt) << echo;
    EXPECT_EQ(reply->path, "img/p.png");
  }
}

// A keyword is never cut or padded, however long: the host gets the text that was typed or sent.
TEST(SafeForm, ALongKeywordGoesOutWholeInsideItsQuotes) {
  // At 10000 characters, any fixed-size buffer or length limit of a smaller size on the way would
  // show as a difference in the text.
  const std::string keyword(10000, 'K');
  const auto message = outbound::searchResultPage(keyword, 3);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->data, "{'keyword':'" + keyword + "','page_size' : '32','page_count' : '3'}");
  // The control character is the very last byte, after 10000 good ones, so the check has to cover
  // the whole keyword.
  EXPECT_EQ(outbound::searchResultPage(keyword + "\x01", 3), std::nullopt);
}

}  // namespace
}  // namespace protocol
