#pragma once
// Writing and opening the program's own files without trusting what lies in their place.
//
// writeFile replaces a file whole: the bytes go to a fresh hidden name in the same folder,
// created exclusively and never through a link or into a FIFO, every write, fsync and close is
// checked, then the name is renamed over the target and the folder synced. On any failure the
// temporary is removed, the old file stays exactly as it was, and the error says why.
//
// openForAppend opens a file that grows piece by piece (a partial download) with the same
// protections: never through a link, never a FIFO or device, only a regular file.
//
// readFile reads a small file whole with the same protections for its opening.
//
// POSIX and the standard library only; no exception leaves these functions.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine::safe_file {

// What a failed operation reports: empty when it succeeded.
struct Status {
  std::string error;   // a sentence for the log: "cannot write /x/y: No space left on device"
  std::string reason;  // its last part, for the user: "No space left on device"
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

// Replaces `path` with `bytes` (see above). The folder must exist. A link at `path` is replaced
// by the file (never written through); a FIFO, device or folder there is refused.
Status writeFile(const std::filesystem::path& path, std::string_view bytes);

// A file open for appending, closed when it goes.
class AppendFile {
 public:
  AppendFile() = default;
  AppendFile(AppendFile&& other) noexcept;
  AppendFile& operator=(AppendFile&& other) noexcept;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  ~AppendFile();

  bool isOpen() const { return fd_ >= 0; }
  // Its length now.
  std::optional<std::uint64_t> size() const;
  // Cuts it back to `length` bytes.
  Status truncate(std::uint64_t length);
  // Writes every byte at its end.
  Status append(std::span<const char> bytes);

 private:
  friend Status openForAppend(const std::filesystem::path& path, AppendFile& file);
  AppendFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::filesystem::path path_;
};

// Opens `path` for appending, creating it when missing. Refused (with the reason) when a link, a
// FIFO, a folder or anything but a regular file is in its place.
Status openForAppend(const std::filesystem::path& path, AppendFile& file);

// Reads `path` whole into `text`. `missing` is set when nothing is there at all (not an error);
// a link, a FIFO, anything but a regular file, or more than `maxBytes` is refused with the reason.
struct ReadOutcome {
  Status status;
  bool missing = false;
  bool tooLarge = false;
  bool notRegular = false;  // a link, a loop of links, a FIFO, a folder...
};
ReadOutcome readFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& text);

// The system calls writeFile and AppendFile::append go through, and the numbers that make
// writeFile's temporary names, so that tests can make them fail (a full disk, a failing sync) or
// know the names in advance. Replaced only while a ScopedCalls lives; not for threads that write
// at the same time.
struct Calls {
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*fsync)(int fd);
  std::uint64_t (*nameNumber)();  // ".<name>.<16 hex digits of it>.tmp"
};
// The calls as the program makes them.
Calls systemCalls();
// The temporary name writeFile makes for `target` from `number`.
std::filesystem::path temporaryName(const std::filesystem::path& target, std::uint64_t number);
inline constexpr int kTemporaryNameAttempts = 16;
class ScopedCalls {
 public:
  explicit ScopedCalls(Calls calls);
  ~ScopedCalls();
  ScopedCalls(const ScopedCalls&) = delete;
  ScopedCalls& operator=(const ScopedCalls&) = delete;

 private:
  Calls previous_;
};

}  // namespace engine::safe_file
