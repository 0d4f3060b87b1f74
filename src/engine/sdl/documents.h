#pragma once
// The documents folder: where the host stores the images it fetched for us. Files in it are
// named by the host, so a name is only ever resolved inside this folder.
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace engine::sdl {

class DocumentsFolder {
 public:
  // Opens the folder (the per-user default when none is given), creating it if missing;
  // nullopt when it cannot be created or is not a folder.
  static std::optional<DocumentsFolder> open(const std::optional<std::filesystem::path>& folder = std::nullopt);
  // ($XDG_DATA_HOME or ~/.local/share)/gamecentre/documents.
  static std::filesystem::path defaultPath();

  // The folder's canonical path.
  const std::filesystem::path& path() const { return root_; }
  // The path of a host-named file, if the name is a plain relative name that stays inside.
  std::optional<std::filesystem::path> resolve(std::string_view name) const;

 private:
  explicit DocumentsFolder(std::filesystem::path root) : root_(std::move(root)) {}
  std::filesystem::path root_;
};

// True for a relative name made of ordinary components: not empty, no leading '/',
// no "." or ".." components, no empty components, no backslash and no control characters.
bool isPlainRelativeName(std::string_view name);

// The path of name inside root (which must be canonical), or nullopt when the name is not
// plain or, through a symbolic link, would leave root.
std::optional<std::filesystem::path> resolveInside(const std::filesystem::path& root, std::string_view name);

// A file open for reading; closed when the handle goes.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(OpenFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  OpenFile& operator=(OpenFile&& other) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Opens `path`, a path inside root as resolveInside gives it, for reading without following
// any symbolic link below root: every folder on the way and the file itself are opened with
// O_NOFOLLOW, so a link swapped in after the name was checked is refused. nullopt when refused,
// missing (errno ENOENT) or unreadable.
std::optional<OpenFile> openInside(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace engine::sdl
