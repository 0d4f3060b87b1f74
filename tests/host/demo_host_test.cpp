#include "host/demo/demo_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "demo_catalogue_fixture.h"
#include "engine/scheduler.h"
#include "engine/sdl/sdl_image_transcoder.h"
#include "protocol/decoders.h"
#include "protocol/jl_communication.h"
#include "protocol/outbound.h"
#include "support/bounded_wait.h"

using host::demo::DemoHost;
using host::demo::DemoHostOptions;
using protocol::JLCommunication;

namespace {

// A multiple of the 10 ms step used in the start-up test, so the first arrival there can be
// compared for equality: it falls exactly on the fourth step.
constexpr engine::Millis kLatency = 40;

// Options on the manual clock; the catalogue folder holds no catalogue unless one is given.
DemoHostOptions testOptions(std::string language = "EN", std::filesystem::path dataFolder = "no-catalogue-here") {
  // `documentsFolder` is left at its default here. Tests that need stored images set it
  // themselves, and DemoHostImages relies on it being unset to show that no image is then served.
  DemoHostOptions options;
  options.language = std::move(language);
  options.latencyMs = kLatency;
  options.dataFolder = std::move(dataFolder);
  // Images are then made on the thread that advances the clock, so when `advance` returns no image
  // work is still running elsewhere and an empty inbox is conclusive.
  options.synchronousImages = true;
  return options;
}

// The platform's transcoder, counting the copies it makes and noting the threads it runs on.
class CountingTranscoder : public engine::ImageTranscoder {
 public:
  // Passes the call on to the real transcoder, so the files written are real pictures whose size
  // and bytes can be checked. It may run on the host's worker thread while the test thread looks
  // on, which is why the thread list is guarded by the mutex and the counter is atomic.
  bool scaleToHeight(const std::filesystem::path& in, const std::filesystem::path& out, int height) override {
    {
      std::lock_guard lock(mutex);
      threads.push_back(std::this_thread::get_id());
    }
    ++calls;
    return real.scaleToHeight(in, out, height);
  }
  engine::sdl::SdlImageTranscoder real;
  std::atomic<int> calls = 0;
  std::mutex mutex;
  std::vector<std::thread::id> threads;
};

// A demo host on the manual clock with the fixture catalogue, spoken to through the UI's own
// sender; images are made inline after the latency.
class DemoHostTest : public ::testing::Test {
 protected:
  // The order of these members matters. The options lambda of `host` reads the paths of
  // `catalogue` and `documents`, and `host` is handed `clock` and `transcoder`, so all four must
  // be constructed before it. Members are destroyed in reverse, so the host also goes first and
  // cannot outlive what it uses.
  host_testing::FixtureCatalogue catalogue;
  host_testing::ScratchFolder documents;
  CountingTranscoder transcoder;
  engine::Scheduler clock;
  DemoHost host{clock,
                [this] {
                  DemoHostOptions options = testOptions("EN", catalogue.path());
                  options.documentsFolder = documents.path();
                  return options;
                }(),
                transcoder};
  JLCommunication ui{host};

