// The inbound side: every payload decoder with the host's forms, and what it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <nlohmann/json.hpp>

#include "protocol/decoders.h"
#include "protocol/utf8.h"

namespace protocol {
namespace {

using Json = nlohmann::json;

// Writes `value` as a JSON text, for the fields that carry JSON text inside JSON.
std::string text(const Json& value) { return value.dump(); }

// --- Layout, platforms, topics ---------------------------------------------------------------

TEST(Layout, DecodesEveryCellFieldInListOrder) {
  // nlohmann json keeps an object's keys sorted, so the decoder gets the fields in another order
  // than written here; the order of the list is what must survive.
  const Json cells = Json::array({
      {{"struct_position", "5,1,8,4"}, {"struct_display", "big.png"}, {"struct_icon", "small.png"},
       {"struct_background", "wide.png"}, {"struct_name", "Kart"}, {"struct_platform", "fc"},
       {"struct_ctrltype", "a,s"}, {"struct_new", "12"}, {"struct_app_count", "30"}, {"struct_count", "120"},
       {"app_id", "611"}, {"struct_id", "s611"}, {"struct_onclick", "game_detail"}, {"struct_type", "hot_r"}},
      {{"struct_position", "1,1,4,2"}, {"app_id", 0}, {"struct_onclick", "remote_more"}},
  });
  const auto layout = decodeLayout(text(cells));
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->size(), 2u);
  const CellDesc& first = (*layout)[0];
  EXPECT_EQ(first.cell, (CellRect{5, 1, 8, 4}));
  EXPECT_EQ(first.icon_1, "big.png");
  EXPECT_EQ(first.icon_2, "small.png");
  EXPECT_EQ(first.icon_3, "wide.png");
  EXPECT_EQ(first.caption, "Kart");
  EXPECT_EQ(first.platform, "fc");
  EXPECT_EQ(first.ctrlType, "a,s");
  // struct_new is used twice: the one text "12" fills both isNew and newCount.
  EXPECT_EQ(first.isNew, "12");
  EXPECT_EQ(first.newCount, "12");
  EXPECT_EQ(first.downloads, "30");
  EXPECT_EQ(first.gameCount, "120");
  EXPECT_EQ(first.appId, "611");
  EXPECT_EQ(first.structId, "s611");
  EXPECT_EQ(first.onClick, "game_detail");
  // A number sent for an id reads as the same text.
  EXPECT_EQ((*layout)[1].appId, "0");
  EXPECT_EQ((*layout)[1].onClick, "remote_more");
}

// The position is read as the JSON list "[" + position + "]": four numbers whose values are
// whole, from 1, each end no smaller than its start. Anything else gives the record no cell.
TEST(Layout, PositionsAreFourWholeNumbersInRangeOrNoCell) {
  const std::pair<const char*, std::optional<CellRect>> rows[] = {
      {"5,1,8,4", CellRect{5, 1, 8, 4}},
      {"1,1,4,2.0", CellRect{1, 1, 4, 2}},  // a whole value written as a decimal
      {"1e0,1,4,2", CellRect{1, 1, 4, 2}},
      {" 1, 2 ,3,4", CellRect{1, 2, 3, 4}},
      {"1,1,10000,4", CellRect{1, 1, 10000, 4}},
      {"5,1,8,4,", std::nullopt},  // a trailing comma is not JSON
      {"5,1,8", std::nullopt},
      {"5,1,8,4,2", std::nullopt},
      {"5,1.5,8,4", std::nullopt},
      {"1,1,4,2.000001", std::nullopt},
      {"a,b,c,d", std::nullopt},
      {"", std::nullopt},
      {"[5,1,8,4]", std::nullopt},
      {"5],[1,8,4", std::nullopt},
      {"1,1,4,\"2\"", std::nullopt},
      {"1,1,4,true", std::nullopt},
      {"1,1,4,null", std::nullopt},
      {"0,1,2,2", std::nullopt},
      {"1,1,4,-2", std::nullopt},
      {"1,1,10001,4", std::nullopt},
      {"1,1,4,1e300", std::nullopt},
      {"1,1,4,18446744073709551615", std::nullopt},
      {"5,1,4,4", std::nullopt},  // ends before it starts
  };
  for (const auto& [position, cell] : rows) {
    const auto layout = decodeLayout(text(Json::array({{{"struct_position", position}, {"struct_name", "x"}}})));
    ASSERT_TRUE(layout) << position;
    ASSERT_EQ(layout->size(), 1u) << position;
    EXPECT_EQ((*layout)[0].cell, cell) << position;
    EXPECT_EQ((*layout)[0].caption, "x") << position;
  }
}

// A record whose position does not read stays in its place: the records after it keep theirs.
TEST(Layout, ARecordWithoutACellKeepsItsPlaceInTheList) {
  const auto layout = decodeLayout(text(Json::array({{{"struct_position", "1,1,4,2"}, {"app_id", "a"}},
                                                      {{"struct_position", "5,1,x,2"}, {"app_id", "b"}},
                                                      {{"app_id", "c"}},
                                                      {{"struct_position", "9,1,12,2.0"}, {"app_id", "d"}}})));
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->size(), 4u);
  EXPECT_EQ((*layout)[1].appId, "b");
  EXPECT_EQ((*layout)[1].cell, std::nullopt);
  EXPECT_EQ((*layout)[2].cell, std::nullopt);
  EXPECT_EQ((*layout)[3].appId, "d");
  EXPECT_EQ((*layout)[3].cell, (CellRect{9, 1, 12, 2}));
}

