#pragma once
// The storage of the demo box: how much room its games take and how much is left for them.
//
// Space is counted in the games' declared sizes, the sizes the UI shows, although the packages
// on disk are scaled down (package.h): the box behaves as if every declared byte were real. Its
// free space is the smaller of the room left in its capacity (a demo option, a few GiB unless
// told otherwise) and the free space of the file system under its download root, so a small
// capacity shows the no-space warning on any machine and a full disk shows it too.
//
// What a game holds, by its state:
//   a package (states 1 to 6 and 9): the share of its declared size that the partial package holds;
//   unpacked files (5, 6 and 9): its declared size again, taken when unpacking starts;
//   an installed version (7, 8, and an update in progress): its declared size.
// So a download needs the declared size, unpacking it the declared size once more, and the
// installation gives the package's room back.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace host::demo {

// The space one game holds, in declared bytes.
struct GameSpace {
  std::uint64_t declared = 0;     // the game's declared size
  std::uint64_t packageBytes = 0; // bytes of its package on disk (scaled) ...
  std::uint64_t packageSize = 0;  // ... of a whole package of this many
  bool unpacked = false;          // its unpacked files are on the box
  bool installed = false;         // a version of it is installed
};

// What `space` holds, in declared bytes.
std::uint64_t heldBytes(const GameSpace& space);
// The declared bytes of the package part that `space` holds.
std::uint64_t packageShare(const GameSpace& space);

// "0 B", "950 B", "24 KB", "7.2 MB", "1.1 GB": sizes as the box words them (binary units with
// the catalogue's labels), rounded up so that a shortfall is never understated.
std::string spaceText(std::uint64_t bytes);

class Storage {
 public:
  // The free bytes of the file system that holds `path`; nullopt when it cannot be measured.
  using FreeSpace = std::function<std::optional<std::uint64_t>(const std::filesystem::path& path)>;
  static constexpr std::uint64_t kDefaultCapacity = 4ull << 30;

  // The file system's own free space, as std::filesystem::space reports it.
  static std::optional<std::uint64_t> fileSystemFree(const std::filesystem::path& path);

  // The box stores its downloads under `root`; `capacity` bounds what its games may hold.
  explicit Storage(std::filesystem::path root, std::uint64_t capacity = kDefaultCapacity, FreeSpace freeSpace = fileSystemFree);

  // Where the box's downloads go.
  const std::filesystem::path& root() const { return root_; }
  // Another download root (another storage of the box); what the games hold is counted anew.
  void setRoot(std::filesystem::path root) { root_ = std::move(root); }
  std::uint64_t capacity() const { return capacity_; }

  // The bytes still free when the games hold `used`: the capacity left or the file system's
  // free space, whichever is smaller. A file system that cannot be measured does not limit.
  std::uint64_t freeBytes(std::uint64_t used) const;
  // How many bytes are missing to store `need` more while the games hold `used`; nullopt when
  // it fits.
  std::optional<std::uint64_t> shortfall(std::uint64_t need, std::uint64_t used) const;

 private:
  std::filesystem::path root_;
  std::uint64_t capacity_;
  FreeSpace freeSpace_;
};

}  // namespace host::demo
