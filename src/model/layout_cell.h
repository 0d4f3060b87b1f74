#pragma once
// One cell of a server-designed page: the host's LayoutStruct as the decoder leaves it, and what
// the layout grid pages build their tiles from.
#include <optional>
#include <string>

namespace model {

// A rectangle of grid cells: columns and rows counted from 1, both ends included.
struct CellRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

// All texts are as the host sent them.
struct CellDesc {
  std::optional<CellRect> cell;  // struct_position; empty when it is not four whole numbers
  std::string icon_1;            // struct_display: large (tall) image address
  std::string icon_2;            // struct_icon: small image address
  std::string icon_3;            // struct_background: wide image address
  std::string caption;           // struct_name
  std::string platform;          // struct_platform: code for the tile's badge
  std::string ctrlType;          // struct_ctrltype: "a", "s", "as", "sa", "a,s", "s,a" or ""
  std::string isNew;             // struct_new (same text as newCount)
  std::string newCount;          // struct_new: summary tiles' new games (not a number counts as 0)
  std::string downloads;         // struct_app_count
  std::string gameCount;         // struct_count: summary tiles' number of games behind the tile
  std::string appId;             // app_id ("0" when the cell is not a game)
  std::string structId;          // struct_id
  std::string onClick;           // struct_onclick: "game_detail", "topic", "remote_more", "gamepad_more", ...
  friend bool operator==(const CellDesc&, const CellDesc&) = default;
};

}  // namespace model