  // Advances the clock and takes what the host posted meanwhile.
  std::vector<protocol::HostMessage> advance(engine::Millis ms) {
    clock.advance(ms);
    return host.takeInbox();
  }
  void prepare() {
    ui.send(protocol::outbound::prepared());
    advance(kLatency);
  }
  void input(const engine::InputEvent& event) { host.onInput(event); }
  void plug(int id, const std::string& name) { input(engine::GamepadDeviceInput{id, name, true}); }
  void unplug(int id) { input(engine::GamepadDeviceInput{id, "", false}); }
};

bool is(const protocol::HostMessage& message, std::string_view action, std::string_view key) {
  return message.action == action && message.key == key;
}

// The (key_action, key_code) of every key event among `messages`, read by the UI's decoder.
std::vector<std::pair<int, int>> keysOf(const std::vector<protocol::HostMessage>& messages) {
  std::vector<std::pair<int, int>> keys;
  for (const auto& message : messages) {
    EXPECT_TRUE(is(message, JLCommunication::J_ACTION_EVENT_GAMEPAD, JLCommunication::GAMEPAD_KEY_EVENT_KEY));
    const auto key = protocol::decodeGamepadKey(message.data);
    EXPECT_TRUE(key && key->keyCode) << message.data;
    if (key && key->keyCode) keys.emplace_back(key->press ? 0 : 1, *key->keyCode);
  }
  return keys;
}

std::vector<std::string> gamepadNames(const protocol::HostMessage& message) {
  EXPECT_TRUE(is(message, JLCommunication::J_ACTION_APP_STATUS, JLCommunication::J_STATUS_DEVICE_COUNT));
  const auto pads = protocol::decodeGamepadList(message.data);
  EXPECT_TRUE(pads.has_value()) << message.data;
  std::vector<std::string> names;
  if (pads) {
    for (const auto& pad : *pads) {
      EXPECT_TRUE(pad.id.has_value());
      names.push_back(pad.name);
    }
  }
  return names;
}

// --- Start-up ---------------------------------------------------------------------------------

TEST(DemoHostStart, LanguageFirstThenProgressRisingToTheNumber110OverAboutASecond) {
  engine::Scheduler clock;
  DemoHost host{clock, testOptions("CHN")};
  host.start();
  host.start();  // a second start does not boot twice

  struct Arrival {
    engine::Millis at;
    protocol::HostMessage message;
  };
  std::vector<Arrival> arrivals;
  for (engine::Millis t = 0; t < 2000; t += 10) {
    clock.advance(10);
    for (auto& message : host.takeInbox()) arrivals.push_back({clock.now(), std::move(message)});
  }

  ASSERT_FALSE(arrivals.empty());
  EXPECT_TRUE(is(arrivals.front().message, JLCommunication::J_ACTION_APP_STATUS, JLCommunication::J_STATUS_PRODUCT_LANGUAGE));
  EXPECT_EQ(arrivals.front().message.data, "CHN");
  EXPECT_EQ(arrivals.front().at, kLatency);

  double last = -1;
  std::vector<bool> ends;
  for (std::size_t i = 1; i < arrivals.size(); ++i) {
    const auto& message = arrivals[i].message;
    ASSERT_TRUE(is(message, JLCommunication::J_ACTION_APP_STATUS, JLCommunication::J_STATUS_LOGIN_PROGRESS));
    const auto progress = protocol::decodeLoginProgress(message.data);
    ASSERT_TRUE(progress.has_value()) << message.data;
    EXPECT_GT(progress->progress.value, last);
    EXPECT_FALSE(progress->progress.sentAsText);
    last = progress->progress.value;
    ends.push_back(progress->endsStartup());
  }
  EXPECT_GE(arrivals.size(), 6u);  // the splash fills in steps, not at once
  EXPECT_EQ(arrivals[1].message.data, R"({"progress":0})");
  ASSERT_FALSE(ends.empty());
  EXPECT_TRUE(ends.back());
  EXPECT_EQ(std::count(ends.begin(), ends.end(), true), 1);
  EXPECT_GE(arrivals.back().at, 800);
  EXPECT_LE(arrivals.back().at, 1200);
}

// --- Messages ---------------------------------------------------------------------------------

TEST_F(DemoHostTest, UserCentreTogglesTheDemoUserAfterTheLatency) {
  const auto userCentre = [&] {
    ui.send(protocol::outbound::userCentre());
    EXPECT_TRUE(advance(kLatency - 1).empty());
    const auto replies = advance(1);
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_TRUE(is(replies.at(0), JLCommunication::J_STATUS_USER_CENTER, JLCommunication::J_STATUS_USER_INFO));
    const auto info = protocol::decodeUserInfo(replies.at(0).data);
    EXPECT_TRUE(info.has_value()) << replies.at(0).data;
    return info.value_or(protocol::UserInfo{});
  };
  const auto in = userCentre();
  EXPECT_EQ(in.state, protocol::UserState::loggedIn);
  EXPECT_EQ(in.name, "Fixture Otter");  // the catalogue's user.json
  EXPECT_EQ(in.icon, "icon3");
  EXPECT_TRUE(host.isUserLoggedIn());
  EXPECT_EQ(userCentre().state, protocol::UserState::loggedOut);
  EXPECT_EQ(userCentre().state, protocol::UserState::loggedIn);
}

TEST(DemoHostUser, WithoutAUserFileTheBuiltInDemoUserLogsIn) {
  engine::Scheduler clock;
  DemoHost host{clock, testOptions()};
  JLCommunication ui{host};
  ui.send(protocol::outbound::userCentre());
  clock.advance(kLatency);
  const auto replies = host.takeInbox();
  ASSERT_EQ(replies.size(), 1u);
  const auto info = protocol::decodeUserInfo(replies[0].data);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->name, DemoHost::kDemoUserName);
  EXPECT_EQ(info->icon, DemoHost::kDemoUserIcon);
}

TEST_F(DemoHostTest, PreparedIsAnsweredWithTheCatalogueThenTheDeviceTheGamepadsAndTheUserState) {
  plug(3, "Pad Three");
  EXPECT_TRUE(advance(1000).empty());  // nothing is reported before the UI is prepared
  ui.send(protocol::outbound::prepared());
  EXPECT_TRUE(advance(kLatency - 1).empty());
  const auto replies = advance(1);

  using C = JLCommunication;
  const std::vector<std::pair<std::string_view, std::string_view>> order = {
      {C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT},
      {C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_REMOTE},
      {C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_GAMEPAD},
      {C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_RECOMMEND},
      {C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_ALL_PEOPLE},
      {C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_SEARCH},
      {C::J_ACTION_PAGE_DATA, C::J_ACTION_MANAGEMENT_STATE},
      {C::J_ACTION_APP_STATUS, C::J_STATUS_ROOT_ACCESS},
      {C::J_ACTION_APP_STATUS, C::J_STATUS_DEVICE_COUNT},
      {C::J_STATUS_USER_CENTER, C::J_STATUS_USER_INFO},
  };
  ASSERT_EQ(replies.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_TRUE(is(replies[i], order[i].first, order[i].second)) << i << ": " << replies[i].key;
  }
  // Each payload is what the UI's decoders read.
  const std::vector<std::string> captions = {"hot en", "remote en", "gamepad en", "search_recommend en"};
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const auto cells = protocol::decodeLayout(replies[i].data);
    ASSERT_TRUE(cells && cells->size() == 1u) << replies[i].data;
    EXPECT_EQ(cells->front().caption, captions[i]);
  }
  const auto top = protocol::decodeGameList(replies[4].data);
  ASSERT_TRUE(top.has_value()) << replies[4].data;
  ASSERT_EQ(top->size(), 32u);
  EXPECT_EQ(top->front().appId, host_testing::fixtureIdAt(1));
  EXPECT_EQ(top->back().appId, host_testing::fixtureIdAt(32));
  const auto topics = protocol::decodeTopics(replies[5].data);
  ASSERT_TRUE(topics && topics->size() == 1u);
  EXPECT_EQ(topics->front().structId, "501");
  const auto device = protocol::decodeDeviceStatus(replies[6].data);
  ASSERT_TRUE(device && device->connectedDevice) << replies[6].data;
  EXPECT_EQ(device->connectedDevice->size(), 1u);
  EXPECT_EQ(replies[7].data, "0");  // not rooted unless told
  EXPECT_EQ(gamepadNames(replies[8]), std::vector<std::string>{"Pad Three"});
  const auto user = protocol::decodeUserInfo(replies[9].data);
  ASSERT_TRUE(user.has_value());
  EXPECT_EQ(user->state, protocol::UserState::loggedOut);
  EXPECT_TRUE(host.isPrepared());
}

