// Fuzz target for the demo host's handling of the UI's requests (host/demo/demo_host.h): each
// line of the input is one outbound message text as the UI would send it, handed to the host
// with the clock run on after each. It must never crash or throw, and every message the host
// sends back that the UI reads must decode with the UI's decoders.
//
// The host runs over a tiny catalogue written once into a scratch folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/log.h"
#include "engine/safe_file.h"
#include "engine/scheduler.h"
#include "fuzz_support.h"
#include "host/demo/demo_host.h"
#include "protocol/decoders.h"
#include "protocol/jl_communication.h"

namespace {

namespace fs = std::filesystem;
using C = protocol::JLCommunication;

const fs::path& scratch() {
  static const fs::path folder = fs::temp_directory_path() / ("gc_fuzz_host_" + std::to_string(::getpid()));
  return folder;
}

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string game(const std::string& id, int downloads, const std::string& state, const std::string& platform) {
  const std::string count = std::to_string(downloads);
  return R"({"app_id":")" + id + R"(","entry":{"app_id":")" + id + R"(","struct_name":"Game )" + id +
         R"(","struct_background":"demo://posters/none.png","struct_icon":"demo://posters/none.png",)"
         R"("struct_platform":")" + platform + R"(","struct_ctrltype":"a","struct_onclick":"game_detail",)"
         R"("struct_download_cnt":")" + count + R"(","struct_app_count":")" + count + R"("},)"
         R"("detail":{"app_id":")" + id + R"(","app_name":"Game )" + id + R"(","app_type":"Racing","app_size":"977 KB",)"
         R"("app_download":")" + count + R"(","app_lastmodify":"2024-05-06 07:08:09","app_language":"English",)"
         R"("app_version":"1.2.3","app_description":"Text.","app_state":)" + state +
         R"(,"app_ctrltype":"a","app_platform":")" + platform + R"(","app_icon":"demo://posters/none.png",)"
         R"("app_video_icon":"","app_video_url":""},"category_ids":["101"],"is_new":false,"players":1,)"
         R"("size_bytes":1000000,"search_keys":["game"]})";
}

// A catalogue of a few games: one to download, one paused, one installed with an update.
void writeCatalogue(const fs::path& folder) {
  writeFile(folder / "games.json",
            R"({"format":"gamecentre-demo-catalogue/1","page_size":2,)"
            R"("categories":[{"struct_id":"101","struct_name":"Action"},{"struct_id":"112","struct_name":"Casual"}],)"
            R"("platforms":[{"struct_id":"301","struct_name_id":"FC","struct_name":"FC"}],"games":[)" +
                game("1", 900, "0", "FC") + "," + game("2", 800, R"(4,"app_download_progress":"50%")", "FC") + "," +
                game("3", 700, "8", "FC") + "," + game("4", 600, "0", "MD") + "]}");
  const std::string layout =
      R"([{"struct_position":"1,1,4,4","struct_display":"demo://posters/none.png","struct_name":"Hot",)"
      R"("app_id":"1","struct_id":"1","struct_onclick":"game_detail"}])";
  for (const char* name : {"hot", "remote", "gamepad", "search_recommend"}) {
    writeFile(folder / "layouts" / (std::string(name) + ".json"), layout);
  }
  writeFile(folder / "layouts" / "search_topics.json",
            R"([{"struct_name":"Couch","struct_position":"1,1,2,1","struct_id":"501","struct_onclick":"search"}])");
  writeFile(folder / "topics.json",
            R"({"topics":[{"struct_id":"501","struct_name":"Couch","struct_desc":"For two.","app_ids":["2","1"]}]})");
  writeFile(folder / "user.json", R"({"user_state":"logged_in","user_name":"Fuzz","user_icon":"icon3"})");
}

using Check = std::function<bool(std::string_view data)>;

template <auto decode>
Check decodes() {
  return [](std::string_view data) { return decode(data).has_value(); };
}