TEST(Platforms, MapTheirFieldsOneToOne) {
  const auto list = decodePlatforms(text(Json::array({{{"struct_position", "1,1,4,4"}, {"struct_name_id", "fc"},
                                                       {"struct_name", "Family"}, {"struct_app_count", "210"},
                                                       {"struct_new", "3"}, {"struct_id", "p7"}}})));
  ASSERT_TRUE(list);
  // struct_name_id and struct_id are two different ids: "fc" goes to the second member and "p7" to
  // the last. Comparing the whole struct also catches two swapped texts.
  EXPECT_EQ(list->at(0), (PlatformDesc{CellRect{1, 1, 4, 4}, "fc", "Family", "210", "3", "p7"}));
}

TEST(Topics, MapTheirFieldsOneToOne) {
  const auto list = decodeTopics(
      text(Json::array({{{"struct_name", "Racing"}, {"struct_position", "1,1,2,1"}, {"struct_id", "t1"},
                         {"struct_onclick", "search"}}})));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->at(0), (TopicDesc{"Racing", CellRect{1, 1, 2, 1}, "t1", "search"}));
}

// --- Game lists and the payloads around them -------------------------------------------------

const Json kGame = {{"app_id", "611"},
                    {"struct_name", "Kart"},
                    {"struct_background", "http:\\/\\/img\\/k.png"},
                    {"struct_platform", "fc"},
                    {"struct_ctrltype", "s"},
                    {"struct_onclick", "game_detail"},
                    {"struct_position", "2"},
                    {"struct_download_cnt", "9000"},
                    {"struct_app_count", "12"},
                    {"app_state", 4},
                    {"app_download_progress", "60%"}};

TEST(GameList, ReadsEveryEntryField) {
  const auto list = decodeGameList(text(Json::array({kGame, {{"app_id", "7"}, {"struct_icon", "i.png"}}})));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  const GameEntry& game = (*list)[0];
  EXPECT_EQ(game.appId, "611");
  EXPECT_EQ(game.name, "Kart");
  // The backslashes are part of the value: dump() escapes them and parsing gives them back, so
  // removing them is a separate step of the decoder.
  EXPECT_EQ(game.background, "http://img/k.png");  // backslashes removed
  EXPECT_EQ(game.platform, "fc");
  EXPECT_EQ(game.ctrlType, "s");
  EXPECT_EQ(game.onClick, "game_detail");
  // The flag in HostNumber tells that the host sent text: "2" gives {2, true}, while the bare
  // number 2 would give {2, false}.
  EXPECT_EQ(game.position, (HostNumber{2, true}));
  EXPECT_EQ(game.downloadCount, "9000");
  EXPECT_EQ(game.appCount, "12");
  EXPECT_EQ(game.appState, 4);
  EXPECT_EQ(game.downloadProgress, "60%");
  // Fields a list leaves out stay apart from empty ones.
  const GameEntry& bare = (*list)[1];
  EXPECT_EQ(bare.icon, "i.png");
  EXPECT_EQ(bare.background, std::nullopt);
  EXPECT_EQ(bare.downloadCount, std::nullopt);
  EXPECT_EQ(bare.position, std::nullopt);
  EXPECT_EQ(bare.appState, std::nullopt);
}

TEST(GameList, StateCodesMustBeRealNumbers) {
  // A wrong app_state empties that one field and keeps the entry: the text "7" and the fraction
  // 7.5 give none, while 7.0 counts as the whole number 7. decodeDetail is stricter and drops the
  // whole record for a state sent as text.
  const auto list = decodeGameList(R"([{"app_state":"7"},{"app_state":7.0},{"app_state":7.5},{"struct_position":"x"}])");
  ASSERT_TRUE(list);
  EXPECT_EQ((*list)[0].appState, std::nullopt);
  EXPECT_EQ((*list)[1].appState, 7);
  EXPECT_EQ((*list)[2].appState, std::nullopt);
  EXPECT_EQ((*list)[3].position, std::nullopt);
}