TEST(DemoHostPrepared, LayoutsComeInTheHostsLanguage) {
  const host_testing::FixtureCatalogue data;
  engine::Scheduler clock;
  DemoHost host{clock, testOptions("CHN", data.path())};
  JLCommunication{host}.send(protocol::outbound::prepared());
  clock.advance(kLatency);
  const auto replies = host.takeInbox();
  ASSERT_GE(replies.size(), 5u);
  const auto hot = protocol::decodeLayout(replies[0].data);
  ASSERT_TRUE(hot && !hot->empty());
  EXPECT_EQ(hot->front().caption, "hot chs");
  const auto top = protocol::decodeGameList(replies[4].data);
  ASSERT_TRUE(top && !top->empty());
  EXPECT_EQ(top->front().name, "游戏100");
}

// --- Top list ---------------------------------------------------------------------------------

TEST_F(DemoHostTest, TheTopListIsServedPageByPageInDownloadOrder) {
  struct Case {
    const char* data;
    int page;       // page_count of the reply
    int firstRank;  // place of its first game
    int games;      // games on it
  };
  const std::vector<Case> served = {
      {"{'page_count':'1','page_size':'32'}", 1, 1, 32},
      {"{'page_count':'2','page_size':'32'}", 2, 33, 32},
      {"{'page_count':'3','page_size':'32'}", 3, 65, host_testing::kFixtureGames - 64},  // the short last page
      {"{'page_count':'4','page_size':'32'}", 4, 0, 0},                                   // past the end
      {"{'page_count':'999999999','page_size':'32'}", 999999999, 0, 0},
      {"{'page_count':'2','page_size':'10'}", 2, 11, 10},
      {"{'page_count':'2'}", 2, 33, 32},  // no size: the UI's 32
  };
  for (const Case& c : served) {
    SCOPED_TRACE(c.data);
    host.send("{'action':'lua_request_all_the_people_data','key':'','data':" + std::string(c.data) + "}");
    const auto replies = advance(kLatency);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(is(replies[0], JLCommunication::J_ACTION_PAGE_DATA, JLCommunication::J_ACTION_ALL_THE_PEOPLE_DATA));
    const auto page = protocol::decodeTopListPage(replies[0].data);
    ASSERT_TRUE(page && page->pageCount) << replies[0].data;
    EXPECT_EQ(page->pageCount->value, c.page);
    EXPECT_FALSE(page->pageCount->sentAsText);
    std::vector<std::string> ids, expected;
    for (const auto& game : page->games) ids.push_back(game.appId);
    for (int i = 0; i < c.games; ++i) expected.push_back(host_testing::fixtureIdAt(c.firstRank + i));
    EXPECT_EQ(ids, expected);
  }

  // The UI's own request text reads the same.
  ui.send(protocol::outbound::topListPage(2));
  const auto replies = advance(kLatency);
  ASSERT_EQ(replies.size(), 1u);
  const auto page = protocol::decodeTopListPage(replies[0].data);
  ASSERT_TRUE(page && page->games.size() == 32u);
  EXPECT_EQ(page->games.front().appId, host_testing::fixtureIdAt(33));

  for (const char* data : {"{'page_count':'0','page_size':'32'}", "{'page_count':'-1','page_size':'32'}",
                           "{'page_count':'x','page_size':'32'}", "{'page_count':'1.5','page_size':'32'}",
                           "{'page_size':'32'}", "{'page_count':'1','page_size':'0'}",
                           "{'page_count':'1','page_size':'1000'}", "''", "['1']"}) {
    host.send("{'action':'lua_request_all_the_people_data','key':'','data':" + std::string(data) + "}");
  }
  EXPECT_TRUE(advance(1000).empty());
}

// --- Images -----------------------------------------------------------------------------------

