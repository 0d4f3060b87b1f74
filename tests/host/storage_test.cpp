// The demo box's storage: what a game holds in each part of its life, the free space as the
// smaller of the capacity left and the file system's, and sizes worded as the box words them.
#include "host/demo/storage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace {

using host::demo::GameSpace;
using host::demo::Storage;

TEST(DemoStorage, SizesAreWordedInBinaryUnitsAndRoundedUp) {
  const std::vector<std::pair<std::uint64_t, std::string>> cases = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1 KB"},
      {1025, "2 KB"},              // never understated
      {500'000, "489 KB"},
      {(1u << 20) - 1, "1.0 MB"},  // rounds up into the next unit, not to "1024 KB"
      {(1u << 20) + 1, "1.1 MB"},
      {118'889'452, "113.4 MB"},   // as the catalogue words its sizes
      {(1ull << 30) - 1, "1.0 GB"},
      {(1ull << 30) + (1ull << 30) / 100, "1.1 GB"},
      {5ull << 40, "5120.0 GB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(host::demo::spaceText(bytes), text) << bytes;
}

TEST(DemoStorage, AGameHoldsItsPackageShareItsUnpackedFilesAndItsInstalledVersion) {
  struct Case {
    const char* what;
    GameSpace space;
    std::uint64_t held;
  };
  const std::vector<Case> cases = {
      {"nothing", {1000, 0, 400, false, false}, 0},
      {"a quarter of the package", {1000, 100, 400, false, false}, 250},
      {"the whole package and its files", {1000, 400, 400, true, false}, 2000},
      {"installed, its update half downloaded", {1000, 200, 400, false, true}, 1500},
      {"a package longer than its size counts once", {1000, 900, 400, false, false}, 1000},
      {"no package size", {1000, 50, 0, false, true}, 1000},
      // A terabyte game's share must not overflow on the way.
      {"a huge game", {1ull << 40, 1ull << 20, 2ull << 20, false, false}, 1ull << 39},
  };
  for (const Case& c : cases) EXPECT_EQ(host::demo::heldBytes(c.space), c.held) << c.what;
}

TEST(DemoStorage, FreeSpaceIsTheCapacityLeftOrTheFileSystemsWhicheverIsSmaller) {
  std::optional<std::uint64_t> disk;
  std::vector<std::filesystem::path> asked;
  Storage storage("/box/card", 10'000, [&](const std::filesystem::path& path) {
    asked.push_back(path);
    return disk;
  });
  disk = 1'000'000;
  EXPECT_EQ(storage.freeBytes(4'000), 6'000u);
  disk = 2'500;
  EXPECT_EQ(storage.freeBytes(4'000), 2'500u);
  EXPECT_EQ(storage.freeBytes(12'000), 0u);  // more held than the capacity: nothing free
  disk = std::nullopt;                        // a file system that cannot be measured does not limit
  EXPECT_EQ(storage.freeBytes(4'000), 6'000u);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), "/box/card");

  disk = 3'000;
  EXPECT_EQ(storage.shortfall(3'000, 0), std::nullopt);
  EXPECT_EQ(storage.shortfall(3'001, 0), 1u);
  EXPECT_EQ(storage.shortfall(5'000, 8'000), 3'000u);  // 2,000 left in the capacity

  // Another download root is measured from then on.
  storage.setRoot("/box/usb");
  storage.freeBytes(0);
  EXPECT_EQ(asked.back(), "/box/usb");
}

TEST(DemoStorage, TheFileSystemIsMeasuredAtTheNearestFolderThatExists) {
  const testing_support::ScratchFolder folder;
  const auto measured = Storage::fileSystemFree(folder.path() / "packages" / "not" / "yet");
  ASSERT_TRUE(measured.has_value());
  EXPECT_GT(*measured, 0u);
}

}  // namespace
