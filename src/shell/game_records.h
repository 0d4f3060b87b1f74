#pragma once
// Turns the decoded games of the host's result lists into the records the paged grids read, so
// that the grids know nothing of the host protocol.
#include <optional>
#include <vector>

#include "grids/game_record.h"
#include "shell/protocol/records.h"

namespace shell {

// One grid record per game, in list order.
std::vector<grids::GameRecord> toGameRecords(const std::vector<GameEntry>& games);

// A place or page number sent as a number or a numeric text, when it is a whole number.
std::optional<int> wholeNumber(const std::optional<HostNumber>& number);

}  // namespace shell