TEST_F(DemoHostTest, CatalogueScreenRequestsAreAnsweredAfterTheLatencyInTheOrderAsked) {
  ui.send(protocol::outbound::platformList());
  ui.send(protocol::outbound::platformGames("302"));
  ui.send(protocol::outbound::platformCategoryPage("302", "downloadorder", 2));
  ui.send(protocol::outbound::remoteFirstPage());
  ui.send(protocol::outbound::remoteCategoryPage(2, "101"));
  ui.send(protocol::outbound::topicGames("501"));
  ui.send(protocol::outbound::platformGames("999"));  // no such platform: no answer
  EXPECT_TRUE(advance(kLatency - 1).empty());
  const auto replies = advance(1);
  const std::vector<std::string_view> keys = {
      JLCommunication::J_DATA_TYPE_GAMEPAD_MORE,          JLCommunication::J_ACTION_PAGE_DATA_PLATFORMCATEGORY,
      JLCommunication::J_ACTION_PAGE_DATA_PLATFORMCATEGORY, JLCommunication::J_DATA_TYPE_REMOTE_MORE,
      JLCommunication::J_DATA_TYPE_REMOTE_MORE,           JLCommunication::J_ACTION_PAGE_DATA_TOPIC};
  ASSERT_EQ(replies.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_TRUE(is(replies[i], JLCommunication::J_ACTION_PAGE_DATA, keys[i])) << i;
  EXPECT_EQ(replies[0].data, "[]");  // the fixture has no platform list
  const auto first = protocol::decodeCategoryPage(replies[1].data);
  ASSERT_TRUE(first && first->categories) << replies[1].data;
  EXPECT_EQ(first->categories->size(), 3u);  // the ranking, 104 and 112
  const auto later = protocol::decodeCategoryPage(replies[4].data);
  ASSERT_TRUE(later && later->games.contains("101")) << replies[4].data;
  EXPECT_EQ(later->games.at("101").size(), 31u);  // the 63 FC games of 101, after the first 32
  const auto topic = protocol::decodeTopicResult(replies[5].data);
  ASSERT_TRUE(topic.has_value());
  EXPECT_EQ(topic->structId, "501");
}

// The address of a poster on the host's own server.
std::string poster(const DemoHost& host, const std::string& file) { return host.serverBase() + "posters/" + file; }

protocol::ImageRequest imageRequest(std::string address, std::variant<std::int64_t, std::string> buttonId,
                                 std::string scene, std::optional<std::string> structId = std::nullopt) {
  return {std::move(address), {"loadImage", std::move(buttonId), std::move(scene), std::move(structId)}};
}

// Opened in binary mode so that no platform translates line ends, which would spoil a byte
// comparison. A file that cannot be opened reads as an empty string.
std::string bytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sorted because a directory iterator gives no particular order; expected lists must therefore be
// written in sorted order. Subfolders are listed by name but not entered, so any extra entry left
// in the folder breaks an exact comparison.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(DemoHostTest, EachImageIsScaledStoredAndAnsweredWithItsReceiptUnchanged) {
  struct Case {
    protocol::ImageRequest request;
    const char* path;
    std::pair<int, int> size;
  };
  const std::vector<Case> cases = {
      {imageRequest(poster(host, "tiny.png?imageView2/2/h/2"), 3, "guess"), "tiny_h2.png", {3, 2}},
      {imageRequest(poster(host, "tiny.png?imageView2/2/h/8"), "611", "gameInfoLayout"), "tiny_h8.png", {12, 8}},
      {imageRequest(poster(host, "tiny.png?imageView2/2/h/6"), 0, "category", "113"), "tiny_h6.png", {9, 6}},
      {imageRequest(poster(host, "tiny.png?imageView2/2/h/6"), 7, "topicLayout"), "tiny_h6.png", {9, 6}},
      {imageRequest(poster(host, "tiny_jpeg.jpg?imageView2/2/h/8"), 4, "myGames"), "tiny_jpeg_h8.jpg", {12, 8}},
      {imageRequest(poster(host, "tiny.png?imageView2/2/h/4"), 5, "myGames"), "tiny_h4.png", {6, 4}},
      // No size, or one beyond what is served: the picture as it is.
      {imageRequest(poster(host, "tiny.png"), 1, "topGameList"), "tiny_orig.png", {6, 4}},
      {imageRequest(poster(host, "tiny.png?imageView2/2/h/4096"), 2, "topGameList"), "tiny_orig.png", {6, 4}},
  };
  std::vector<protocol::ImageRequest> requests;
  for (const Case& c : cases) requests.push_back(c.request);
  ui.send(protocol::outbound::imageRequests(requests));
  EXPECT_TRUE(advance(kLatency - 1).empty());
  const auto replies = advance(1);

  ASSERT_EQ(replies.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].request.request);
    EXPECT_TRUE(is(replies[i], JLCommunication::J_ACTION_PAGE_DATA, JLCommunication::J_DATA_IMAGE_DATA));
    EXPECT_EQ(replies[i].data.find('"'), std::string::npos) << replies[i].data;  // the host's written form
    const auto reply = protocol::decodeImageReply(replies[i].data);
    ASSERT_TRUE(reply.has_value()) << replies[i].data;
    EXPECT_EQ(reply->receipt, cases[i].request.receipt);
    EXPECT_EQ(reply->path, cases[i].path);
    EXPECT_EQ(host_testing::imageSize(documents.path() / reply->path), cases[i].size);
  }
  EXPECT_EQ(transcoder.calls, 5);
  EXPECT_EQ(filesIn(documents.path()), (std::vector<std::string>{"tiny_h2.png", "tiny_h4.png", "tiny_h6.png", "tiny_h8.png",
                                                                 "tiny_jpeg_h8.jpg", "tiny_orig.png"}));
  // The picture as it is, and one asked for at its own height, are the poster's own bytes.
  const std::string poster = bytesOf(catalogue.path() / "posters" / "tiny.png");
  EXPECT_EQ(bytesOf(documents.path() / "tiny_orig.png"), poster);
  EXPECT_EQ(bytesOf(documents.path() / "tiny_h4.png"), poster);
}

