// Writing, appending and reading the program's files without trusting what lies in their place.
#include "engine/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace fs = std::filesystem;
namespace safe_file = engine::safe_file;

namespace {

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SafeFileTest : public ::testing::Test {
 protected:
  testing_support::ScratchFolder folder;
  fs::path target() const { return folder.path() / "state.json"; }
};

// Temporary names numbered 0, 1, 2, ... so that a test can plant things under them in advance.
std::uint64_t nextNumber = 0;
std::uint64_t countingNumber() { return nextNumber++; }
safe_file::Calls counting() {
  nextNumber = 0;
  safe_file::Calls calls = safe_file::systemCalls();
  calls.nameNumber = &countingNumber;
  return calls;
}

ssize_t failingWrite(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}
ssize_t shortThenNothing(int fd, const void* data, size_t size) {
  // Takes a few bytes, then nothing more: a disk that fills in the middle of the file.
  static int calls = 0;
  if (calls++ % 2 == 0) return ::write(fd, data, std::min<size_t>(size, 3));
  return 0;
}
int failingSync(int) {
  errno = EIO;
  return -1;
}

TEST_F(SafeFileTest, AWriteReplacesTheFileWholeAndLeavesNothingBeside) {
  put(target(), "old and longer than the new text");
  ASSERT_TRUE(safe_file::writeFile(target(), "new"));
  EXPECT_EQ(contentsOf(target()), "new");
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"state.json"});
  // A missing file is made.
  ASSERT_TRUE(safe_file::writeFile(folder.path() / "other", std::string_view("x")));
  EXPECT_EQ(contentsOf(folder.path() / "other"), "x");
}

TEST_F(SafeFileTest, AFailingWriteOrSyncLeavesTheOldFileAsItWasAndSaysWhy) {
  struct Case {
    const char* name;
    safe_file::Calls calls;
    const char* reason;
  };
  const Case cases[] = {
      {"full disk", {&failingWrite, &::fsync, safe_file::systemCalls().nameNumber}, "No space left on device"},
      {"disk filling mid-file", {&shortThenNothing, &::fsync, safe_file::systemCalls().nameNumber}, "No space left on device"},
      {"failing sync", {&::write, &failingSync, safe_file::systemCalls().nameNumber}, "Input/output error"},
  };
  for (const Case& c : cases) {
    put(target(), "the settings as they were");
    safe_file::Status status;
    {
      const safe_file::ScopedCalls seam(c.calls);
      status = safe_file::writeFile(target(), "the new settings, never complete");
    }
    EXPECT_FALSE(status.ok()) << c.name;
    EXPECT_NE(status.error.find(target().string()), std::string::npos) << status.error;
    EXPECT_NE(status.error.find(c.reason), std::string::npos) << c.name << ": " << status.error;
    EXPECT_EQ(contentsOf(target()), "the settings as they were") << c.name;
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"state.json"}) << c.name << ": the temporary stays";
  }
}

TEST_F(SafeFileTest, AFolderThatIsNotThereIsAnErrorNotAnException) {
  const auto status = safe_file::writeFile(folder.path() / "missing" / "state.json", std::string_view("x"));
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.error.find("No such file"), std::string::npos) << status.error;
}

TEST_F(SafeFileTest, LinksAndFifosAtTheTemporaryNamesAreNeverOpened) {
  // A link to a file elsewhere is not followed, and a FIFO does not block the write: both are
  // passed over for the next fresh name.
  testing_support::ScratchFolder elsewhere;
  const fs::path victim = elsewhere.path() / "victim";
  put(victim, "untouched");
  put(target(), "old");
  const auto plant = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const fs::path name = safe_file::temporaryName(target(), static_cast<std::uint64_t>(i));
      if (fs::exists(fs::symlink_status(name))) continue;
      if (i % 2 == 0) {
        fs::create_symlink(victim, name);
      } else {
        ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0);
      }
    }
  };
  plant(2);
  {
    const safe_file::ScopedCalls seam(counting());
    ASSERT_TRUE(safe_file::writeFile(target(), "new"));
  }
  EXPECT_EQ(contentsOf(target()), "new");
  EXPECT_EQ(contentsOf(victim), "untouched");
  EXPECT_EQ(namesIn(folder.path()).size(), 3u);  // the target and the two planted names

  // With every name taken the write fails and the file stays as it was.
  plant(safe_file::kTemporaryNameAttempts);
  safe_file::Status status;
  {
    const safe_file::ScopedCalls seam(counting());
    status = safe_file::writeFile(target(), "newer");
  }
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.error.find("no free temporary name"), std::string::npos) << status.error;
  EXPECT_EQ(contentsOf(target()), "new");
  EXPECT_EQ(contentsOf(victim), "untouched");
}

