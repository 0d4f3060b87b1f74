#pragma once
// The records of the catalogue screens, as the decoders leave them and the platform list and the
// category screen read them.
#include <optional>
#include <string>

#include "model/layout_cell.h"

namespace model {

// One element of the platform list.
struct PlatformDesc {
  std::optional<CellRect> cell;  // struct_position
  std::string platformId;        // struct_name_id: the platform's code name
  std::string caption;           // struct_name
  std::string games;             // struct_app_count, shown unchanged
  std::string newGames;          // struct_new
  std::string onClick;           // struct_id: the platform id later requests carry
  friend bool operator==(const PlatformDesc&, const PlatformDesc&) = default;
};

// A category of the category screen.
struct CategoryInfo {
  std::string structId;
  std::string name;
  friend bool operator==(const CategoryInfo&, const CategoryInfo&) = default;
};

}  // namespace model
