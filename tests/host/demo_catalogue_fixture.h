#pragma once
// A small demo catalogue written to a scratch folder: enough games for three top-list pages, each
// with its detail record, one record per layout (English and Chinese), a topic, a user, a tiny
// poster as PNG and JPEG and a "video" (bytes that only have to be served).
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>

#include "support/scratch_folder.h"
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/sdl/images.h"
#include "engine/sdl/sdl_image_transcoder.h"

namespace host_testing {

using testing_support::ScratchFolder;

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The games of the fixture, good ones only, and the poster they all use.
inline constexpr int kFixtureGames = 70;
inline constexpr int kPosterWidth = 6, kPosterHeight = 4;

// App id of the fixture game that is place `rank` (from 1) of the top list: 100, 99, 102, 103,
// ... with downloads falling. Places 2 and 3 share their count, so their ids order them, as
// numbers: 99 before 102.
inline std::string fixtureIdAt(int rank) { return rank == 2 ? "99" : std::to_string(99 + rank); }

// The platform of the fixture game at place `rank`: every tenth is an "MD" game, the others "FC".
inline std::string fixturePlatformAt(int rank) { return rank % 10 == 0 ? "MD" : "FC"; }

// The declared size of every fixture game: a package of package::kMinBytes.
inline constexpr std::uint64_t kFixtureGameBytes = 1'000'000;

// The app id of the fixture game that starts paused at 50 %, and of the one that starts installed
// with an update; the game at place 1 has the only preview video, place 2 one that is missing.
inline const std::string kPausedGame = "105";
inline const std::string kUpdatableGame = "106";

// One game record of games.json, with its detail record and what a reader should skip.
inline std::string fixtureGame(const std::string& id, std::uint64_t downloads, const std::string& platform = "FC") {
  const std::string count = std::to_string(downloads);
  const std::string state = id == kPausedGame ? R"(4,"app_download_progress":"50%")" : id == kUpdatableGame ? "8" : "0";
  const std::string video = id == fixtureIdAt(1) ? "demo://videos/clip.mp4" : id == fixtureIdAt(2) ? "demo://videos/gone.mp4" : "";
  return R"({"app_id":")" + id + R"(","entry":{"app_id":")" + id + R"(","struct_name":"Game )" + id +
         R"(","struct_background":"demo://posters/tiny.png","struct_icon":"demo://posters/tiny.png",)"
         R"("struct_platform":")" + platform + R"(","struct_ctrltype":"a","struct_onclick":"game_detail","struct_download_cnt":")" +
         count + R"(","struct_app_count":")" + count + R"(","chs":{"struct_name":"游戏)" + id +
         R"("}},"detail":{"app_id":")" + id + R"(","app_name":"Game )" + id +
         R"(","app_type":"Racing","app_size":"977 KB","app_download":")" + count +
         R"(","app_lastmodify":"2024-05-06 07:08:09","app_language":"English","app_version":"1.2.3",)"
         R"("app_description":"Long text.","app_state":)" + state + R"(,"app_ctrltype":"a","app_platform":")" + platform +
         R"(","app_icon":"demo://posters/tiny.png","app_video_icon":")" + (video.empty() ? "" : "demo://posters/tiny_jpeg.jpg") +
         R"(","app_video_url":")" + video +
         R"(","chs":{"app_name":"游戏)" + id + R"(","app_type":"竞速","app_language":"英文","app_description":"长文本。"}},)"
         R"("category_ids":[")" + (platform == "MD" ? "104" : "101") + R"(","112"],"is_new":false,"players":1,"size_bytes":)" +
         std::to_string(kFixtureGameBytes) + R"(,"search_keys":["game"]})";
}

// The categories and platforms of games.json. The FC games are in 101 and 112, the MD games in
// 104 and 112; no game is in 105, and the platform "GB" has no games. A category without an id
// and a platform without a code are skipped by the reader.
inline constexpr const char* kFixtureCategories =
    R"([{"struct_id":"113","struct_name":"downloadorder"},{"struct_id":"101","struct_name":"Action","chs":{"struct_name":"动作"}},)"
    R"({"struct_id":"104","struct_name":"Racing","chs":{"struct_name":"竞速"}},{"struct_id":"105","struct_name":"Sports"},)"
    R"({"struct_id":"112","struct_name":"Casual","chs":{"struct_name":"休闲"}},{"struct_name":"No id"}])";