TEST_F(DemoHostTest, AStoredCopyIsReusedInsteadOfScaledAgain) {
  const auto request = [&](int height) {
    ui.send(protocol::outbound::imageRequests(
        {imageRequest(poster(host, "tiny.png?imageView2/2/h/" + std::to_string(height)), 5, "recommendedGames")}));
    const auto replies = advance(kLatency);
    EXPECT_EQ(replies.size(), 1u);
    const auto reply = replies.empty() ? std::nullopt : protocol::decodeImageReply(replies[0].data);
    return reply ? reply->path : std::string("(none)");
  };
  EXPECT_EQ(request(2), "tiny_h2.png");
  EXPECT_EQ(request(2), "tiny_h2.png");
  EXPECT_EQ(transcoder.calls, 1);
  // A copy stored by an earlier run counts as well.
  host_testing::writeFile(documents.path() / "tiny_h3.png", "stored before");
  EXPECT_EQ(request(3), "tiny_h3.png");
  EXPECT_EQ(transcoder.calls, 1);
}

TEST_F(DemoHostTest, RefusedImageRequestsAreAnsweredByNothingAndStoreNothing) {
  // Each is one entry of a request list, as standard JSON; @ stands for the host's own server,
  // "http://127.0.0.1:<port>/".
  const std::string base = host.serverBase();
  const std::string port = base.substr(std::string("http://127.0.0.1:").size(), base.size() - 1 - std::string("http://127.0.0.1:").size());
  std::vector<std::string> refused = {
      R"({"request":"http://img.example/k.png?imageView2/2/h/256","receipt":{"action":"loadImage","buttonId":1,"scene":"guess"}})",
      R"({"request":"https://img.example/k.png","receipt":{"action":"loadImage","buttonId":1,"scene":"guess"}})",
      R"({"request":"@posters/../games.json","receipt":{"buttonId":1,"scene":"guess"}})",
      R"({"request":"@posters/../posters/tiny.png","receipt":{"buttonId":1,"scene":"guess"}})",
      R"({"request":"@posters/sub/tiny.png","receipt":{"buttonId":1,"scene":"guess"}})",
      R"({"request":"@posters/Tiny.png","receipt":{"buttonId":1,"scene":"guess"}})",
      R"({"request":"@posters/tiny.png.png/","receipt":{"buttonId":1,"scene":"guess"}})",
      R"({"request":"@posters/tiny.gif","receipt":{"buttonId":1,"scene":"guess"}})",
      R"({"request":"@posters/.png","receipt":{"buttonId":1,"scene":"guess"}})",
      R"({"request":"@layouts/tiny.png","receipt":{"buttonId":1,"scene":"guess"}})",
      R"({"request":"file:///etc/tiny.png","receipt":{"buttonId":1,"scene":"guess"}})",
      // The catalogue's stored form, and the poster on any other server, port or scheme.
      R"({"request":"demo://posters/tiny.png","receipt":{"buttonId":1,"scene":"guess"}})",
      R"({"request":"http://127.0.0.1:1/posters/tiny.png","receipt":{"buttonId":1,"scene":"guess"}})",
      R"({"request":"http://localhost:)" + port + R"(/posters/tiny.png","receipt":{"buttonId":1,"scene":"guess"}})",
      R"({"request":"https://127.0.0.1:)" + port + R"(/posters/tiny.png","receipt":{"buttonId":1,"scene":"guess"}})",
      R"({"request":"http://127.0.0.1:)" + port + R"(0/posters/tiny.png","receipt":{"buttonId":1,"scene":"guess"}})",
      R"({"request":"http://127.0.0.1:)" + port + R"(@posters/tiny.png","receipt":{"buttonId":1,"scene":"guess"}})",
      R"({"request":"@videos/tiny.png","receipt":{"buttonId":1,"scene":"guess"}})",
      R"({"request":"/tmp/tiny.png","receipt":{"buttonId":1,"scene":"guess"}})",
      R"({"request":"@posters/missing.png","receipt":{"buttonId":1,"scene":"guess"}})",
      // Receipts the reply form would not carry back unchanged.
      R"({"request":"@posters/tiny.png","receipt":{"buttonId":1,"scene":"it's"}})",
      R"({"request":"@posters/tiny.png","receipt":{"buttonId":1,"scene":"a=b"}})",
      R"({"request":"@posters/tiny.png","receipt":{"buttonId":1,"scene":"a\"b"}})",
      R"({"request":"@posters/tiny.png","receipt":{"buttonId":1,"sc'ene":"guess"}})",
      R"({"request":"@posters/tiny.png","receipt":{"buttonId":[1],"scene":"guess"}})",
      R"({"request":"@posters/tiny.png","receipt":"guess"})",
      R"({"request":"@posters/tiny.png"})",
      R"({"request":5,"receipt":{"buttonId":1,"scene":"guess"}})",
      R"("@posters/tiny.png")",
  };
  for (std::string& entry : refused) {
    for (auto at = entry.find('@'); at != std::string::npos; at = entry.find('@', at + base.size())) entry.replace(at, 1, base);
  }
  std::string list = "[";
  for (const auto& entry : refused) list += entry + ",";
  // A good entry in the same list is still served.
  list += R"({"request":")" + base + R"(posters/tiny.png?imageView2/2/h/2","receipt":{"action":"loadImage","buttonId":9,"scene":"myGames"}}])";
  host.send("{'action':'lua_request_image','key':loadImage,'data':" + list + "}");
  for (const std::string& data : {std::string("''"), R"({"request":")" + base + R"(posters/tiny.png"})"}) {  // not a list
    host.send("{'action':'lua_request_image','key':loadImage,'data':" + data + "}");
  }
  const auto replies = advance(1000);
  ASSERT_EQ(replies.size(), 1u);
  const auto reply = protocol::decodeImageReply(replies[0].data);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->receipt.scene, "myGames");
  EXPECT_EQ(filesIn(documents.path()), std::vector<std::string>{"tiny_h2.png"});
}

