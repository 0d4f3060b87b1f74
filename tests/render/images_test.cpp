#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/sdl/documents.h"
#include "engine/sdl/images.h"
#include "render/backend_fixture.h"

using engine::Folder;
using engine::sdl::ImageStatus;
using render_testing::Backend;
using render_testing::ScratchFolder;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void append32(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

// A PNG made of chunks whose checksums are not checked by the header reader.
Bytes pngWithHeader(uint32_t width, uint32_t height, const Bytes& idat) {
  Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  auto chunk = [&](const char* type, const Bytes& data) {
    append32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    append32(b, 0);  // checksum
  };
  Bytes ihdr;
  append32(ihdr, width);
  append32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk("IHDR", ihdr);
  if (!idat.empty()) chunk("IDAT", idat);
  chunk("IEND", {});
  return b;
}

// A baseline JPEG's markers around a scan of made-up data (0xFF stuffed, one restart marker).
Bytes jpeg(uint16_t width, uint16_t height, bool withFrame = true, bool withEnd = true) {
  Bytes b{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J', 'F'};
  if (withFrame) {
    b.insert(b.end(), {0xFF, 0xC0, 0x00, 0x0B, 8, static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                       static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 1, 1, 0x11, 0});
  }
  b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0, 0, 0x3F, 0});
  b.insert(b.end(), {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56});
  if (withEnd) b.insert(b.end(), {0xFF, 0xD9});
  return b;
}

}  // namespace

TEST(ImageHeaders, ReadSizeAndCheckStructureBeforeAnyDecoding) {
  const engine::sdl::ImageLimits limits;
  Bytes cut = jpeg(16, 16);
  cut.resize(cut.size() - 6);
  Bytes overrun = jpeg(16, 16);
  overrun[5] = 0x40;  // the first segment claims more bytes than there are
  Bytes withoutEnd = pngWithHeader(8, 8, {1, 2, 3});
  withoutEnd.resize(withoutEnd.size() - 12);  // the IEND chunk
  const struct {
    const char* what;
    Bytes bytes;
    ImageStatus status;
    int width, height;
  } cases[] = {
      {"jpeg", jpeg(640, 360), ImageStatus::ok, 640, 360},
      {"jpeg without its end", jpeg(16, 16, true, false), ImageStatus::truncated, 16, 16},
      {"jpeg cut in its scan", cut, ImageStatus::truncated, 16, 16},
      {"jpeg segment overrun", overrun, ImageStatus::truncated, 0, 0},
      {"jpeg without a frame", jpeg(16, 16, false), ImageStatus::corrupt, 0, 0},
      {"jpeg too wide", jpeg(4097, 10), ImageStatus::tooLarge, 4097, 10},
      {"png", pngWithHeader(4096, 4096, {1}), ImageStatus::ok, 4096, 4096},
      {"png too many pixels", pngWithHeader(5000, 5000, {1}), ImageStatus::tooLarge, 5000, 5000},
      {"png without its end", withoutEnd, ImageStatus::truncated, 8, 8},
      {"png of zero width", pngWithHeader(0, 8, {1}), ImageStatus::corrupt, 0, 8},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, ImageStatus::unknownFormat, 0, 0},
      {"empty", Bytes{}, ImageStatus::truncated, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::sdl::ImageHeader header;
    EXPECT_EQ(engine::sdl::inspectImage(c.bytes, limits, header), c.status);
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
  }
}

