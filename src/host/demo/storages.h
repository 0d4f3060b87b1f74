#pragma once
// The storages the demo box can download games to: its own storage ("Local"), whose space is
// the real free and total space of the file system that holds the state folder, and a simulated
// memory card, a folder of the state folder with a card's capacity. One of them is chosen; the
// download engine stores new packages there.
//
// Storages are named by their ids only ("local", "card"): a choice from the UI is compared with
// these ids and never becomes part of a path. Without a state folder the box has no card.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::demo {

// Free and total bytes of a storage.
struct StorageSpace {
  std::uint64_t free = 0;
  std::uint64_t total = 0;
  friend bool operator==(const StorageSpace&, const StorageSpace&) = default;
};

// "950 B", "24.0 KB", "7.2 MB", "12.3 GB": sizes as the box words them (units of 1024).
std::string sizeText(std::uint64_t bytes);

class Storages {
 public:
  // The space of the file system that holds a path; nullopt when it cannot be measured.
  using Measure = std::function<std::optional<StorageSpace>(const std::filesystem::path& path)>;
  static std::optional<StorageSpace> fileSystemSpace(const std::filesystem::path& path);

  static constexpr std::string_view kLocalId = "local";
  static constexpr std::string_view kCardId = "card";
  // The simulated card's capacity.
  static constexpr std::uint64_t kCardBytes = 32ull << 30;

  struct Entry {
    std::string id;
    std::string name;                // as the storage list and the device status show it
    std::filesystem::path root;      // where its downloads go; empty: the engine's own folder
  };

  // The storages of a box whose state folder is `stateFolder` (may be empty), named in
  // `language` ("CHN" Chinese, else English). "Local" is chosen until choose() says otherwise.
  Storages(std::filesystem::path stateFolder, std::string language, Measure measure = fileSystemSpace);

  const std::vector<Entry>& entries() const { return entries_; }
  const Entry& chosen() const { return entries_[chosen_]; }
  // Chooses the storage with this id; false, and nothing changes, for an id the box lacks.
  bool choose(std::string_view id);

  // The space of a storage now; nullopt when it cannot be measured. The card's free space is
  // its capacity less what its folder holds, and never more than the disk under it has free.
  std::optional<StorageSpace> spaceOf(const Entry& entry) const;
  // The free bytes for downloads into `root`: the card's when it is the card's root, else the
  // disk's (the download engine measures its root so).
  std::optional<std::uint64_t> freeBytesAt(const std::filesystem::path& root) const;
  // The storage list for the UI: storage_id, storage_name, select_state ("1" for the chosen
  // one, else "0") and free_space, worded in the language.
  std::string listJson() const;

 private:
  std::string spaceWords(const Entry& entry) const;

  std::filesystem::path stateFolder_;
  bool chinese_;
  Measure measure_;
  std::filesystem::path cardFolder_;
  std::vector<Entry> entries_;
  std::size_t chosen_ = 0;
};

}  // namespace host::demo