TEST_F(SafeFileTest, ALinkInTheTargetsPlaceIsReplacedNotWrittenThroughAndAFifoOrFolderIsRefused) {
  testing_support::ScratchFolder elsewhere;
  const fs::path victim = elsewhere.path() / "victim";
  put(victim, "untouched");
  fs::create_symlink(victim, target());
  ASSERT_TRUE(safe_file::writeFile(target(), "new"));
  EXPECT_FALSE(fs::is_symlink(target()));
  EXPECT_EQ(contentsOf(target()), "new");
  EXPECT_EQ(contentsOf(victim), "untouched");

  // A FIFO or a folder (as a device would be) is not put aside for a file: the write fails.
  const fs::path fifo = folder.path() / "fifo", sub = folder.path() / "sub";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directory(sub);
  for (const fs::path& planted : {fifo, sub}) {
    const auto status = safe_file::writeFile(planted, "new");
    EXPECT_NE(status.error.find("not a regular file"), std::string::npos) << planted << ": " << status.error;
  }
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"fifo", "state.json", "sub"}));
}

TEST_F(SafeFileTest, AppendingOpensOnlyARegularFile) {
  const fs::path part = folder.path() / "1.part";
  {
    safe_file::AppendFile file;
    ASSERT_TRUE(safe_file::openForAppend(part, file));
    ASSERT_TRUE(file.append(std::span<const char>("abcdef", 6)));
    ASSERT_TRUE(file.truncate(4));
    ASSERT_TRUE(file.append(std::span<const char>("XY", 2)));
    EXPECT_EQ(file.size(), 6u);
  }
  EXPECT_EQ(contentsOf(part), "abcdXY");

  testing_support::ScratchFolder elsewhere;
  const fs::path victim = elsewhere.path() / "victim";
  put(victim, "untouched");
  const fs::path link = folder.path() / "2.part", loop = folder.path() / "3.part", fifo = folder.path() / "4.part";
  fs::create_symlink(victim, link);
  fs::create_symlink(loop, loop);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const fs::path& planted : {link, loop, fifo, folder.path()}) {
    safe_file::AppendFile file;
    const auto status = safe_file::openForAppend(planted, file);  // a FIFO must not block here
    EXPECT_FALSE(status.ok()) << planted;
    EXPECT_FALSE(file.isOpen());
  }
  EXPECT_EQ(contentsOf(victim), "untouched");

  // A failing write is reported.
  safe_file::AppendFile file;
  ASSERT_TRUE(safe_file::openForAppend(part, file));
  const safe_file::ScopedCalls seam({&failingWrite, &::fsync, safe_file::systemCalls().nameNumber});
  const auto status = file.append(std::span<const char>("z", 1));
  EXPECT_NE(status.error.find("No space left"), std::string::npos) << status.error;
}

TEST_F(SafeFileTest, ReadingTellsAMissingFileFromOneThatIsRefused) {
  std::string text;
  EXPECT_TRUE(safe_file::readFile(target(), 100, text).missing);

  put(target(), "hello");
  auto read = safe_file::readFile(target(), 100, text);
  EXPECT_TRUE(read.status.ok());
  EXPECT_EQ(text, "hello");
  read = safe_file::readFile(target(), 4, text);
  EXPECT_TRUE(read.tooLarge);
  EXPECT_TRUE(text.empty());

  const fs::path link = folder.path() / "link", loop = folder.path() / "loop", fifo = folder.path() / "fifo";
  fs::create_symlink(target(), link);
  fs::create_symlink(loop, loop);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const fs::path& planted : {link, loop, fifo, folder.path()}) {
    read = safe_file::readFile(planted, 100, text);  // a FIFO must not block here
    EXPECT_TRUE(read.notRegular) << planted;
    EXPECT_FALSE(read.missing) << planted;
    EXPECT_NE(read.status.error.find(planted.string()), std::string::npos) << read.status.error;
  }
}

}  // namespace