// Files named by the host: only plain names inside the documents folder, and nothing that is
// not a whole, reasonably sized PNG or JPEG; refusals happen before decoding where they can.
TEST(ImageCache, ShowsOnlyWholeImagesFromInsideTheDocumentsFolder) {
  ScratchFolder scratch;
  const fs::path docs = scratch.path() / "documents";
  const auto folder = engine::sdl::DocumentsFolder::open(docs);
  ASSERT_TRUE(folder.has_value());
  ASSERT_TRUE(engine::sdl::writePng(docs / "ok.png", 4, 4, render_testing::solidRgba(4, 4, {0x336699})));
  fs::create_directories(docs / "posters");
  ASSERT_TRUE(engine::sdl::writePng(docs / "posters" / "inner.png", 4, 4, render_testing::solidRgba(4, 4, {0x336699})));
  ASSERT_TRUE(engine::sdl::writePng(scratch.path() / "outside.png", 4, 4, render_testing::solidRgba(4, 4, {0x336699})));
  const Bytes good = readBytes(docs / "ok.png");
  writeBytes(docs / "truncated.png", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
  writeBytes(docs / "huge.png", pngWithHeader(20000, 20000, {1, 2, 3}));
  writeBytes(docs / "huge.jpg", jpeg(9000, 9000));
  writeBytes(docs / "corrupt.png", pngWithHeader(4, 4, {0xDE, 0xAD, 0xBE, 0xEF}));
  writeBytes(docs / "notes.png", Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  fs::create_symlink(scratch.path() / "outside.png", docs / "link.png");

  Backend b(1280, 720, {}, folder);
  const struct {
    std::string name;
    ImageStatus status;
    bool decodes;  // whether the decoder gets to see the file at all
  } cases[] = {
      {"ok.png", ImageStatus::ok, true},
      {"posters/inner.png", ImageStatus::ok, true},
      {"missing.png", ImageStatus::missing, false},
      {"truncated.png", ImageStatus::truncated, false},
      {"huge.png", ImageStatus::tooLarge, false},
      {"huge.jpg", ImageStatus::tooLarge, false},
      {"notes.png", ImageStatus::unknownFormat, false},
      {"corrupt.png", ImageStatus::corrupt, true},
      {"../outside.png", ImageStatus::badName, false},
      {"posters/../../outside.png", ImageStatus::badName, false},
      {(scratch.path() / "outside.png").string(), ImageStatus::badName, false},
      {"posters\\inner.png", ImageStatus::badName, false},
      {std::string("ok.png\0.txt", 11), ImageStatus::badName, false},
      {"link.png", ImageStatus::badName, false},  // a link leading out of the folder
      {"", ImageStatus::badName, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t decodesBefore = b.images.decodeCount();
    const auto drawable = b.images.drawable({Folder::documents, c.name, 0});
    EXPECT_EQ(drawable.has_value(), c.status == ImageStatus::ok);
    EXPECT_EQ(b.images.status(Folder::documents, c.name), c.status);
    EXPECT_EQ(b.images.decodeCount() - decodesBefore, c.decodes ? 1u : 0u);
  }

  // A failed file is remembered: frames do not look at it again, not even when the host has
  // written it since; the host's next request for it does, once.
  const uint64_t decodes = b.images.decodeCount();
  EXPECT_FALSE(b.images.drawable({Folder::documents, "corrupt.png", 0}));
  EXPECT_EQ(b.images.decodeCount(), decodes);
  fs::copy_file(docs / "ok.png", docs / "missing.png");
  EXPECT_FALSE(b.images.drawable({Folder::documents, "missing.png", 0}));
  bool shown = false;
  b.images.request({Folder::documents, "missing.png", 0}, {}, [&](bool ok) { shown = ok; });
  EXPECT_TRUE(shown);
  b.images.request({Folder::documents, "corrupt.png", 0}, {}, [&](bool ok) { shown = ok; });
  EXPECT_FALSE(shown);
  EXPECT_EQ(b.images.decodeCount(), decodes + 1);  // the unchanged corrupt file is not read again
}

// The host may change the folder between the check of a name and the reading of its file: a
// link swapped in anywhere below the folder is refused when the file is opened.
TEST(DocumentsFolder, OpensNoLinkSwappedInAfterTheNameWasChecked) {
  ScratchFolder scratch;
  const fs::path docs = scratch.path() / "documents";
  const auto folder = engine::sdl::DocumentsFolder::open(docs);
  ASSERT_TRUE(folder.has_value());
  fs::create_directories(scratch.path() / "outside" / "posters");
  writeBytes(scratch.path() / "outside" / "secret.png", Bytes{1, 2, 3});
  writeBytes(scratch.path() / "outside" / "posters" / "a.png", Bytes{1, 2, 3});
  for (const char* name : {"secret.png", "posters/a.png", "fifo.png", "kept.png"}) {
    writeBytes(docs / name, Bytes{4, 5, 6});
  }
  const auto secret = folder->resolve("secret.png"), poster = folder->resolve("posters/a.png"),
             fifo = folder->resolve("fifo.png"), kept = folder->resolve("kept.png");
  ASSERT_TRUE(secret && poster && fifo && kept);

  fs::remove(docs / "secret.png");
  fs::create_symlink(scratch.path() / "outside" / "secret.png", docs / "secret.png");
  fs::remove_all(docs / "posters");
  fs::create_directory_symlink(scratch.path() / "outside" / "posters", docs / "posters");
  fs::remove(docs / "fifo.png");
  ASSERT_EQ(::mkfifo((docs / "fifo.png").c_str(), 0600), 0);

  EXPECT_FALSE(engine::sdl::openInside(folder->path(), *secret));  // the file itself is a link now
  EXPECT_FALSE(engine::sdl::openInside(folder->path(), *poster));  // a folder on the way is
  EXPECT_TRUE(engine::sdl::openInside(folder->path(), *kept));
  EXPECT_FALSE(engine::sdl::openInside(folder->path(), scratch.path() / "outside" / "secret.png"));

  // Through the cache: a FIFO in a poster's place is refused at once rather than waited on.
  Backend b(1280, 720, {}, folder);
  EXPECT_FALSE(b.images.drawable({Folder::documents, "fifo.png", 0}));
  EXPECT_EQ(b.images.status(Folder::documents, "fifo.png"), ImageStatus::unreadable);
}

TEST(PngFiles, AreWrittenWholeOrReportedAsNotWritten) {
  ScratchFolder scratch;
  const auto pixels = render_testing::solidRgba(4, 4, {0x336699});
  ASSERT_TRUE(engine::sdl::writePng(scratch.path() / "shot.png", 4, 4, pixels));
  const Bytes written = readBytes(scratch.path() / "shot.png");
  {
    engine::sdl::ImageHeader header;
    EXPECT_EQ(engine::sdl::inspectImage(written, {}, header), ImageStatus::ok);  // complete up to IEND
    EXPECT_EQ(header.width, 4);
  }
  const fs::path failing[] = {
      "/dev/full",                                          // the disk is full: every write fails
      scratch.path() / "no such folder" / "shot.png",       // cannot be opened
      fs::path(scratch.path().string() + std::string("/a\0b.png", 8)),  // a NUL would cut the path short
      "",
  };
  for (const auto& path : failing) {
    EXPECT_FALSE(engine::sdl::writePng(path, 4, 4, pixels)) << path;
  }
  EXPECT_FALSE(fs::exists(scratch.path() / "a"));
}

TEST(ImageCache, KeepsWithinItsByteBudgetDroppingTheLeastRecentlyUsed) {
  ScratchFolder assets;
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    ASSERT_TRUE(engine::sdl::writePng(assets.path() / name, 16, 16, render_testing::solidRgba(16, 16, {0x808080})));
  }
  Backend b;
  engine::sdl::ImageCache cache(b.platform.renderer(), {assets.path(), std::nullopt}, nullptr, 2 * 16 * 16 * 4);
  auto show = [&](const char* name) { return cache.drawable({Folder::assets, name, 0}).has_value(); };
  ASSERT_TRUE(show("a.png"));
  ASSERT_TRUE(show("b.png"));
  ASSERT_TRUE(show("a.png"));  // a is now the most recent
  ASSERT_TRUE(show("c.png"));  // so b goes
  EXPECT_EQ(cache.texturesHeld(), 2u);
  EXPECT_LE(cache.bytesUsed(), 2u * 16 * 16 * 4);
  const uint64_t uploads = cache.uploadCount();
  ASSERT_TRUE(show("a.png"));
  EXPECT_EQ(cache.uploadCount(), uploads);
  ASSERT_TRUE(show("b.png"));
  EXPECT_EQ(cache.uploadCount(), uploads + 1);
}

TEST(DocumentsFolder, DefaultsPerUserAndIsCreatedWhenMissing) {
  ScratchFolder scratch;
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string previous = saved != nullptr ? saved : "";
  ::setenv("XDG_DATA_HOME", scratch.path().c_str(), 1);
  EXPECT_EQ(engine::sdl::DocumentsFolder::defaultPath(), scratch.path() / "gamecentre" / "documents");
  const auto folder = engine::sdl::DocumentsFolder::open();
  if (saved != nullptr) {
    ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(fs::is_directory(scratch.path() / "gamecentre" / "documents"));
}

TEST(ImageCache, DecodesDocumentsInTheBackgroundAndShowsThemOncePumped) {
  ScratchFolder scratch;
  const fs::path docs = scratch.path() / "documents";
  const auto folder = engine::sdl::DocumentsFolder::open(docs);
  ASSERT_TRUE(folder.has_value());
  for (const char* name : {"p1.png", "p2.png"}) {
    ASSERT_TRUE(engine::sdl::writePng(docs / name, 8, 8, render_testing::solidRgba(8, 8, {0x224466})));
  }
  writeBytes(docs / "bad.png", Bytes{'x'});
  Backend b;
  engine::sdl::ImageCache cache(b.platform.renderer(), {scratch.path(), folder}, nullptr);
  cache.startBackgroundDecoding();
  for (const char* name : {"p1.png", "p2.png", "bad.png", "p1.png"}) {
    EXPECT_FALSE(cache.drawable({Folder::documents, name, 0})) << name;  // queued, not decoded here
  }
  EXPECT_TRUE(cache.finishPending());
  EXPECT_EQ(cache.decodeCount(), 2u);  // each file once; the unreadable one never reaches the decoder
  EXPECT_TRUE(cache.drawable({Folder::documents, "p1.png", 0}));
  EXPECT_TRUE(cache.drawable({Folder::documents, "p2.png", 0}));
  EXPECT_FALSE(cache.drawable({Folder::documents, "bad.png", 0}));
  EXPECT_FALSE(cache.pump());  // nothing new, and the failure is not queued again
  EXPECT_EQ(cache.status(Folder::documents, "bad.png"), ImageStatus::unknownFormat);

  // Frames do not look at a failed file again, even once it is good; the next request does.
  ASSERT_TRUE(engine::sdl::writePng(docs / "bad.png", 8, 8, render_testing::solidRgba(8, 8, {0x224466})));
  for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(cache.drawable({Folder::documents, "bad.png", 0}));
  cache.waitForWorker();
  EXPECT_FALSE(cache.pump());
  EXPECT_EQ(cache.decodeCount(), 2u);
  bool shown = false;
  cache.request({Folder::documents, "bad.png", 0}, {}, [&](bool ok) { shown = ok; });
  EXPECT_TRUE(cache.finishPending());
  EXPECT_TRUE(shown);
  EXPECT_TRUE(cache.drawable({Folder::documents, "bad.png", 0}));
}

// Posters arriving together are uploaded a few a frame, within the byte budget (at least one a
// frame however small the budget), each request answered as its poster arrives; one that fails
// takes nothing from the budget.
TEST(ImageCache, UploadsABurstOfPostersWithinItsBudgetPerFrame) {
  ScratchFolder scratch;
  const fs::path docs = scratch.path() / "documents";
  const auto folder = engine::sdl::DocumentsFolder::open(docs);
  ASSERT_TRUE(folder.has_value());
  constexpr int kPosters = 24;
  for (int i = 0; i < kPosters; ++i) {
    ASSERT_TRUE(engine::sdl::writePng(docs / ("p" + std::to_string(i) + ".png"), 16, 24, render_testing::solidRgba(16, 24, {0x224466})));
  }
  writeBytes(docs / "bad.png", Bytes{'x'});
  const engine::ImageShape shape{32, 48, 4};  // as drawn: 6 KiB a poster
  const uint64_t posterBytes = 32 * 48 * 4;
  const struct {
    uint64_t budget;
    size_t perPump;
  } cases[] = {{4 * posterBytes, 4}, {posterBytes / 2, 1}, {uint64_t(kPosters) * posterBytes, kPosters}};
  Backend b;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.budget);
    engine::sdl::ImageCache cache(b.platform.renderer(), {scratch.path(), folder}, nullptr);
    cache.setUploadBudget(c.budget);
    cache.startBackgroundDecoding();
    std::vector<std::string> answered;
    cache.request({Folder::documents, "bad.png", 0}, shape, [&](bool ok) { answered.push_back(ok ? "bad shown" : "bad"); });
    for (int i = 0; i < kPosters; ++i) {
      const std::string name = "p" + std::to_string(i) + ".png";
      cache.request({Folder::documents, name, 0}, shape, [&answered, name](bool ok) { answered.push_back(ok ? name : "failed"); });
    }
    cache.waitForWorker();  // everything prepared at once, as in a burst
    std::vector<size_t> perPump;
    while (cache.hasPendingUploads() || perPump.empty()) {
      const uint64_t before = cache.uploadCount();
      const size_t answersBefore = answered.size();
      EXPECT_TRUE(cache.pump());
      perPump.push_back(cache.uploadCount() - before);
      EXPECT_EQ(answered.size() - answersBefore, perPump.back() + (perPump.size() == 1 ? 1 : 0));  // bad.png first
      ASSERT_LT(perPump.size(), 100u);
    }
    EXPECT_FALSE(cache.pump());
    EXPECT_EQ(*std::max_element(perPump.begin(), perPump.end()), c.perPump);
    EXPECT_EQ(perPump.size(), (kPosters + c.perPump - 1) / c.perPump);
    ASSERT_EQ(answered.size(), size_t(kPosters) + 1);
    EXPECT_EQ(answered.front(), "bad");
    EXPECT_EQ(std::count(answered.begin(), answered.end(), "failed"), 0);
    const auto drawn = cache.drawable({Folder::documents, "p0.png", 0}, shape);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->width, 32);
    EXPECT_EQ(drawn->cornerRows, 4);
  }
}

