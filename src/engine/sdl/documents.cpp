/*
 * Keeps file access for host-given names within one folder, in two stages. resolve() first checks
 * the name as text, then follows existing links and compares the result with the folder's
 * canonical path; openInside() later walks that path from the root one component at a time,
 * refusing links, since the disk may have changed in between. OpenFile owns each descriptor on
 * that walk, so a failed step closes what was open.
 */
#include "engine/sdl/documents.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <system_error>

#include "engine/log.h"

namespace engine::sdl {

namespace fs = std::filesystem;

namespace {
constexpr size_t kMaxNameLength = 1024;
constexpr size_t kMaxComponentLength = 255;

// Compares whole components, not characters: /data/docs2 shares a prefix with /data/docs but is
// not under it. Both paths must be in the same canonical form.
bool isUnder(const fs::path& root, const fs::path& candidate) {
  auto r = root.begin();
  auto c = candidate.begin();
  for (; r != root.end(); ++r, ++c) {
    if (r->empty()) continue;  // a trailing separator of root
    if (c == candidate.end() || *r != *c) return false;
  }
  return true;
}
}  // namespace

bool isPlainRelativeName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || name.front() == '/') return false;
  size_t start = 0;
  // The bound is <= so that a trailing slash is caught: for "a/" the second pass starts at 2, the
  // size, and finds an empty part.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.size() > kMaxComponentLength) return false;
    for (unsigned char c : part) {
      if (c < 0x20 || c == 0x7F || c == '\\') return false;
    }
    start = end + 1;
  }
  return true;
}

std::optional<fs::path> resolveInside(const fs::path& root, std::string_view name) {
  if (!isPlainRelativeName(name)) return std::nullopt;
  std::error_code ec;
  // weakly_canonical follows the links that exist, so a link pointing out is caught here.
  const fs::path resolved = fs::weakly_canonical(root / fs::path(name), ec);
  if (ec || !isUnder(root, resolved)) return std::nullopt;
  return resolved;
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<OpenFile> openInside(const fs::path& root, const fs::path& path) {
  const fs::path relative = path.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") {
    // Set by hand, because the reader of an image tells a missing file from a refused one by
    // errno.
    errno = EACCES;
    return std::nullopt;
  }
  const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) return std::nullopt;
  OpenFile at(rootFd);
  for (auto part = relative.begin(); part != relative.end(); ++part) {
    // O_NONBLOCK: a FIFO put in a file's place must not hang the reader.
    const int flags = std::next(part) == relative.end() ? O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY
                                                        : O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::openat(at.fd(), part->c_str(), flags);
    if (fd < 0) return std::nullopt;
    // The new descriptor is already open, so the assignment can close its parent folder.
    at = OpenFile(fd);
  }
  return at;
}

fs::path DocumentsFolder::defaultPath() {
  fs::path base;
  // A relative value is passed over, as the XDG rules ask.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    base = fs::path(home) / ".local" / "share";
  } else {
    base = fs::temp_directory_path();
  }
  return base / "gamecentre" / "documents";
}

std::optional<DocumentsFolder> DocumentsFolder::open(const std::optional<fs::path>& folder) {
  const fs::path wanted = folder.value_or(defaultPath());
  std::error_code ec;
  fs::create_directories(wanted, ec);
  // Decides alone whether the folder is usable, so one that already existed passes too.
  if (!fs::is_directory(wanted, ec)) {
    log::error("documents folder cannot be made: ", wanted.string());
    return std::nullopt;
  }
  // Links in the folder's own path are resolved here once, as resolveInside() needs a canonical
  // root.
  fs::path canonical = fs::canonical(wanted, ec);
  if (ec) {
    log::error("documents folder cannot be resolved: ", wanted.string());
    return std::nullopt;
  }
  return DocumentsFolder(std::move(canonical));
}

std::optional<fs::path> DocumentsFolder::resolve(std::string_view name) const {
  auto path = resolveInside(root_, name);
  if (!path) log::debug("refused document name: ", name);
  return path;
}

}  // namespace engine::sdl