// What the UI reads, by (action, key), as its handlers read it.
const std::map<std::pair<std::string, std::string>, Check, std::less<>>& checks() {
  using namespace protocol;
  const auto k = [](std::string_view action, std::string_view key) { return std::pair{std::string(action), std::string(key)}; };
  static const std::map<std::pair<std::string, std::string>, Check, std::less<>> table = {
      {k(C::J_ACTION_APP_STATUS, C::J_STATUS_PRODUCT_LANGUAGE), decodes<decodeLanguage>()},
      {k(C::J_ACTION_APP_STATUS, C::J_STATUS_LOGIN_PROGRESS), decodes<decodeLoginProgress>()},
      {k(C::J_ACTION_APP_STATUS, C::J_STATUS_DEVICE_COUNT), decodes<decodeGamepadList>()},
      {k(C::J_ACTION_APP_STATUS, C::J_STATUS_ROOT_ACCESS), decodes<decodeRootAccess>()},
      {k(C::J_ACTION_APP_STATUS, C::J_ACTION_GAMEPAD_INFO), decodes<decodeGamepadMessage>()},
      {k(C::J_ACTION_APP_STATUS, C::J_ACTION_GAMEPAD_SCANNED), decodes<decodeGamepadList>()},
      {k(C::J_STATUS_USER_CENTER, C::J_STATUS_USER_INFO), decodes<decodeUserInfo>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT), decodes<decodeLayout>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_REMOTE), decodes<decodeLayout>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_GAMEPAD), decodes<decodeLayout>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA), decodes<decodeImageReply>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_ALL_PEOPLE), decodes<decodeGameList>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_ACTION_ALL_THE_PEOPLE_DATA), decodes<decodeTopListPage>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA), decodes<decodeDetail>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_GUESS), decodes<decodeGuess>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_GAMEPAD_MORE), decodes<decodePlatforms>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_REMOTE_MORE), decodes<decodeCategoryPage>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_PLATFORMCATEGORY), decodes<decodeCategoryPage>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_TOPIC), decodes<decodeTopicResult>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_ALBUM_RESULT), decodes<decodeTopicResult>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_SEARCH), decodes<decodeTopics>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_RECOMMEND), decodes<decodeLayout>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_RESULT), decodes<decodeSearchResult>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_MYGAMES), decodes<decodeMyGames>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_GAME_MANAGEMENT), decodes<decodeGameList>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_ACTION_MANAGEMENT_STATE), decodes<decodeDeviceStatus>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DOWNLOAD_STORAGE), decodes<decodeStorages>()},
      {k(C::J_ACTION_PAGE_DATA, C::J_ACTION_LOADING), decodes<decodeLoading>()},
      {k(C::GAME_DOWNLOAD_STATUS_ACTION, ""), decodes<decodeDownloadStatus>()},
  };
  return table;
}

void check(const protocol::HostMessage& message) {
  const auto& table = checks();
  // Status records are read whatever their key.
  const bool record = message.action == C::GAME_DOWNLOAD_STATUS_ACTION;
  const auto it = table.find(std::pair{message.action, record ? std::string() : message.key});
  if (it == table.end()) return;
  if (!it->second(message.data)) {
    fuzzing::require(false, ("a host message the UI reads decodes: " + message.action + " " + message.key).c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setLevel(engine::log::Level::off);
  // Files of a scratch folder need not reach the disk: without the syncs a run is many times faster.
  static engine::safe_file::ScopedCalls noSync({&::write, [](int) { return 0; }, engine::safe_file::systemCalls().nameNumber});
  std::error_code error;
  fs::remove_all(scratch(), error);
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(scratch(), ignored);
  });
  writeCatalogue(scratch() / "catalogue");
  return 0;
}

// One box for the whole run: building it (the catalogue read, its web server started) takes
// far longer than a message, so inputs follow one another as the UI's sessions on one box do.
struct Box {
  engine::Scheduler clock;
  host::demo::DemoHost host;
  static host::demo::DemoHostOptions options() {
    host::demo::DemoHostOptions o;
    o.dataFolder = scratch() / "catalogue";
    o.stateFolder = scratch() / "state";
    o.documentsFolder = scratch() / "documents";
    o.synchronousDownloads = true;
    o.downloadRate = 1u << 30;  // a download ends within a tick or two
    return o;
  }
  Box() : host(clock, options()) { host.start(); }
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static Box* box = new Box;  // kept to the end of the run
  try {
    for (const std::string_view line : fuzzing::lines({reinterpret_cast<const char*>(bytes), size})) {
      box->host.send(std::string(line));
      box->clock.advance(2000);
      for (const protocol::HostMessage& message : box->host.takeInbox()) check(message);
    }
    box->clock.advance(10'000);
    for (const protocol::HostMessage& message : box->host.takeInbox()) check(message);
  } catch (...) {
    fuzzing::require(false, "the demo host never throws on a message");
  }
  return 0;
}