TEST(MyGames, DecodesTheNestedListAndTheCountsInEitherForm) {
  // installed_game is a JSON text inside the reply, so its games need a second parse. The counts
  // come as a number, as numeric texts and as a text that is no number.
  const Json reply = {{"state", "ok"}, {"installed_game", text(Json::array({kGame}))}, {"to_be_update_count", 2},
                      {"to_be_installed_count", "3"}, {"paused_count", "0"}, {"downloading_count", "x"}};
  const auto games = decodeMyGames(text(reply));
  ASSERT_TRUE(games);
  ASSERT_EQ(games->installed.size(), 1u);
  EXPECT_EQ(games->installed[0].appId, "611");
  EXPECT_EQ(games->toBeUpdateCount, (HostNumber{2, false}));
  EXPECT_EQ(games->toBeInstalledCount, (HostNumber{3, true}));
  EXPECT_EQ(games->pausedCount, (HostNumber{0, true}));
  // The unreadable count "x" becomes empty without costing the reply its games or its other
  // counts.
  EXPECT_EQ(games->downloadingCount, std::nullopt);
}

TEST(TopList, DecodesThePageAndItsNestedGames) {
  // Braces holding only pairs that begin with a text build a JSON object, so this is a record;
  // Json::array forces a list even where the contents look like pairs. This reply decodes without
  // a "state" field.
  const auto page = decodeTopListPage(text({{"page_count", "2"}, {"allthepeople_games", text(Json::array({kGame}))}}));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->pageCount, (HostNumber{2, true}));
  EXPECT_EQ(page->games.size(), 1u);
}

TEST(CategoryPage, DecodesTwiceNestedGamesPerCategory) {
  // The games are packed three layers deep: each category's list is a text, the map of those lists
  // is a text, and the reply is a text. Each layer has to be parsed before the next can be read.
  const Json games = {{"113", text(Json::array({kGame}))}, {"downloadorder", text(Json::array())}};
  const Json reply = {{"state", "ok"},
                      {"category_info", text(Json::array({{{"struct_id", "113"}, {"struct_name", "Hot"}}}))},
                      {"game_info", text(games)},
                      {"page_count", 1},
                      {"platform_id", "fc"}};
  const auto page = decodeCategoryPage(text(reply));
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->categories);
  EXPECT_EQ(page->categories->at(0), (CategoryInfo{"113", "Hot"}));
  ASSERT_EQ(page->games.size(), 2u);
  EXPECT_EQ(page->games.at("113").at(0).appId, "611");
  // A key with an empty list stays in the map, and it does not have to be named in category_info,
  // which lists just "113".
  EXPECT_TRUE(page->games.at("downloadorder").empty());
  EXPECT_EQ(page->pageCount, (HostNumber{1, false}));
  EXPECT_EQ(page->platformId, "fc");

  // A page without categories and platform still decodes; both fields are then empty optionals,
  // which a caller can tell from an empty list or text.
  Json later = reply;
  later.erase("category_info");
  later.erase("platform_id");
  const auto next = decodeCategoryPage(text(later));
  ASSERT_TRUE(next);
  EXPECT_EQ(next->categories, std::nullopt);
  EXPECT_EQ(next->platformId, std::nullopt);
}

TEST(TopicResult, DecodesTheTopicAndItsGames) {
  const auto topic = decodeTopicResult(text({{"struct_id", "t1"}, {"result", text(Json::array({kGame, kGame}))}}));
  ASSERT_TRUE(topic);
  EXPECT_EQ(topic->structId, "t1");
  EXPECT_EQ(topic->games.size(), 2u);
}

TEST(SearchResult, TellsResultsFromNoResultAndNetworkFailure) {
  // The result field holds either a JSON text with the games or a bare marker word, and the
  // outcome says which of them it was.
  const auto results = decodeSearchResult(text({{"keyword", "kart"}, {"page_count", 1}, {"result", text(Json::array({kGame}))}}));
  ASSERT_TRUE(results);
  EXPECT_EQ(results->outcome, SearchOutcome::results);
  EXPECT_EQ(results->keyword, "kart");
  EXPECT_EQ(results->pageCount, (HostNumber{1, false}));
  EXPECT_EQ(results->games.size(), 1u);

  // NO_RESULT is not JSON, yet it decodes as an outcome of its own; a different word such as
  // SERVER_BUSY refuses the reply, as the table of refusals further down shows.
  const auto none = decodeSearchResult(R"({"keyword":"zz","page_count":"1","result":"NO_RESULT"})");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->outcome, SearchOutcome::noResult);
  EXPECT_EQ(none->pageCount, (HostNumber{1, true}));  // the text "1" stays apart from the number 1

  const auto failure = decodeSearchResult(R"({"keyword":"zz","page_count":1,"result":"NETWORK_FAILURE"})");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->outcome, SearchOutcome::networkFailure);
}

TEST(Guess, DecodesTheListAndIgnoresTheEmptyText) {
  const auto guess = decodeGuess(text({{"guess_games", text(Json::array({kGame}))}, {"page_count", 1}, {"app_id", "611"}}));
  ASSERT_TRUE(guess);
  EXPECT_EQ(guess->appId, "611");
  EXPECT_EQ(guess->games.size(), 1u);
  EXPECT_EQ(decodeGuess(R"({"guess_games":"","page_count":1,"app_id":"611"})"), std::nullopt);
}

