/*
 * Copies decoded host games field by field into the records the grids read, keeping their order
 * and count.
 */
#include "shell/game_records.h"

namespace shell {

std::vector<grids::GameRecord> toGameRecords(const std::vector<GameEntry>& games) {
  std::vector<grids::GameRecord> records;
  records.reserve(games.size());
  for (const GameEntry& entry : games) {
    grids::GameRecord record;
    record.appId = entry.appId;
    record.name = entry.name;
    record.background = entry.background;
    record.icon = entry.icon;
    record.platform = entry.platform;
    record.ctrlType = entry.ctrlType;
    record.onClick = entry.onClick;
    // The one converted field: a position that is missing or not whole, such as 2.5, becomes an
    // empty optional, and the record is kept.
    record.position = wholeNumber(entry.position);
    record.downloadCount = entry.downloadCount;
    records.push_back(std::move(record));
  }
  return records;
}

std::optional<int> wholeNumber(const std::optional<HostNumber>& number) {
  if (!number) return std::nullopt;
  return number->whole();
}

}  // namespace shell
