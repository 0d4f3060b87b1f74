/*
 * Copies each decoded cell field by field into a page record, keeping the list's order and length
 * so that record i still describes cell i.
 */
#include "shell/layout_cells.h"

namespace shell {

std::vector<pages::CellRecord> toCellRecords(const std::vector<CellDesc>& cells) {
  std::vector<pages::CellRecord> records;
  records.reserve(cells.size());
  for (const CellDesc& desc : cells) {
    pages::CellRecord record;
    // Without this test, a cell whose position was rejected would be read through an empty
    // optional.
    if (desc.cell) record.cell = pages::CellRect{desc.cell->left, desc.cell->top, desc.cell->right, desc.cell->bottom};
    record.caption = desc.caption;
    record.ctrlType = desc.ctrlType;
    record.platform = desc.platform;
    record.onClick = desc.onClick;
    record.appId = desc.appId;
    record.structId = desc.structId;
    record.icon_1 = desc.icon1;
    record.icon_3 = desc.icon3;
    record.gameCount = desc.gameCount;
    record.newCount = desc.newCount;
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace shell