TEST(DemoHostImages, WithoutATranscoderOrADocumentsFolderNoImageIsServed) {
  const host_testing::FixtureCatalogue data;
  engine::sdl::SdlImageTranscoder transcoder;
  engine::Scheduler clock;
  DemoHost noTranscoder{clock, testOptions("EN", data.path())};
  DemoHost noDocuments{clock, testOptions("EN", data.path()), transcoder};
  for (DemoHost* host : {&noTranscoder, &noDocuments}) {
    JLCommunication{*host}.send(protocol::outbound::imageRequests({imageRequest(poster(*host, "tiny.png"), 1, "guess")}));
  }
  clock.advance(1000);
  EXPECT_TRUE(noTranscoder.takeInbox().empty());
  EXPECT_TRUE(noDocuments.takeInbox().empty());
}

TEST(DemoHostImages, WithoutSynchronousImagesTheyAreScaledOnTheHostsWorkerThread) {
  const host_testing::FixtureCatalogue data;
  const host_testing::ScratchFolder documents;
  CountingTranscoder transcoder;
  engine::Scheduler clock;
  DemoHostOptions options = testOptions("EN", data.path());
  options.documentsFolder = documents.path();
  options.synchronousImages = false;
  DemoHost host{clock, options, transcoder};
  JLCommunication{host}.send(protocol::outbound::imageRequests({imageRequest(poster(host, "tiny.png?imageView2/2/h/2"), 4, "guess"),
                                                             imageRequest(poster(host, "tiny.png?imageView2/2/h/3"), 5, "guess")}));
  // The replies are posted by the worker when each copy is stored, whatever the UI's clock does.
  std::vector<protocol::HostMessage> replies;
  const bool arrived = testing_support::waitFor([&] {
    for (auto& message : host.takeInbox()) replies.push_back(std::move(message));
    return replies.size() >= 2;
  });
  ASSERT_TRUE(arrived) << "the worker posted " << replies.size() << " of 2 image replies";
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(protocol::decodeImageReply(replies[0].data).value_or(protocol::ImageReply{}).path, "tiny_h2.png");
  EXPECT_EQ(protocol::decodeImageReply(replies[1].data).value_or(protocol::ImageReply{}).path, "tiny_h3.png");
  {
    std::lock_guard lock(transcoder.mutex);
    ASSERT_EQ(transcoder.threads.size(), 2u);
    EXPECT_NE(transcoder.threads[0], std::this_thread::get_id());
    EXPECT_EQ(transcoder.threads[0], transcoder.threads[1]);  // one worker, one job after another
  }

  // A host that goes with images still queued finishes the one in hand and leaves the rest: it
  // neither hangs nor lets the worker touch what is gone (the sanitizer builds watch this).
  {
    DemoHost leaving{clock, options, transcoder};
    std::vector<protocol::ImageRequest> many;
    for (int height = 10; height < 40; ++height) {
      many.push_back(imageRequest(poster(leaving, "tiny.png?imageView2/2/h/" + std::to_string(height)), height, "guess"));
    }
    JLCommunication{leaving}.send(protocol::outbound::imageRequests(many));
  }
}

// Covers text that cannot be parsed as well as readable messages with a wrong shape, an unknown
// action or an unknown key. Some of them name the prepared or the user centre action, so the two
// state checks at the end show that a malformed message does not change the host's state either.
TEST_F(DemoHostTest, UnreadableAndUnknownMessagesAreIgnored) {
  for (const std::string text : {
           "",
           "garbage",
           "{'action':'lua_action_prepared','key':'','data':''",  // cut off
           "{'key':'','data':''}",                                  // no action
           "{'action':5,'key':'','data':''}",                       // action not a text
           "{'action':'lua_action_prepared','key':{'a':'b'},'data':''}",
           "{'action':'lua_request_nothing','key':'','data':''}",
           "{'action':'lua_request_user_center','key':'other','data':''}",
           "['lua_action_prepared']",
       }) {
    host.send(text);
  }
  EXPECT_TRUE(advance(1000).empty());
  EXPECT_FALSE(host.isPrepared());
  EXPECT_FALSE(host.isUserLoggedIn());
}

