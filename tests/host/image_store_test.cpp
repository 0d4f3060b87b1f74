// The demo host's stored poster copies: every byte goes through the checked write, so a full disk
// leaves no file under the copy's name and nothing beside it, and the old copy of a later
// attempt stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/safe_file.h"
#include "engine/sdl/images.h"
#include "engine/sdl/sdl_image_transcoder.h"
#include "host/demo/image_service.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;
using host::demo::ImageJob;

namespace {

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small poster's bytes, as the server would send them.
std::string posterPng(const fs::path& folder) {
  std::vector<uint8_t> rgba(static_cast<size_t>(40) * 60 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7);
  const fs::path path = folder / "source.png";
  EXPECT_TRUE(engine::sdl::writePng(path, 40, 60, rgba));
  std::string bytes = contentsOf(path);
  fs::remove(path);
  return bytes;
}

ssize_t noSpace(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

struct Case {
  const char* name;
  const char* storedName;
  std::optional<int> height;
  engine::sdl::ImageHeader::Format format;  // of the copy
  int copyHeight;
};

const Case kCases[] = {
    {"as it is", "poster_orig.png", std::nullopt, engine::sdl::ImageHeader::Format::png, 60},
    {"scaled, same format", "poster_h30.png", 30, engine::sdl::ImageHeader::Format::png, 30},
    {"scaled into a JPEG", "poster_h30.jpg", 30, engine::sdl::ImageHeader::Format::jpeg, 30},
};

TEST(DemoHostImageStore, CopiesAreWholeAndAFullDiskLeavesNothing) {
  engine::sdl::SdlImageTranscoder transcoder;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    testing_support::ScratchFolder documents;
    const std::string poster = posterPng(documents.path());
    const ImageJob job{"/posters/poster.png", c.storedName, c.height, {}};
    const auto fetch = [&](const std::string&) -> std::optional<std::string> { return poster; };

    {
      engine::safe_file::Calls full = engine::safe_file::systemCalls();
      full.write = &noSpace;
      const engine::safe_file::ScopedCalls seam(full);
      EXPECT_FALSE(host::demo::storeImage(job, documents.path(), transcoder, fetch));
    }
    EXPECT_TRUE(fs::is_empty(documents.path())) << "a failed copy leaves no file, whole or part";

    ASSERT_TRUE(host::demo::storeImage(job, documents.path(), transcoder, fetch));
    const std::string copy = contentsOf(documents.path() / c.storedName);
    engine::sdl::ImageHeader header;
    ASSERT_EQ(engine::sdl::inspectImage(std::span(reinterpret_cast<const uint8_t*>(copy.data()), copy.size()), {}, header),
              engine::sdl::ImageStatus::ok);
    EXPECT_EQ(header.format, c.format);
    EXPECT_EQ(header.height, c.copyHeight);
    EXPECT_EQ(std::distance(fs::directory_iterator(documents.path()), fs::directory_iterator{}), 1) << "nothing beside the copy";
  }
}

}  // namespace
