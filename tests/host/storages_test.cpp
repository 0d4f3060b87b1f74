#include "host/demo/storages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "protocol/decoders.h"
#include "support/scratch_folder.h"

using host::demo::StorageSpace;
using host::demo::Storages;

namespace {

constexpr std::uint64_t GiB = 1ull << 30;

// A disk of a fixed size, whatever the machine has.
Storages::Measure disk(std::optional<StorageSpace> space) {
  // The space is captured by value because the function outlives this call; nullopt stands for a
  // disk that cannot be measured.
  return [space](const std::filesystem::path&) { return space; };
}

std::vector<protocol::StorageInfo> listOf(const Storages& storages) {
  const auto list = protocol::decodeStorages(storages.listJson());
  EXPECT_TRUE(list.has_value()) << storages.listJson();
  return list.value_or(std::vector<protocol::StorageInfo>{});
}

TEST(Storages, LocalAndTheCardWithTheChosenOneMarked) {
  testing_support::ScratchFolder state;
  Storages storages(state.path(), "EN", disk(StorageSpace{50 * GiB, 100 * GiB}));
  auto list = listOf(storages);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], (protocol::StorageInfo{"local", "Local", "1", "50.0 GB free of 100.0 GB"}));
  EXPECT_EQ(list[1], (protocol::StorageInfo{"card", "SD Card", "0", "32.0 GB free of 32.0 GB"}));
  EXPECT_EQ(storages.chosen().root, state.path() / "packages");  // where the engine keeps its packages

  EXPECT_TRUE(storages.choose("card"));
  list = listOf(storages);
  EXPECT_EQ(list[0].selectState, "0");
  EXPECT_EQ(list[1].selectState, "1");
  EXPECT_EQ(storages.chosen().root, state.path() / "card" / "packages");

  // Only the box's own ids choose; nothing else becomes a folder.
  for (const char* id : {"", "Local", "card/", "../card", "/tmp", "local\n"}) {
    EXPECT_FALSE(storages.choose(id)) << id;
    EXPECT_EQ(storages.chosen().id, "card");
  }
}

TEST(Storages, TheCardHasItsCapacityLessWhatItHoldsAndNoMoreThanTheDiskHasFree) {
  testing_support::ScratchFolder state;
  std::optional<StorageSpace> real = StorageSpace{50 * GiB, 100 * GiB};
  Storages storages(state.path(), "EN", [&](const std::filesystem::path&) { return real; });
  const Storages::Entry& card = storages.entries()[1];
  // The disk has 50 GiB free, more than the card's whole capacity, so the capacity is the limit.
  EXPECT_EQ(storages.spaceOf(card), (StorageSpace{Storages::kCardBytes, Storages::kCardBytes}));

  std::filesystem::create_directories(card.root);
  // The temporary stream closes at the end of this statement, so the full 1 MiB is in the file
  // before the card is measured.
  std::ofstream(card.root / "611.part", std::ios::binary) << std::string(1 << 20, 'x');
  EXPECT_EQ(storages.spaceOf(card), (StorageSpace{Storages::kCardBytes - (1 << 20), Storages::kCardBytes}));

  real = StorageSpace{GiB, 100 * GiB};
  // Now the disk is the tighter limit: 1 GiB free against almost 32 GiB left on the card.
  EXPECT_EQ(storages.spaceOf(card), (StorageSpace{GiB, Storages::kCardBytes}));
  EXPECT_EQ(storages.spaceOf(storages.entries()[0]), real);

  // A disk that cannot be measured: Local says so, the card still has its own capacity.
  real = std::nullopt;
  EXPECT_EQ(listOf(storages)[0].freeSpace, "Space unknown");
  EXPECT_EQ(storages.spaceOf(card)->free, Storages::kCardBytes - (1 << 20));
}

TEST(Storages, ChineseNamesAndNoCardWithoutAStateFolder) {
  testing_support::ScratchFolder state;
  const auto chinese = listOf(Storages(state.path(), "CHN", disk(StorageSpace{GiB, 2 * GiB})));
  ASSERT_EQ(chinese.size(), 2u);
  EXPECT_EQ(chinese[0].storageName, "本地");
  EXPECT_EQ(chinese[0].freeSpace, "可用 1.0 GB，共 2.0 GB");
  EXPECT_EQ(chinese[1].storageName, "SD卡");

  // An empty state path leaves Local as the only entry.
  Storages none({}, "EN", disk(StorageSpace{GiB, 2 * GiB}));
  EXPECT_EQ(listOf(none).size(), 1u);
  EXPECT_TRUE(none.chosen().root.empty());  // the engine's own private folder
  EXPECT_FALSE(none.choose("card"));
}

// One byte less than 1 MiB would round to 1024.0 KB, so it moves up to "1.0 MB". TB is the largest
// unit, which is why the biggest value runs to 16777216.0 TB.
TEST(Storages, SizesInUnitsOf1024) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0 B"}, {1023, "1023 B"}, {1024, "1.0 KB"}, {1536, "1.5 KB"}, {(1 << 20) - 1, "1.0 MB"},
      {7 << 20, "7.0 MB"}, {GiB + GiB / 10 * 3, "1.3 GB"}, {5000 * GiB, "4.9 TB"}, {~0ull, "16777216.0 TB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(host::demo::sizeText(bytes), text) << bytes;
}

}  // namespace
