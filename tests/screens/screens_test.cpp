// Every screen of the journey, in both languages, checked as a viewer on the sofa sees it. With
// GC_GALLERY set to a folder, each screen is also saved there as PNG (scripts/gallery.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "screens/tour.h"

namespace {

std::optional<std::filesystem::path> galleryFolder() {
  const char* folder = std::getenv("GC_GALLERY");
  if (folder == nullptr || *folder == '\0') return std::nullopt;
  std::filesystem::create_directories(folder);
  return std::filesystem::path(folder);
}

class ScreensTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ScreensTest, EveryScreenShowsItsTextsWholeLegibleAndUncoveredAndTheFocusWhole) {
  screens::Tour tour(GetParam(), galleryFolder());
  screens::walk(tour);
  ASSERT_GT(tour.reports().size(), 30u);  // the journey reached its screens
  for (const auto& report : tour.reports()) {
    EXPECT_TRUE(report.findings.empty()) << tour.language() << " " << report.name << ":\n" << engine::describe(report.findings);
  }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ScreensTest, ::testing::Values("EN", "CHN"));

}  // namespace