// --- Detail and download status --------------------------------------------------------------

TEST(Detail, DecodesTheNestedDetail) {
  const Json info = {{"app_id", "611"},           {"app_name", "Kart"},
                     {"app_type", "Racing"},      {"app_size", "12 MB"},
                     {"app_download", 9000},      {"app_lastmodify", "2020-01-02 10:00:00"},
                     {"app_language", "EN"},      {"app_version", "1.2"},
                     {"app_description", "Fast"}, {"app_state", 5},
                     {"app_download_progress", "60%"}, {"app_ctrltype", "a"},
                     {"app_platform", "fc"},      {"app_icon", "p.png"},
                     {"app_video_icon", ""},      {"app_video_url", "http://v/k.mp4"}};
  const auto reply = decodeDetail(text({{"state", "ok"}, {"game_info", text(info)}}));
  ASSERT_TRUE(reply);
  ASSERT_TRUE(reply->detail);
  const GameDetail& detail = *reply->detail;
  EXPECT_EQ(detail.appId, "611");
  EXPECT_EQ(detail.appName, "Kart");
  EXPECT_EQ(detail.appType, "Racing");
  EXPECT_EQ(detail.appSize, "12 MB");
  EXPECT_EQ(detail.appDownload, "9000");
  EXPECT_EQ(detail.appLastModify, "2020-01-02 10:00:00");
  EXPECT_EQ(detail.appLanguage, "EN");
  EXPECT_EQ(detail.appVersion, "1.2");
  EXPECT_EQ(detail.appDescription, "Fast");
  EXPECT_EQ(detail.appState, 5);
  EXPECT_EQ(detail.appDownloadProgress, "60%");
  EXPECT_EQ(detail.appCtrlType, "a");
  EXPECT_EQ(detail.appPlatform, "fc");
  EXPECT_EQ(detail.appIcon, "p.png");
  EXPECT_EQ(detail.appVideoIcon, "");
  EXPECT_EQ(detail.appVideoUrl, "http://v/k.mp4");
}

TEST(Detail, AStateOtherThanOkIsAFailureNotAnIgnoredReply) {
  // Two levels of optional carry two meanings: the outer one is set because the reply was
  // understood, the inner one is empty because the host reported a failure. A caller that tests
  // just the outer one would read a detail that is not there.
  const auto failed = decodeDetail(R"({"state":"error"})");
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->detail, std::nullopt);
  EXPECT_EQ(decodeDetail(R"({"state":"ok","game_info":"{broken"})"), std::nullopt);
}

TEST(DownloadStatus, ReadsStateCodesInEitherFormAndErrorsOnlyAsNumbers) {
  const auto status = decodeDownloadStatus(
      R"({"app_id":"611","state_code":"4","download_progress":"35%","download_speed":"1.2 MB/s","error_state":10,"need_Space":"120 MB"})");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->appId, "611");
  EXPECT_EQ(status->stateCode, (HostNumber{4, true}));
  EXPECT_EQ(status->downloadProgress, "35%");
  EXPECT_EQ(status->downloadSpeed, "1.2 MB/s");
  EXPECT_EQ(status->dzipProgress, std::nullopt);
  EXPECT_EQ(status->errorState, kErrorNoSpaceToDownload);
  EXPECT_EQ(status->needSpace, "120 MB");

  const auto plain = decodeDownloadStatus(R"({"app_id":611,"state_code":5,"dzip_progress":"10%","error_state":"11"})");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->appId, "611");
  EXPECT_EQ(plain->stateCode, (HostNumber{5, false}));
  EXPECT_EQ(plain->dzipProgress, "10%");
  // The text "11" is dropped as if no error had been sent, while the rest of the status stays
  // usable; a state_code in text form is accepted.
  EXPECT_EQ(plain->errorState, std::nullopt);
}

// A record with a field of the wrong type is not the record it claims: it is ignored whole.
TEST(DetailAndStatus, WrongTypedFieldsRefuseTheWholeRecord) {
  const std::vector<std::string> details = {
      R"({"state":"ok","game_info":{"app_id":"611","app_name":["Kart"]}})",
      R"({"state":"ok","game_info":{"app_id":{"id":611}}})",
      R"({"state":"ok","game_info":{"app_id":"611","app_state":"5"}})",
  };
  for (const auto& data : details) EXPECT_EQ(decodeDetail(data), std::nullopt) << data;
  EXPECT_TRUE(decodeDetail(R"({"state":"ok","game_info":{"app_id":"611","app_name":null,"app_state":5}})"));

  const std::vector<std::string> statuses = {
      R"({"state_code":3})",
      R"({"app_id":"","state_code":3})",
      R"({"app_id":"611","download_speed":{"kb":3}})",
  };
  for (const auto& data : statuses) EXPECT_EQ(decodeDownloadStatus(data), std::nullopt) << data;
}

