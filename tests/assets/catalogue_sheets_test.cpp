// The committed frame table and sheet files of the catalogue screens: the platform logos and the
// category selector, at the geometry the screens draw them from.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/build_paths.h"
#include "engine/sdl/images.h"
#include "engine/sheets.h"

namespace {

const std::filesystem::path kAssets = GC_ASSETS_DIR;

engine::SheetTable committedTable() { return engine::SheetTable::fromFile((kAssets / "sheets.json").string()); }

// Width and height of a committed PNG; {0, 0} when it does not read.
std::pair<int, int> pngSize(const std::string& file) {
  // Binary mode keeps the bytes unaltered where text mode would translate line endings; a file
  // that cannot be opened gives an empty vector, not an exception.
  std::ifstream in(kAssets / file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::sdl::ImageHeader header;
  if (engine::sdl::inspectImage(bytes, engine::sdl::ImageLimits{}, header) != engine::sdl::ImageStatus::ok) return {0, 0};
  return {header.width, header.height};
}

TEST(CatalogueSheets, PlatformLogosAreSixtyFramesFiveToARow) {
  const engine::SheetTable table = committedTable();
  EXPECT_EQ(pngSize("emuicons.png"), std::make_pair(2048, 2048));
  ASSERT_EQ(table.frameCount("emuicons.png"), 60);
  for (int k = 1; k <= 60; ++k) {
    SCOPED_TRACE(k);
    const auto frame = table.frame("emuicons.png", k);
    ASSERT_TRUE(frame.has_value());
    // Frames count from 1, along a row and then down. Frame 7 has column 6 % 5 = 1 and row 6 / 5 =
    // 1, so it starts at (380, 170). The row relies on integer division before the multiplication.
    EXPECT_EQ(frame->x, (k - 1) % 5 * 380);
    EXPECT_EQ(frame->y, (k - 1) / 5 * 170);
    EXPECT_EQ(frame->width, 373);
    EXPECT_EQ(frame->height, 162);
  }
}

TEST(CatalogueSheets, CategorySelectorHasItsFourFramesInBothLanguages) {
  const engine::SheetTable table = committedTable();
  struct Expected {
    double x, y, w, h;
  };
  // In frame order, so frame k is at index k - 1. All lie inside the 512 x 128 sheet: the lowest
  // edge is the fourth's, 85 + 37 = 122.
  const Expected frames[] = {{320, 0, 160, 40}, {320, 40, 160, 40}, {0, 0, 296, 106}, {325, 85, 45, 37}};
  for (const char* variant : {"eng", "chs"}) {
    SCOPED_TRACE(variant);
    const std::string file = table.fileFor("categorySelector", variant);
    EXPECT_EQ(file, std::string("categorySelector_") + variant + ".png");
    EXPECT_EQ(pngSize(file), std::make_pair(512, 128));
    ASSERT_EQ(table.frameCount(file), 4);
    for (int k = 1; k <= 4; ++k) {
      const auto frame = table.frame(file, k);
      // Stops the test here, since the comparison below dereferences the frame.
      ASSERT_TRUE(frame.has_value());
      const Expected& e = frames[k - 1];
      // Comparing whole vectors makes a failure print all four numbers of both sides; k is
      // streamed because the trace names only the variant.
      EXPECT_EQ((std::vector<double>{frame->x, frame->y, frame->width, frame->height}), (std::vector<double>{e.x, e.y, e.w, e.h}))
          << k;
    }
  }
}

}  // namespace