// --- Gamepads ---------------------------------------------------------------------------------

TEST_F(DemoHostTest, EveryChangeOfTheConnectedGamepadsIsReportedOnceTheUiIsPrepared) {
  // Each change sends the connected list and the device status that carries it, together.
  const auto namesOf = [](const std::vector<protocol::HostMessage>& replies) {
    EXPECT_EQ(replies.size(), 2u);
    std::vector<std::string> names = replies.empty() ? std::vector<std::string>() : gamepadNames(replies[0]);
    if (replies.size() == 2) {
      EXPECT_TRUE(is(replies[1], JLCommunication::J_ACTION_PAGE_DATA, JLCommunication::J_ACTION_MANAGEMENT_STATE));
      const auto status = protocol::decodeDeviceStatus(replies[1].data);
      EXPECT_TRUE(status && status->connectedDevice && status->connectedDevice->size() == names.size()) << replies[1].data;
    }
    return names;
  };
  prepare();
  plug(1, "Pad One");
  EXPECT_EQ(namesOf(advance(kLatency)), std::vector<std::string>{"Pad One"});
  plug(2, "");  // a gamepad without a name still gets one to show
  EXPECT_EQ(namesOf(advance(kLatency)), (std::vector<std::string>{"Pad One", "Gamepad 2"}));
  unplug(1);
  EXPECT_EQ(namesOf(advance(kLatency)), std::vector<std::string>{"Gamepad 2"});

  // Not changes: the same gamepad plugged again under its name, an unknown one unplugged.
  plug(2, "");
  unplug(7);
  EXPECT_TRUE(advance(1000).empty());

  unplug(2);
  const auto replies = advance(kLatency);
  EXPECT_TRUE(namesOf(replies).empty());
  EXPECT_EQ(replies[0].data, "[]");
}

// --- Keys -------------------------------------------------------------------------------------

struct KeyCase {
  // Shown in the failure trace to tell the cases apart.
  const char* name;
  // Given in this order to a fresh host, so stick positions build on one another within a case
  // only.
  std::vector<engine::InputEvent> inputs;
  std::vector<std::pair<int, int>> expected;  // (key_action, key_code)
};

// The defaults describe the commonest event, a first press on gamepad 1, so a case spells out only
// what differs.
engine::KeyboardInput key(int code, bool down = true, bool repeat = false) { return {code, down, repeat}; }
engine::GamepadButtonInput button(engine::GamepadButton b, bool down = true, int pad = 1) { return {pad, b, down}; }
engine::GamepadAxisInput stick(engine::GamepadAxis axis, double value, int pad = 1) { return {pad, axis, value}; }