// An optional field that does not read is left out of its record; the rest of the record stays.
TEST(DetailAndStatus, OptionalFieldsThatDoNotReadAreLeftOut) {
  for (const char* progress : {"true", "[45]", R"({"p":45})", "null"}) {
    SCOPED_TRACE(progress);
    const auto reply = decodeDetail(std::string(R"({"state":"ok","game_info":{"app_id":"611","app_name":"Kart","app_state":3,)") +
                                    R"("app_download_progress":)" + progress + "}}");
    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->detail);
    EXPECT_EQ(reply->detail->appName, "Kart");
    EXPECT_EQ(reply->detail->appState, 3);
    EXPECT_EQ(reply->detail->appDownloadProgress, std::nullopt);

    const auto status = decodeDownloadStatus(std::string(R"({"app_id":"611","state_code":3,"download_speed":"1 MB/s",)") +
                                             R"("download_progress":)" + progress + R"(,"dzip_progress":)" + progress + "}");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->stateCode, (HostNumber{3, false}));
    EXPECT_EQ(status->downloadSpeed, "1 MB/s");
    EXPECT_EQ(status->downloadProgress, std::nullopt);
    EXPECT_EQ(status->dzipProgress, std::nullopt);
  }
  // Texts are passed on as they come, for the screens to read or leave out.
  const auto empty = decodeDetail(R"({"state":"ok","game_info":{"app_id":"611","app_download_progress":""}})");
  ASSERT_TRUE(empty && empty->detail);
  EXPECT_EQ(empty->detail->appDownloadProgress, "");
  for (const char* code : {R"("three")", "[3]", "true"}) {
    SCOPED_TRACE(code);
    const auto status = decodeDownloadStatus(std::string(R"({"app_id":"611","download_progress":"45%","state_code":)") + code + "}");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->stateCode, std::nullopt);
    EXPECT_EQ(status->downloadProgress, "45%");
  }
}

// --- Device, gamepads, storage ---------------------------------------------------------------

TEST(DeviceStatus, SwitchesAreOffOnlyForTheTextZero) {
  const auto status = decodeDeviceStatus(
      R"({"auto_setting":"0","takeover_mode":"1","gamepad_assistant":0,"support_mouse":"","support_touch":"0",
          "wifi_connect":"yes","usb_connect":"0","version_name":"2.1","storage_path":"SD card","about_us":"v2"})");
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->autoSetting);
  EXPECT_TRUE(status->takeoverMode);
  EXPECT_TRUE(status->gamepadAssistant);  // the number 0 is not the text "0"
  EXPECT_TRUE(status->supportMouse);
  EXPECT_FALSE(status->supportTouch);
  EXPECT_TRUE(status->wifiConnect);
  EXPECT_FALSE(status->usbConnect);
  EXPECT_TRUE(status->bluetoothConnect);  // missing counts as on
  EXPECT_EQ(status->versionName, "2.1");
  EXPECT_EQ(status->storagePath, "SD card");
  EXPECT_EQ(status->aboutUs, "v2");
  EXPECT_EQ(status->connectedDevice, std::nullopt);
  // A text left out is told apart from an empty one: the screen keeps what it shows.
  const auto sparse = decodeDeviceStatus(R"({"version_name":"","about_us":null})");
  ASSERT_TRUE(sparse);
  EXPECT_EQ(sparse->versionName, std::string());
  EXPECT_EQ(sparse->storagePath, std::nullopt);
  EXPECT_EQ(sparse->aboutUs, std::nullopt);
}

TEST(DeviceStatus, ConnectedGamepadsComeAsNestedJsonText) {
  const Json pads = Json::array({{{"gamepad_name", "Pad A"}, {"gamepad_id", 3}, {"gamepad_address", "aa:bb"}},
                                 {{"gamepad_name", "Pad B"}, {"gamepad_id", 4}, {"gamepad_address", "cc:dd"}}});
  const auto status = decodeDeviceStatus(text({{"auto_setting", "1"}, {"connected_device", text(pads)}}));
  ASSERT_TRUE(status);
  ASSERT_TRUE(status->connectedDevice);
  ASSERT_EQ(status->connectedDevice->size(), 2u);
  // The fourth member is the state, which this list of connected pads does not carry.
  EXPECT_EQ(status->connectedDevice->at(1), (GamepadInfo{"Pad B", 4, "cc:dd", std::nullopt}));
  // An empty text or null leaves the gamepads as they were; broken JSON text ignores the status.
  EXPECT_EQ(decodeDeviceStatus(R"({"connected_device":""})")->connectedDevice, std::nullopt);
  EXPECT_EQ(decodeDeviceStatus(R"({"connected_device":null})")->connectedDevice, std::nullopt);
  // The damage reaches further than the list: switches and texts sent in the same status would be
  // lost with it.
  EXPECT_EQ(decodeDeviceStatus(R"({"connected_device":"[{"})"), std::nullopt);
}

TEST(Gamepads, ScanResultsCarryStatesAndNumericIds) {
  const auto pads = decodeGamepadList(
      R"([{"gamepad_name":"Pad","gamepad_id":5,"gamepad_address":"x","gamepad_state":20},
          {"gamepad_name":"Odd","gamepad_id":"5","gamepad_state":"22"}])");
  ASSERT_TRUE(pads);
  EXPECT_EQ(pads->at(0), (GamepadInfo{"Pad", 5, "x", 20}));
  // Unlike the counts and state codes above, an id or state in text form is not converted: "5" and
  // "22" leave both fields empty, and the entry itself is kept.
  EXPECT_EQ(pads->at(1).id, std::nullopt);
  EXPECT_EQ(pads->at(1).state, std::nullopt);
  EXPECT_EQ(decodeGamepadList("[]")->size(), 0u);
}

TEST(Storages, DecodeAndMarkTheOneInUse) {
  const auto list = decodeStorages(
      R"([{"storage_id":"0","storage_name":"Internal","select_state":"0","free_space":"2 GB"},
          {"storage_id":"sd1","storage_name":"SD","select_state":"1","free_space":"30 GB"}])");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->at(1), (StorageInfo{"sd1", "SD", "1", "30 GB"}));
  // inUse() follows select_state, which is kept as the host's text: "1" marks the storage in use
  // and "0" does not.
  EXPECT_FALSE(list->at(0).inUse());
  EXPECT_TRUE(list->at(1).inUse());
}

