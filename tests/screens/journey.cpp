// The journey over every screen, as a viewer walks it with the remote from the main screen, and
// the few places where the screens break the rules of the check on purpose.
#include <string>
#include <utility>
#include <vector>

#include "engine/display.h"
#include "engine/stage.h"
#include "engine/video_view.h"
#include "screens/tour.h"
#include "protocol/jl_communication.h"

namespace screens {

namespace {

using C = protocol::JLCommunication;

// The first game of the recommended page, whose detail the journey opens (it has a preview).
constexpr const char* kFirstGame = "38782";
// The first game of the game manager's list (the demo box has it installed).
constexpr const char* kFirstManagedGame = "94849";

// A download status record of the game, as the host sends it.
std::string status(const std::string& appId, int state, const std::string& extra = "") {
  return R"({"app_id":")" + appId + R"(","state_code":)" + std::to_string(state) + extra + "}";
}

void sendStatus(Tour& tour, const std::string& appId, int state, const std::string& extra = "") {
  tour.fromHost(C::GAME_DOWNLOAD_STATUS_ACTION, "game_status", status(appId, state, extra));
}

// Whether a video view on the stage shows a picture.
bool videoShows(const engine::DisplayObject& object) {
  if (object.kind() == engine::ObjectKind::video) {
    return object.isVisibleInTree() && static_cast<const engine::VideoView&>(object).frame() != nullptr;
  }
  if (object.kind() != engine::ObjectKind::group && object.kind() != engine::ObjectKind::container) return false;
  for (const auto& child : static_cast<const engine::Group&>(object).children()) {
    if (videoShows(*child)) return true;
  }
  return false;
}

// Back until the main screen alone has the focus, then up to its tab strip.
void home(Tour& tour) {
  for (int i = 0; i < 8; ++i) {
    if (tour.isFocused("pageSelector") && !tour.isFocused("deviceManager")) return;
    // A page's grid gives the focus up above its top row; the search page's keyboard on back.
    const bool onPage = tour.isFocused("pageFlipper");
    tour.press(onPage ? "up" : "back");
    if (onPage && tour.isFocused("pageFlipper")) tour.press("back");
  }
}

// From the tab strip on the recommended page: the tab `steps` to the right (negative: left).
void toTab(Tour& tour, int steps) {
  tour.pressTimes(steps < 0 ? "left" : "right", steps < 0 ? -steps : steps, 1200);
}

void mainPages(Tour& tour) {
  tour.screen("main");
  tour.press("down");
  tour.screen("main-tile");
  tour.pressTimes("right", 5);
  tour.screen("main-summary-tile");
  tour.pressTimes("left", 2);
  tour.press("down");
  tour.screen("main-lower-row");
  home(tour);
  const char* pages[] = {"tv-remote", "gamepad"};
  for (const char* page : pages) {
    toTab(tour, 1);
    tour.screen(std::string(page));
    tour.press("down");
    tour.screen(std::string(page) + "-tile");
    home(tour);
  }
  toTab(tour, 1);
  tour.screen("top-list");
  tour.press("down");
  tour.screen("top-list-tile");
  tour.pressTimes("down", 2, 900);
  tour.screen("top-list-scrolled");
  home(tour);
  toTab(tour, -3);
}

void detail(Tour& tour) {
  tour.press("down");
  tour.press("enter", 20);  // before the host's record arrives
  tour.screen("detail-loading");
  tour.advance(1500);
  tour.screen("detail");
  // Every state a game can be in, as the host reports it.
  for (int state = 0; state <= 9; ++state) {
    std::string extra;
    if (state == 3 || state == 4) extra = R"(,"download_progress":"42%","download_speed":"1.2 MB/s")";
    if (state == 5) extra = R"(,"dzip_progress":"63%")";
    sendStatus(tour, kFirstGame, state, extra);
    tour.screen("detail-state-" + std::to_string(state));
  }
  sendStatus(tour, kFirstGame, 0);
  tour.waitFor([&] { return videoShows(tour.stage().root()); }, 8000);
  tour.screen("detail-video");
  tour.press("right");
  tour.screen("detail-video-focused");
  tour.press("right");
  tour.screen("detail-related");
  tour.press("down");
  tour.screen("detail-related-down");
  // A full disk, for a download and for an unpacking.
  const char* errors[][2] = {{"10", "download"}, {"11", "unzip"}};
  for (const auto& [code, name] : errors) {
    tour.fromHost(C::GAME_DOWNLOAD_STATUS_ACTION, "game_status",
                  R"({"app_id":")" + std::string(kFirstGame) + R"(","error_state":)" + code + R"(,"need_Space":"1,234.5 MB"})", 700);
    tour.screen(std::string("no-space-") + name);
    tour.press("enter");
  }
  home(tour);
}

void myGames(Tour& tour) {
  toTab(tour, -1);
  tour.screen("my-games");
  tour.press("down");
  tour.screen("my-games-tile");
  tour.pressTimes("right", 3);
  tour.screen("my-games-manager-button");
  tour.press("enter", 1500);
  tour.screen("game-manager");
  tour.press("down");
  tour.screen("game-manager-row-2");
  tour.press("down");
  tour.screen("game-manager-row-3");
  tour.pressTimes("up", 2);
  // The options of every state, for the first game of the list.
  for (int state = 0; state <= 9; ++state) {
    sendStatus(tour, kFirstManagedGame, state);
    tour.press("enter", 900);
    tour.screen("game-options-state-" + std::to_string(state));
    if (tour.isFocused("gameOptions")) tour.press("back");
  }
  home(tour);
  toTab(tour, 1);
}

void search(Tour& tour) {
  toTab(tour, -2);
  tour.screen("search");
  tour.press("down");
  tour.press("enter", 100);
  tour.screen("search-keyboard");
  tour.press("right", 100);
  tour.press("enter", 1500);  // "B"
  tour.screen("search-results");
  const char* answers[][2] = {{"NO_RESULT", "search-no-result"}, {"NETWORK_FAILURE", "search-failure"}};
  for (const auto& [answer, name] : answers) {
    tour.fromHost(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_RESULT,
                  R"({"keyword":"B","page_count":1,"result":")" + std::string(answer) + R"("})", 700);
    tour.screen(name);
  }
  home(tour);
  toTab(tour, 2);
}

void catalogue(Tour& tour) {
  // The summary tile of the TV remote games opens their categories.
  tour.press("down");
  tour.pressTimes("right", 5);
  tour.press("enter", 1500);
  tour.screen("category");
  tour.press("right");
  tour.screen("category-tile");
  tour.pressTimes("down", 2);
  tour.screen("category-row-3");
  home(tour);
  // The gamepad games' summary tile opens the platforms, and a platform its categories.
  tour.press("down");
  tour.pressTimes("right", 5);
  tour.press("down");
  tour.press("enter", 1500);
  tour.screen("platforms");
  tour.press("down");
  tour.screen("platforms-down");
  tour.press("down");
  tour.screen("platforms-row-3");
  tour.press("enter", 1500);
  tour.screen("platform-category");
  home(tour);
  // A topic tile on the lower row.
  tour.press("down");
  tour.press("right");
  tour.press("down");
  tour.press("right");
  tour.press("enter", 1500);
  tour.screen("topic");
  tour.press("down");
  tour.screen("topic-tile");
  home(tour);
}

void deviceManager(Tour& tour) {
  tour.press("button_y", 900);
  tour.screen("device-manager");
  home(tour);
  // Each tile that opens a dialog, by its way from the first tile.
  const std::pair<const char*, std::vector<const char*>> dialogs[] = {
      {"device-gamepad-search", {}},
      {"device-assistant-guide", {"right"}},
      {"device-takeover-guide", {"right", "right", "right"}},
      {"device-advanced-settings", {"right", "right", "down"}},
      {"device-storage", {"right", "right", "right", "down"}},
      {"device-about", {"right", "right", "right", "down", "right"}},
  };
  for (const auto& [name, keys] : dialogs) {
    tour.press("button_y", 900);
    for (const char* key : keys) tour.press(key);
    tour.screen(std::string(name) + "-tile");
    tour.press("enter", 900);
    tour.screen(name);
    home(tour);
  }
}

// A detail the host cannot find shows its error.
void detailError(Tour& tour) {
  tour.fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT,
                R"([{"struct_position":"1,1,4,4","struct_name":"Lost Game","struct_onclick":"game_detail","app_id":"999999"}])", 700);
  tour.press("down");
  tour.press("enter", 1000);
  tour.screen("detail-error");
}

}  // namespace

void walk(Tour& tour) {
  mainPages(tour);
  detail(tour);
  myGames(tour);
  search(tour);
  catalogue(tour);
  deviceManager(tour);
  detailError(tour);
}

const std::vector<engine::LayoutAllowance>& allowances() {
  static const std::vector<engine::LayoutAllowance> list = {};
  return list;
}

}  // namespace screens
