#include "engine/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace engine::safe_file {

namespace fs = std::filesystem;

namespace {

std::uint64_t randomNumber() {
  thread_local std::mt19937_64 random{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  return random();
}

Calls gCalls{&::write, &::fsync, &randomNumber};

std::string reason(int error) { return std::strerror(error); }

Status failure(std::string_view what, const fs::path& path, std::string_view why) {
  return {std::string(what) + " " + path.string() + ": " + std::string(why), std::string(why)};
}


// Writes every byte to fd through the seam; 0 or the failing call's errno.
int writeAll(int fd, std::span<const char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = gCalls.write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno != 0 ? errno : EIO;
    if (n == 0) return ENOSPC;  // a write that takes nothing will never finish
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Opens `path` with `flags` (O_NOFOLLOW and O_NONBLOCK added) and keeps it only when it is a
// regular file; the descriptor is then blocking again. -1 with errno (ELOOP for a link, EINVAL
// for anything else that is not a regular file) otherwise.
int openRegular(const fs::path& path, int flags, mode_t mode = 0) {
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
  if (fd < 0) return -1;
  struct stat info {};
  const bool measured = ::fstat(fd, &info) == 0;
  if (!measured || !S_ISREG(info.st_mode)) {
    const int error = measured || errno == 0 ? EINVAL : errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

std::string notRegularReason(int error) {
  if (error == ELOOP || error == EMLINK) return "a link is in its place";
  if (error == EINVAL || error == ENXIO || error == EISDIR) return "it is not a regular file";
  return reason(error);
}

}  // namespace

Calls systemCalls() { return {&::write, &::fsync, &randomNumber}; }

// A hidden name beside the target: ".device.json.3f9a06b2e1d4c7a1.tmp".
fs::path temporaryName(const fs::path& target, std::uint64_t number) {
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(number));
  return target.parent_path() / ("." + target.filename().string() + suffix + ".tmp");
}

Status writeFile(const fs::path& path, std::string_view bytes) {
  if (path.empty() || path.filename().empty() || path.native().find('\0') != std::string::npos) {
    return failure("cannot write", path, "not a file name");
  }
  // Only a regular file (or a link, which is replaced, never followed) is ever replaced: a
  // device, a FIFO or a folder under the name is not the program's file to put one in place of.
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
    return failure("cannot write", path, "it is not a regular file");
  }
  fs::path temporary;
  int fd = -1;
  // Fresh names are tried until one is free: each one taken, by anything at all, is passed over.
  for (int attempt = 0; attempt < kTemporaryNameAttempts && fd < 0; ++attempt) {
    temporary = temporaryName(path, gCalls.nameNumber());
    // O_EXCL: a name already taken, by a planted link or FIFO as much as by a file, is never
    // opened; another fresh name is tried.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0 && errno != EEXIST) return failure("cannot write", path, reason(errno));
  }
  if (fd < 0) return failure("cannot write", path, "no free temporary name beside it");

  int error = writeAll(fd, std::span<const char>(bytes.data(), bytes.size()));
  if (error == 0 && gCalls.fsync(fd) != 0) error = errno != 0 ? errno : EIO;
  if (::close(fd) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return failure("cannot write", path, reason(error));
  }
  // The rename itself is made durable by syncing the folder that holds both names.
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return failure("written but not synced:", path, reason(errno));
  error = gCalls.fsync(folderFd) != 0 ? (errno != 0 ? errno : EIO) : 0;
  ::close(folderFd);
  if (error != 0) return failure("written but not synced:", path, reason(error));
  return {};
}

// --- Appending --------------------------------------------------------------------------------

AppendFile::AppendFile(AppendFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

AppendFile::~AppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::uint64_t> AppendFile::size() const {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

Status AppendFile::truncate(std::uint64_t length) {
  if (fd_ < 0) return failure("cannot cut back", path_, "it is not open");
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) return failure("cannot cut back", path_, reason(errno));
  return {};
}

Status AppendFile::append(std::span<const char> bytes) {
  if (fd_ < 0) return failure("cannot write", path_, "it is not open");
  if (const int error = writeAll(fd_, bytes); error != 0) return failure("cannot write", path_, reason(error));
  return {};
}

Status openForAppend(const fs::path& path, AppendFile& file) {
  file = AppendFile();
  const int fd = openRegular(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return failure("cannot open", path, notRegularReason(errno));
  file = AppendFile(fd, path);
  return {};
}

// --- Reading ----------------------------------------------------------------------------------

ReadOutcome readFile(const fs::path& path, std::uintmax_t maxBytes, std::string& text) {
  text.clear();
  ReadOutcome outcome;
  const int fd = openRegular(path, O_RDONLY);
  if (fd < 0) {
    const int error = errno;
    outcome.missing = error == ENOENT;
    outcome.notRegular = error == ELOOP || error == EMLINK || error == EINVAL || error == ENXIO || error == EISDIR;
    if (!outcome.missing) outcome.status = failure("cannot read", path, notRegularReason(error));
    return outcome;
  }
  char buffer[16 * 1024];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      outcome.status = failure("cannot read", path, reason(errno));
      break;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > maxBytes) {
      outcome.tooLarge = true;
      outcome.status = failure("cannot read", path, "it is too large");
      break;
    }
  }
  ::close(fd);
  if (!outcome.status) text.clear();
  return outcome;
}

// --- The seam for tests -----------------------------------------------------------------------

ScopedCalls::ScopedCalls(Calls calls) : previous_(gCalls) { gCalls = calls; }
ScopedCalls::~ScopedCalls() { gCalls = previous_; }

}  // namespace engine::safe_file