// --- Images ----------------------------------------------------------------------------------

TEST(ImageReply, DecodesTheHostsQuoteAndEqualsForm) {
  // The reply is not JSON: texts stand in single quotes and an equals sign takes the place of the
  // colon. Its key member is itself a record, decoded into the receipt that carries the scene, the
  // button and the action.
  const auto reply = decodeImageReply("{'state'='ok','key'={'scene'='guess','buttonId'=3,'action'='loadImage'},'path'='p.png'}");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->receipt.scene, "guess");
  // The variant keeps the form the host used. Naming std::int64_t picks the number alternative,
  // and since variants that hold different alternatives are unequal, the text "3" would not match
  // it.
  EXPECT_EQ(reply->receipt.buttonId, (std::variant<std::int64_t, std::string>{std::int64_t{3}}));
  EXPECT_EQ(reply->receipt.action, "loadImage");
  EXPECT_EQ(reply->receipt.structId, std::nullopt);
  EXPECT_EQ(reply->path, "p.png");

  const auto detail = decodeImageReply(
      "{'state'='ok','key'={'scene'='gameInfoLayout','buttonId'='611','structId'='113','action'='loadImage'},'path'='a/b.png'}");
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->receipt.buttonId, (std::variant<std::int64_t, std::string>{std::string("611")}));
  EXPECT_EQ(detail->receipt.structId, "113");
}

// --- Small payloads --------------------------------------------------------------------------

TEST(SmallPayloads, UserInfoLoginProgressAndKeys) {
  const auto in = decodeUserInfo(R"({"user_state":"logged_in","user_name":"Ann","user_icon":"tolvane_icon7"})");
  EXPECT_EQ(in, (UserInfo{UserState::loggedIn, "Ann", "tolvane_icon7"}));
  // A logged-out user needs no name or icon, while an unknown state such as "guest" refuses the
  // record even with a name.
  EXPECT_EQ(decodeUserInfo(R"({"user_state":"logged_out"})")->state, UserState::loggedOut);
  EXPECT_EQ(decodeUserInfo(R"({"user_state":"guest","user_name":"Ann"})"), std::nullopt);

  EXPECT_TRUE(decodeLoginProgress(R"({"progress":110})")->endsStartup());
  // The value is read from either form, but the text "110" does not end startup, and neither does
  // the number 109.
  const auto asText = decodeLoginProgress(R"({"progress":"110"})");
  ASSERT_TRUE(asText);
  EXPECT_EQ(asText->progress.value, 110);  // still lights the splash
  EXPECT_FALSE(asText->endsStartup());
  EXPECT_FALSE(decodeLoginProgress(R"({"progress":109})")->endsStartup());

  // key_action 0 gives true and 1 gives false. The text "0" is not the number 0, so it gives
  // false, and the text "96" leaves the code empty; the record still decodes.
  EXPECT_EQ(decodeGamepadKey(R"({"key_action":0,"key_code":96})"), (GamepadKey{true, 96}));
  EXPECT_EQ(decodeGamepadKey(R"({"key_action":1,"key_code":96})"), (GamepadKey{false, 96}));
  EXPECT_EQ(decodeGamepadKey(R"({"key_action":"0","key_code":"96"})"), (GamepadKey{false, std::nullopt}));
}

