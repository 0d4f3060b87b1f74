#pragma once
// One game of a result list, with the fields the paged grids read. The shell makes these from
// the host's payloads (shell/game_records.h), so the grids know nothing of the host protocol.
#include <optional>
#include <string>

namespace grids {

struct GameRecord {
  std::string appId;
  std::string name;                          // the caption
  std::optional<std::string> background;     // poster address of most lists, backslashes removed
  std::optional<std::string> icon;           // poster address of the search results
  std::string platform;                      // platform code for the badge
  std::string ctrlType;                      // control-type code for the icon
  std::string onClick;                       // the click action
  std::optional<int> position;               // the game's place in the list, from 1, when a whole number
  std::optional<std::string> downloadCount;  // number of downloads, as sent
  friend bool operator==(const GameRecord&, const GameRecord&) = default;
};

}  // namespace grids