// With no frames drawn the worker prepares only its allowance of pixels ahead of the uploads,
// not every poster asked for; each upload makes room for more, and all of them arrive in the end.
TEST(ImageCache, PreparesOnlyItsAllowanceAheadOfTheUploads) {
  ScratchFolder scratch;
  const fs::path docs = scratch.path() / "documents";
  const auto folder = engine::sdl::DocumentsFolder::open(docs);
  ASSERT_TRUE(folder.has_value());
  constexpr int kPosters = 12;
  for (int i = 0; i < kPosters; ++i) {
    ASSERT_TRUE(engine::sdl::writePng(docs / ("p" + std::to_string(i) + ".png"), 16, 24, render_testing::solidRgba(16, 24, {0x224466})));
  }
  const engine::ImageShape shape{32, 48, 0};
  const uint64_t posterBytes = 32 * 48 * 4;
  Backend b;
  engine::sdl::ImageCache cache(b.platform.renderer(), {scratch.path(), folder}, nullptr);
  cache.setPreparedBudget(3 * posterBytes);
  cache.setUploadBudget(posterBytes);  // one a pump
  cache.startBackgroundDecoding();
  int shown = 0;
  for (int i = 0; i < kPosters; ++i) {
    cache.request({Folder::documents, "p" + std::to_string(i) + ".png", 0}, shape, [&shown](bool ok) { shown += ok ? 1 : 0; });
  }
  cache.waitForWorker();
  EXPECT_EQ(cache.decodeCount(), 3u);
  EXPECT_TRUE(cache.pump());  // one uploaded: room for one more
  cache.waitForWorker();
  EXPECT_EQ(cache.decodeCount(), 4u);
  EXPECT_TRUE(cache.finishPending());
  EXPECT_EQ(cache.decodeCount(), uint64_t(kPosters));
  EXPECT_EQ(shown, kPosters);
}