TEST(DemoHostKeys, KeyboardAndGamepadsAreForwardedAsAndroidKeysAtOnce) {
  namespace k = engine::keycode;
  using B = engine::GamepadButton;
  using A = engine::GamepadAxis;
  // The stick cases show two thresholds. In the first, 0.5 is not enough, 0.7 presses, 0.4, 0.95
  // and 0.31 change nothing, 0.29 releases and 0.5 again is too little. So pressing takes more
  // than 0.5, and a held stick is let go somewhere between 0.31 and 0.29; the gap keeps a stick
  // resting near one limit from pressing repeatedly. A jump from -0.8 to 0.8 yields two events,
  // the release of left before the press of right, so both directions are not held together.
  const std::vector<KeyCase> cases = {
      {"arrows", {key(k::up), key(k::down), key(k::left), key(k::right)}, {{0, 19}, {0, 20}, {0, 21}, {0, 22}}},
      {"release", {key(k::left), key(k::left, false)}, {{0, 21}, {1, 21}}},
      {"return, escape, backspace", {key(k::enter), key(k::escape), key(k::backspace)}, {{0, 66}, {0, 4}, {0, 4}}},
      {"x and y", {key(k::x), key(k::y, false)}, {{0, 99}, {1, 100}}},
      {"operating system repeat is dropped",
       {key(k::down), key(k::down, true, true), key(k::down, true, true), key(k::down, false)},
       {{0, 20}, {1, 20}}},
      {"other keys", {key(k::other), key(k::other, false)}, {}},
      {"gamepad buttons",
       {button(B::a), button(B::a, false), button(B::b), button(B::x), button(B::y)},
       {{0, 96}, {1, 96}, {0, 97}, {0, 99}, {0, 100}}},
      {"gamepad d-pad",
       {button(B::dpadUp), button(B::dpadDown), button(B::dpadLeft), button(B::dpadRight, false)},
       {{0, 19}, {0, 20}, {0, 21}, {1, 22}}},
      {"other buttons and axes", {button(B::other), stick(A::other, 1.0)}, {}},
      {"stick presses beyond the press threshold and holds until below the release one",
       {stick(A::leftX, 0.5), stick(A::leftX, 0.7), stick(A::leftX, 0.4), stick(A::leftX, 0.95), stick(A::leftX, 0.31),
        stick(A::leftX, 0.29), stick(A::leftX, 0.5)},
       {{0, 22}, {1, 22}}},
      {"stick flipped across the centre releases, then presses the other way",
       {stick(A::leftX, -0.8), stick(A::leftX, 0.8), stick(A::leftX, 0.0)},
       {{0, 21}, {1, 21}, {0, 22}, {1, 22}}},
      {"stick up is negative y", {stick(A::leftY, -0.9), stick(A::leftY, -0.1), stick(A::leftY, 0.9)},
       {{0, 19}, {1, 19}, {0, 20}}},
      {"each gamepad's stick is its own",
       {stick(A::leftX, 0.9, 1), stick(A::leftX, 0.9, 2), stick(A::leftX, 0.0, 1)},
       {{0, 22}, {0, 22}, {1, 22}}},
      {"axes of one stick are independent",
       {stick(A::leftX, 0.9), stick(A::leftY, 0.9), stick(A::leftX, 0.0)},
       {{0, 22}, {0, 20}, {1, 22}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Scheduler clock;
    // A new host per case, so a key or stick left held by one case cannot affect the next. It is
    // not told that the UI is prepared, which shows that keys are forwarded regardless.
    DemoHost host{clock, testOptions()};
    for (const auto& input : c.inputs) host.onInput(input);
    // Taken without advancing the clock: keys are input, not answers, and wait for no latency.
    EXPECT_EQ(keysOf(host.takeInbox()), c.expected);
  }
}

// Without the releases the UI would go on treating the keys as held, since the gamepad that would
// have sent them is gone. The fixture's host is not prepared here, so plugging in and out posts no
// status messages and the inbox holds key events only, as `keysOf` demands.
TEST_F(DemoHostTest, UnpluggingAGamepadReleasesTheKeysItHeld) {
  plug(1, "Pad One");
  plug(2, "Pad Two");
  input(button(engine::GamepadButton::a, true, 1));
  input(stick(engine::GamepadAxis::leftY, 0.9, 1));
  input(button(engine::GamepadButton::b, true, 2));
  // Drops the three presses, so that the next check sees the releases alone.
  host.takeInbox();
  unplug(1);
  // Only what gamepad 1 held is released: button a, then the stick's down direction. Button b of
  // gamepad 2 stays pressed.
  EXPECT_EQ(keysOf(host.takeInbox()), (std::vector<std::pair<int, int>>{{1, 96}, {1, 20}}));
  // Plugged in again, it starts with nothing held.
  plug(1, "Pad One");
  // If the old presses had been kept under the id, this second unplugging would release them once
  // more.
  unplug(1);
  EXPECT_TRUE(host.takeInbox().empty());
}

// --- Options ----------------------------------------------------------------------------------

using Variables = std::map<std::string, std::string>;

// Makes a lookup that stands in for the process environment, so the tests neither read nor change
// the real one. The map is captured by value because callers pass temporaries. An absent name
// gives no value, while one set to "" gives an empty string, and the tests below depend on that
// difference being passed on.
host::demo::Environment environment(const Variables& variables) {
  return [variables](const char* name) -> std::optional<std::string> {
    const auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

TEST(DemoHostOptions, LanguageComesFromTheFirstSetLocaleVariable) {
  // LC_ALL is asked before LC_MESSAGES and that before LANG; the first one that is not empty
  // decides alone. With LC_ALL=en_US.UTF-8 and LANG=zh_CN.UTF-8 the result is EN. The language
  // part "zh" gives CHN whatever the region or encoding, the other locales here give EN, and so
  // does having none set.
  const std::vector<std::pair<Variables, std::string>> cases = {
      {{}, "EN"},
      {{{"LANG", "zh_CN.UTF-8"}}, "CHN"},
      {{{"LANG", "zh"}}, "CHN"},
      {{{"LANG", "en_GB.UTF-8"}}, "EN"},
      {{{"LANG", "C"}}, "EN"},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, "EN"},
      {{{"LC_MESSAGES", "zh_TW.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "CHN"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "zh_CN.UTF-8"}}, "CHN"},  // empty means unset
  };
  for (const auto& [variables, language] : cases) {
    EXPECT_EQ(host::demo::languageFromLocale(environment(variables)), language)
        << (variables.empty() ? "(none)" : variables.begin()->first + "=" + variables.begin()->second);
  }
}

TEST(DemoHostOptions, StateFolderIsPerUser) {
  // An absolute XDG_STATE_HOME wins over HOME. A relative one is ignored, as "rel" is in the next
  // check, since its meaning would change with the working directory.
  EXPECT_EQ(host::demo::defaultStateFolder(environment({{"XDG_STATE_HOME", "/s"}, {"HOME", "/home/u"}})), "/s/gamecentre");
  EXPECT_EQ(host::demo::defaultStateFolder(environment({{"XDG_STATE_HOME", "rel"}, {"HOME", "/home/u"}})),
            "/home/u/.local/state/gamecentre");
  // With no usable variable the result is an empty path, not a folder relative to the working
  // directory.
  EXPECT_EQ(host::demo::defaultStateFolder(environment({{"HOME", ""}})), "");

  // Checks that the separate rules come together in one options object; the data folder, for which
  // no variable is given here, keeps its default.
  const auto options = DemoHostOptions::fromEnvironment(environment({{"LANG", "zh_CN"}, {"HOME", "/home/u"}}));
  EXPECT_EQ(options.language, "CHN");
  EXPECT_EQ(options.stateFolder, "/home/u/.local/state/gamecentre");
  EXPECT_EQ(options.dataFolder, "data/demo");
}

}  // namespace
