#pragma once
// One game of a result list, as the decoder leaves it and the game grids read it. Each list
// reader uses its own subset of the fields.
#include <optional>
#include <string>
#include <vector>

#include "model/host_number.h"

namespace model {

struct GameEntry {
  std::string appId;                            // app_id
  std::string name;                             // struct_name: the caption
  std::optional<std::string> background;        // struct_background, backslashes removed: most lists' poster
  std::optional<std::string> icon;              // struct_icon: the search results' poster
  std::string platform;                         // struct_platform: code for the badge
  std::string ctrlType;                         // struct_ctrltype: code for the control icon
  std::string onClick;                          // struct_onclick: the click action
  std::optional<HostNumber> position;           // struct_position: place in the list, from 1
  std::optional<std::string> downloadCount;     // struct_download_cnt, as sent
  std::string appCount;                         // struct_app_count
  std::optional<int> appState;                  // app_state: game state code, a JSON number
  std::optional<std::string> downloadProgress;  // app_download_progress: "<whole number>%"
  friend bool operator==(const GameEntry&, const GameEntry&) = default;
};

using GameList = std::vector<GameEntry>;

}  // namespace model
