#pragma once
// The box's own lists of games, as the demo host answers the UI's requests for them: the
// installed games of the my games page with the counts of its manager button, and the games of
// the game manager with their states. Both come from the download engine's state at the moment
// of the request, each game with its catalogue entry.
#include <string>

namespace host::demo {

class Catalogue;
class DownloadEngine;

// The my games payload: {"state":"ok","installed_game":"<JSON text of the entries>",
// "to_be_update_count":N,"to_be_installed_count":N,"paused_count":N,"downloading_count":N},
// every entry a game's list entry with its place in "struct_position" ("1", "2", ...).
std::string installedGamesData(const DownloadEngine& downloads, const Catalogue& catalogue);

// The game management payload: the list of the managed games' entries, each with
// "struct_position", "app_state" (a number) and, while part of it is downloaded or unpacked,
// "app_download_progress" ("45%").
std::string managedGamesData(const DownloadEngine& downloads, const Catalogue& catalogue);

}  // namespace host::demo