TEST(SmallPayloads, PlainTexts) {
  EXPECT_EQ(decodeLanguage("CHN"), "CHN");
  // These payloads are bare text, not JSON. The byte FF cannot occur in UTF-8, and the three bytes
  // in its place are the replacement character U+FFFD. The space after the escape ends it; a
  // letter A right behind would be read as another hex digit.
  EXPECT_EQ(decodeGamepadMessage("Press \xFF A"), "Press \xEF\xBF\xBD A");
  EXPECT_EQ(decodeRootAccess("1"), true);
  EXPECT_EQ(decodeRootAccess("0"), false);
  // Root access has three answers: yes, no and not understood. decodeImeReady has just two, so an
  // empty text there means not ready.
  EXPECT_EQ(decodeRootAccess("yes"), std::nullopt);
  EXPECT_TRUE(decodeImeReady("1"));
  EXPECT_FALSE(decodeImeReady("0"));
  EXPECT_FALSE(decodeImeReady(""));
  EXPECT_EQ(decodeLoading("show_loading"), LoadingSign::show);
  EXPECT_EQ(decodeLoading("dismiss_loading"), LoadingSign::dismiss);
  EXPECT_EQ(decodeLoading("loading"), std::nullopt);
}

// --- Refusals and limits, across the decoders ------------------------------------------------

using Decoder = std::function<bool(std::string_view)>;

// The decoders return optionals of different types; wrapping each in a function to bool lets one
// table hold them all. A decoder that returns a plain bool does not fit, as the wrapper calls
// has_value().
template <class F>
Decoder decodes(F decoder) {
  return [decoder](std::string_view data) { return decoder(data).has_value(); };
}

struct Refusal {
  const char* what;
  Decoder decoder;
  // Owned text, because some cases build theirs with + and a view of that temporary would dangle.
  std::string data;
};

