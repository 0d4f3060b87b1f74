/*
 * Turns the download engine's current state into the JSON texts the UI reads. Both public
 * functions take a list of statuses from the engine, match each with its catalogue entry through
 * one shared template, and differ in the fields they add. Nothing is kept between calls.
 */
#include "host/demo/game_lists.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "host/demo/catalogue.h"
#include "host/demo/download_engine.h"

namespace host::demo {

namespace {

using Json = nlohmann::ordered_json;

// The replace handler turns invalid UTF-8 into U+FFFD; the default one would throw.
std::string dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The entries of `games` that the catalogue has, numbered in their order; `extend` adds the
// fields of a list of its own.
template <typename Extend>
Json entries(const std::vector<GameStatus>& games, const Catalogue& catalogue, Extend extend) {
  Json list = Json::array();
  for (const GameStatus& status : games) {
    const CatalogueGame* game = catalogue.find(status.appId);
    if (!game) {
      engine::log::debug("demo lists: a game the catalogue lacks left out: ", status.appId);
      continue;
    }
    Json entry = listEntry(*game);
    // Counts the entries kept, not the games read: when the second of three is left out, the
    // others get "1" and "2", without a gap.
    entry["struct_position"] = std::to_string(list.size() + 1);
    extend(entry, status);
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace

std::string installedGamesData(const DownloadEngine& downloads, const Catalogue& catalogue) {
  const Json list = entries(downloads.installedGames(), catalogue, [](Json&, const GameStatus&) {});
  const PendingCounts counts = downloads.pendingCounts();
  // The list is dumped first and then stored as a string, so the UI has to parse it a second time.
  return dumped({{"state", "ok"},
                 {"installed_game", dumped(list)},
                 {"to_be_update_count", counts.toUpdate},
                 {"to_be_installed_count", counts.toInstall},
                 {"paused_count", counts.paused},
                 {"downloading_count", counts.downloading}});
}

std::string managedGamesData(const DownloadEngine& downloads, const Catalogue& catalogue) {
  return dumped(entries(downloads.managedGames(), catalogue, [](Json& entry, const GameStatus& status) {
    entry["app_state"] = status.state;
    // Unpacking progress wins over download progress when a status carries both.
    const std::optional<int> percent = status.unzipPercent ? status.unzipPercent : status.downloadPercent;
    if (percent) entry["app_download_progress"] = std::to_string(*percent) + "%";
  }));
}

}  // namespace host::demo