inline constexpr const char* kFixturePlatforms =
    R"([{"struct_id":"301","struct_name_id":"FC","struct_name":"FC","chs":{"struct_name":"红白机"}},)"
    R"({"struct_id":"302","struct_name_id":"MD","struct_name":"MD"},{"struct_id":"303","struct_name_id":"GB","struct_name":"GB"},)"
    R"({"struct_id":"304","struct_name":"No code"}])";

// games.json: the games in reverse order (the reader sorts them), with records it must skip.
inline std::string fixtureGamesJson(int games = kFixtureGames) {
  std::string list;
  for (int rank = games; rank >= 1; --rank) {
    const std::uint64_t downloads = rank == 3 ? 1'000'000 - 2 * 1000 : 1'000'000 - rank * 1000;
    list += fixtureGame(fixtureIdAt(rank), downloads, fixturePlatformAt(rank)) + ",";
  }
  list += fixtureGame(fixtureIdAt(1), 5) + ",";  // a repeated id
  list += fixtureGame("12'3", 5) + ",";          // an id the UI could not send back
  list += R"({"app_id":"7"},)";                  // no list entry
  list += R"("not a game")";
  return R"({"format":"gamecentre-demo-catalogue/1","page_size":32,"categories":)" + std::string(kFixtureCategories) +
         R"(,"platforms":)" + kFixturePlatforms + R"(,"games":[)" + list + "]}";
}

// A layout list of one record, captioned `caption`.
inline std::string fixtureLayout(const std::string& caption) {
  return R"([{"struct_position":"1,1,4,4","struct_display":"demo://posters/tiny.png","struct_name":")" + caption +
         R"(","app_id":"100","struct_id":"100","struct_onclick":"game_detail"}])";
}

// Writes the fixture catalogue into `folder`. remote has no Chinese variant (the English one
// stands in) and platforms has no file at all.
inline void writeDemoCatalogue(const std::filesystem::path& folder) {
  writeFile(folder / "games.json", fixtureGamesJson());
  for (const char* name : {"hot", "remote", "gamepad", "search_recommend"}) {
    writeFile(folder / "layouts" / (std::string(name) + ".json"), fixtureLayout(std::string(name) + " en"));
    if (std::string(name) != "remote") {
      writeFile(folder / "layouts" / (std::string(name) + "_chs.json"), fixtureLayout(std::string(name) + " chs"));
    }
  }
  writeFile(folder / "layouts" / "search_topics.json",
            R"([{"struct_name":"Couch Games","struct_position":"1,1,2,1","struct_id":"501","struct_onclick":"search"}])");
  writeFile(folder / "topics.json",
            R"({"topics":[{"struct_id":"501","struct_name":"Couch Games","struct_desc":"For two.",)"
            R"("chs":{"struct_name":"沙发游戏"},"app_ids":["109","100"],"art":"demo://posters/tiny.png"}]})");
  writeFile(folder / "user.json", R"({"user_state":"logged_in","user_name":"Fixture Otter","user_icon":"icon3"})");
  // A poster in colour bands, so that a scaled copy is a real picture.
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < kPosterHeight; ++y) {
    for (int x = 0; x < kPosterWidth; ++x) {
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(60 * y), 200, 255});
    }
  }
  std::filesystem::create_directories(folder / "posters");
  engine::sdl::writePng(folder / "posters" / "tiny.png", kPosterWidth, kPosterHeight, rgba);
  writeFile(folder / "videos" / "clip.mp4", std::string(3000, 'v') + "end of the clip");
  // The same picture as a JPEG, like the catalogue's own posters.
  engine::sdl::SdlImageTranscoder().scaleToHeight(folder / "posters" / "tiny.png", folder / "posters" / "tiny_jpeg.jpg",
                                                  kPosterHeight);
}

// A scratch folder holding the fixture catalogue.
class FixtureCatalogue : public ScratchFolder {
 public:
  FixtureCatalogue() { writeDemoCatalogue(path()); }
};

// The width and height of a stored PNG or JPEG, read from its header; {0, 0} when unreadable.
inline std::pair<int, int> imageSize(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::sdl::ImageHeader header;
  if (engine::sdl::inspectImage(bytes, engine::sdl::ImageLimits{}, header) != engine::sdl::ImageStatus::ok) return {0, 0};
  return {header.width, header.height};
}

}  // namespace host_testing