TEST(Refusals, PayloadsThatDoNotDecodeAreIgnored) {
  // A bare member without braces, to be joined into a record: "{" + ok + "}" is {"state":"ok"}.
  // With a good state in place, the refusal must come from the nested field.
  const std::string ok = R"("state":"ok")";
  const Refusal cases[] = {
      {"layout not JSON", decodes(decodeLayout), "[{"},
      {"layout an object", decodes(decodeLayout), R"({"struct_position":"1,1,1,1"})"},
      {"layout element not an object", decodes(decodeLayout), R"([{"struct_name":"a"}, 3])"},
      {"game list a text", decodes(decodeGameList), R"("[]")"},
      {"platforms empty text", decodes(decodePlatforms), ""},
      {"topics null", decodes(decodeTopics), "null"},
      {"storages element a list", decodes(decodeStorages), "[[]]"},
      {"gamepads trailing garbage", decodes(decodeGamepadList), "[] x"},
      {"my games state not ok", decodes(decodeMyGames), R"({"state":"fail","installed_game":"[]"})"},
      {"my games without state", decodes(decodeMyGames), R"({"installed_game":"[]"})"},
      {"my games nested not JSON", decodes(decodeMyGames), "{" + ok + R"(,"installed_game":"[{"})"},
      {"my games nested an object", decodes(decodeMyGames), "{" + ok + R"(,"installed_game":"{}"})"},
      {"my games nested missing", decodes(decodeMyGames), "{" + ok + "}"},
      {"top list nested a number", decodes(decodeTopListPage), R"({"allthepeople_games":5})"},
      {"category state not ok", decodes(decodeCategoryPage), R"({"state":"no","game_info":"{}"})"},
      {"category game_info a list", decodes(decodeCategoryPage), "{" + ok + R"(,"game_info":"[]"})"},
      {"category inner list broken", decodes(decodeCategoryPage), "{" + ok + R"(,"game_info":"{\"1\":\"[{\"}"})"},
      {"category info broken", decodes(decodeCategoryPage), "{" + ok + R"(,"category_info":"[","game_info":"{}"})"},
      {"topic result missing", decodes(decodeTopicResult), R"({"struct_id":"t"})"},
      {"search other text", decodes(decodeSearchResult), R"({"keyword":"a","result":"SERVER_BUSY"})"},
      {"guess missing", decodes(decodeGuess), R"({"app_id":"1"})"},
      {"detail a list", decodes(decodeDetail), "[]"},
      {"detail ok without info", decodes(decodeDetail), "{" + ok + "}"},
      {"image state not ok", decodes(decodeImageReply), "{'state'='fail','key'={'scene'='a','buttonId'=1},'path'='p'}"},
      {"image no receipt", decodes(decodeImageReply), "{'state'='ok','path'='p'}"},
      {"image no path", decodes(decodeImageReply), "{'state'='ok','key'={'scene'='a','buttonId'=1}}"},
      {"image buttonId a list", decodes(decodeImageReply), "{'state'='ok','key'={'buttonId'=[1]},'path'='p'}"},
      {"image buttonId a fraction", decodes(decodeImageReply), "{'state'='ok','key'={'buttonId'=1.5},'path'='p'}"},
      {"user info a text", decodes(decodeUserInfo), R"("logged_in")"},
      {"progress missing", decodes(decodeLoginProgress), "{}"},
      {"progress not numeric", decodes(decodeLoginProgress), R"({"progress":"ten"})"},
      {"progress a bool", decodes(decodeLoginProgress), R"({"progress":true})"},
      {"key a list", decodes(decodeGamepadKey), "[0,96]"},
      {"download status a list", decodes(decodeDownloadStatus), "[]"},
      {"device status not JSON", decodes(decodeDeviceStatus), "auto_setting=0"},
      {"device status bad gamepads", decodes(decodeDeviceStatus), R"({"connected_device":"[1]"})"},
  };
  for (const auto& refusal : cases) EXPECT_FALSE(refusal.decoder(refusal.data)) << refusal.what;
}

// A device status with one extra field nested `depth` levels deep (the object itself counts 1).
std::string nestedStatus(int depth) {
  // Depth 3 gives {"version_name":"1","extra":[[]]}: the object is one level and the lists are
  // two. The depth has to be 2 or more, because with 1 the extra field would have no value and the
  // text would not be JSON.
  return R"({"version_name":"1","extra":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

TEST(Limits, NestingDeeperThan64IsIgnored) {
  EXPECT_TRUE(decodeDeviceStatus(nestedStatus(kMaxJsonDepth)));
  EXPECT_FALSE(decodeDeviceStatus(nestedStatus(kMaxJsonDepth + 1)));
  // One hundred thousand open brackets must come back as a refusal and not exhaust the stack of a
  // recursive parser.
  EXPECT_FALSE(decodeGameList(std::string(100000, '[')));
  // Brackets inside texts do not count.
  EXPECT_TRUE(decodeDeviceStatus(R"({"version_name":")" + std::string(200, '[') + R"(\"["})"));
  // The limit also holds inside JSON text decoded a second time.
  const std::string deep = std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
  // The outer reply is a single level deep; the 65 levels sit inside the nested text, where a
  // check of the outer payload sees them as characters in a string.
  EXPECT_FALSE(decodeMyGames(text({{"state", "ok"}, {"installed_game", deep}})));
}

TEST(Limits, PayloadsOver1MiBAreIgnored) {
  const auto padded = [](std::size_t size) {
    std::string head = R"({"app_id":"611","download_speed":")";
    // The 2 is for the closing quote and brace, so the payload is exactly size bytes long. A size
    // below head.size() + 2 would wrap around, as the subtraction is unsigned.
    return head + std::string(size - head.size() - 2, 'x') + "\"}";
  };
  EXPECT_TRUE(decodeDownloadStatus(padded(kMaxPayloadBytes)));
  EXPECT_FALSE(decodeDownloadStatus(padded(kMaxPayloadBytes + 1)));
  EXPECT_FALSE(decodeLanguage(std::string(kMaxPayloadBytes + 1, 'a')));
  EXPECT_FALSE(decodeImageReply(std::string(kMaxPayloadBytes + 1, ' ')));
}

TEST(Limits, InvalidUtf8IsRepairedInsideRecords) {
  // C0 AF yields two replacement characters and the cut-off E2 82 just one. The repair may not
  // swallow the quote after E2 82, or the string would not end there. The literal is split before
  // "1" because a hex escape takes in each hex digit that follows.
  const auto list = decodeGameList("[{\"app_id\":\"6\xC0\xAF" "1\",\"struct_name\":\"K\xE2\x82\"}]");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->at(0).appId, "6\xEF\xBF\xBD\xEF\xBF\xBD" "1");
  EXPECT_EQ(list->at(0).name, "K\xEF\xBF\xBD");
  EXPECT_TRUE(isValidUtf8(list->at(0).appId));
}

struct Repair {
  const char* what;
  std::string in;
  std::string out;
};

TEST(Utf8, EachIllFormedSubpartBecomesOneReplacement) {
  const std::string r = "\xEF\xBF\xBD";
  // One replacement stands for the longest start of a valid sequence, or for a single byte where
  // there is none. F0 9F 8E could still have become a character, so it gives one; E0 80 cannot, so
  // E0, 80 and AF give one each.
  const Repair cases[] = {
      {"valid mixed text", "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xAE", "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xAE"},
      {"lone continuation", "a\x80" "b", "a" + r + "b"},
      {"bad second byte", "\xC3(", r + "("},
      {"overlong two bytes", "\xC0\xAF", r + r},
      {"overlong three bytes", "\xE0\x80\xAF", r + r + r},
      {"surrogate", "\xED\xA0\x80", r + r + r},
      {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"truncated at the end", "ab\xE2\x82", "ab" + r},
      {"truncated before ASCII", "\xF0\x9F\x8E" "x", r + "x"},
      {"invalid lead bytes", "\xFE\xFF", r + r},
  };
  for (const auto& repair : cases) {
    EXPECT_EQ(repairUtf8(repair.in), repair.out) << repair.what;
    EXPECT_TRUE(isValidUtf8(repairUtf8(repair.in))) << repair.what;
    // isValidUtf8 must agree with the repair: it is true exactly when repairUtf8 has nothing to
    // change.
    EXPECT_EQ(isValidUtf8(repair.in), repair.in == repair.out) << repair.what;
  }
}

}  // namespace
}  // namespace protocol
