/*
 * Converts one host entry with shell::toGameRecords and checks that the text fields read by the
 * grids arrive unchanged. The entry is reused with several positions, and its other fields must
 * come through the same each time.
 */
#include "shell/game_records.h"

#include <gtest/gtest.h>

namespace {

using shell::GameEntry;
using shell::HostNumber;

TEST(GameRecords, CarryWhatTheGridsReadAndWholePlacesOnly) {
  GameEntry entry;
  entry.appId = "611";
  entry.name = "Comet";
  entry.background = "http://img/b.png";
  entry.icon = "http://img/i.png";
  entry.platform = "MD";
  entry.ctrlType = "a,s";
  entry.onClick = "game_detail";
  entry.downloadCount = "1200";
  entry.appCount = "7";  // read by other screens, not the grids

  struct Case {
    std::optional<HostNumber> sent;
    std::optional<int> position;
  };
  // A whole number becomes the position whichever way its flag is set. 2.5 is neither rounded nor
  // cut to 2: it gives no position, just like an entry that has none.
  const Case cases[] = {{HostNumber{3, true}, 3}, {HostNumber{4, false}, 4}, {HostNumber{2.5, false}, std::nullopt}, {std::nullopt, std::nullopt}};
  for (const Case& c : cases) {
    entry.position = c.sent;
    const auto records = shell::toGameRecords({entry});
    ASSERT_EQ(records.size(), 1u);
    const grids::GameRecord& record = records[0];
    EXPECT_EQ(record.position, c.position);
    EXPECT_EQ(record.appId, "611");
    EXPECT_EQ(record.name, "Comet");
    EXPECT_EQ(record.background, "http://img/b.png");
    EXPECT_EQ(record.icon, "http://img/i.png");
    EXPECT_EQ(record.platform, "MD");
    EXPECT_EQ(record.ctrlType, "a,s");
    EXPECT_EQ(record.onClick, "game_detail");
    EXPECT_EQ(record.downloadCount, "1200");
  }
}

}  // namespace
