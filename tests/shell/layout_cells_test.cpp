/*
 * Converts two cell descriptions, one filled in and one without a position, and checks that the
 * page records keep their order and field values.
 */
#include "shell/layout_cells.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutCellsTest, EveryCellBecomesAPageRecordInOrder) {
  shell::CellDesc game;
  game.cell = shell::CellRect{1, 2, 3, 4};
  game.icon1 = "tall.jpg";
  game.icon2 = "small.jpg";
  game.icon3 = "wide.jpg";
  game.caption = "Racer";
  game.platform = "FC";
  game.ctrlType = "a,s";
  game.newCount = "5";
  game.gameCount = "120";
  game.appId = "611";
  game.structId = "42";
  game.onClick = "remote_more";
  shell::CellDesc undecoded;  // its position did not decode
  undecoded.caption = "lost";

  const auto records = shell::toCellRecords({game, undecoded});
  ASSERT_EQ(records.size(), 2u);
  // Compared as a whole record below, so a value copied into the wrong field fails too; small.jpg
  // is expected in none of the fields set here.
  pages::CellRecord expected;
  expected.cell = pages::CellRect{1, 2, 3, 4};
  expected.caption = "Racer";
  expected.ctrlType = "a,s";
  expected.platform = "FC";
  expected.onClick = "remote_more";
  expected.appId = "611";
  expected.structId = "42";
  expected.icon_1 = "tall.jpg";
  expected.icon_3 = "wide.jpg";
  expected.gameCount = "120";
  expected.newCount = "5";
  EXPECT_EQ(records[0], expected);
  // The record is kept without a cell, not skipped.
  EXPECT_FALSE(records[1].cell.has_value());
  EXPECT_EQ(records[1].caption, "lost");
  EXPECT_TRUE(shell::toCellRecords({}).empty());
}

}  // namespace