// What the screen's widgets wait for before they take down a stand-in: a request is answered
// true once the file is a texture, false when it never will be, on the UI thread.
TEST(ImageCache, AnswersRequestsOnceTheFileIsATextureOrHasFailed) {
  ScratchFolder scratch;
  const fs::path docs = scratch.path() / "documents";
  const auto folder = engine::sdl::DocumentsFolder::open(docs);
  ASSERT_TRUE(folder.has_value());
  ASSERT_TRUE(engine::sdl::writePng(docs / "ok.png", 8, 8, render_testing::solidRgba(8, 8, {0x224466})));
  writeBytes(docs / "corrupt.png", pngWithHeader(4, 4, {0xDE, 0xAD, 0xBE, 0xEF}));
  writeBytes(docs / "huge.png", pngWithHeader(20000, 20000, {1, 2, 3}));
  writeBytes(docs / "notes.png", Bytes{'n', 'o', 't'});
  const std::pair<const char*, bool> cases[] = {{"ok.png", true},       {"corrupt.png", false}, {"huge.png", false},
                                                {"notes.png", false},   {"missing.png", false}, {"../ok.png", false}};
  Backend b;
  for (const bool background : {false, true}) {
    SCOPED_TRACE(background ? "decoded in the background" : "decoded at once");
    engine::sdl::ImageCache cache(b.platform.renderer(), {scratch.path(), folder}, nullptr);
    if (background) cache.startBackgroundDecoding();
    std::vector<std::pair<std::string, bool>> answers;
    for (const auto& [name, drawable] : cases) {
      for (int twice = 0; twice < 2; ++twice) {
        cache.request({Folder::documents, name, 0}, {}, [&answers, file = std::string(name)](bool ok) { answers.emplace_back(file, ok); });
      }
    }
    if (background) {
      EXPECT_TRUE(answers.empty());  // nothing is known before the worker is done
      EXPECT_TRUE(cache.finishPending());
    }
    EXPECT_EQ(answers.size(), 2 * std::size(cases));
    for (const auto& [name, drawable] : cases) {
      EXPECT_EQ(std::count(answers.begin(), answers.end(), std::pair<std::string, bool>{name, drawable}), 2) << name;
    }
    // A known file is answered at once, and an answer may ask again.
    bool again = false;
    cache.request({Folder::documents, "ok.png", 0}, {}, [&](bool ok) {
      cache.request({Folder::documents, "ok.png", 0}, {}, [&](bool second) { again = ok && second; });
    });
    EXPECT_TRUE(again);
  }
}
