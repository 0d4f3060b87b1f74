#pragma once
// Turns the decoded cells of a server-designed page into the records the layout grid pages read,
// so that the pages know nothing of the host protocol.
#include <vector>

#include "pages/cell_layout.h"
#include "shell/protocol/records.h"

namespace shell {

// One page record per cell, in list order; a cell whose position did not decode keeps no rectangle.
std::vector<pages::CellRecord> toCellRecords(const std::vector<CellDesc>& cells);

}  // namespace shell
