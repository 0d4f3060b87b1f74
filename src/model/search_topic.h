#pragma once
// One search topic of the search page, as the decoder leaves it and the topic list reads it.
#include <optional>
#include <string>

#include "model/layout_cell.h"

namespace model {

struct TopicDesc {
  std::string caption;           // struct_name
  std::optional<CellRect> cell;  // struct_position
  std::string structId;          // struct_id
  std::string onClick;           // struct_onclick ("search" for a search topic)
  friend bool operator==(const TopicDesc&, const TopicDesc&) = default;
};

}  // namespace model
