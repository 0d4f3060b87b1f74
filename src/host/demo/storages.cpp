/*
 * Keeps the places a box can store downloads in, measures their space and words it for a list in
 * Chinese or English. Local comes first and stands for the real disk; the card, present only with
 * a state folder, is a folder on that disk given a fixed size. Both the list and the free-space
 * query get their figures from spaceOf, which measures anew on each call.
 */
#include "host/demo/storages.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/log.h"

namespace host::demo {

namespace {

using Json = nlohmann::ordered_json;

// The bytes of the regular files under `folder` (links are not followed); 0 when it is missing.
std::uint64_t bytesUnder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::uint64_t total = 0;
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from `ec`, so a file that cannot be read is skipped, while an error of the walk
    // itself ends it with the total so far.
    std::error_code sizeError;
    if (!it->is_symlink(sizeError) && it->is_regular_file(sizeError)) {
      const auto size = it->file_size(sizeError);
      if (!sizeError) total += size;
    }
  }
  return total;
}

}  // namespace

// Rounds to the nearest tenth: 1536 bytes read "1.5 KB". Beyond the last unit the number just
// grows.
std::string sizeText(std::uint64_t bytes) {
  static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
  if (bytes < 1024) return std::to_string(bytes) + " B";
  double value = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  // Rounded to one decimal before the unit is chosen, so 1023.96 KB reads "1.0 MB".
  while (value >= 1023.95 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

std::optional<StorageSpace> Storages::fileSystemSpace(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::space_info info = std::filesystem::space(path, ec);
  // The standard library reports a figure it cannot determine as -1 converted to unsigned.
  if (ec || info.capacity == static_cast<std::uintmax_t>(-1)) return std::nullopt;
  return StorageSpace{static_cast<std::uint64_t>(info.available), static_cast<std::uint64_t>(info.capacity)};
}

Storages::Storages(std::filesystem::path stateFolder, std::string language, Measure measure)
    : stateFolder_(std::move(stateFolder)), chinese_(language == "CHN"), measure_(std::move(measure)) {
  // Local is where the download engine keeps its packages by itself.
  entries_.push_back({std::string(kLocalId), chinese_ ? "本地" : "Local",
                      stateFolder_.empty() ? std::filesystem::path() : stateFolder_ / "packages"});
  // The card must stay the second entry, since freeBytesAt finds it by position.
  if (!stateFolder_.empty()) {
    cardFolder_ = stateFolder_ / "card";
    entries_.push_back({std::string(kCardId), chinese_ ? "SD卡" : "SD Card", cardFolder_ / "packages"});
  }
}

bool Storages::choose(std::string_view id) {
  const auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
  // An unknown id leaves the earlier choice in place.
  if (entry == entries_.end()) return false;
  chosen_ = static_cast<std::size_t>(entry - entries_.begin());
  return true;
}

std::optional<StorageSpace> Storages::spaceOf(const Entry& entry) const {
  // The disk under the state folder (or under the temporary folder, where the engine keeps its
  // packages without one).
  std::error_code ec;
  const std::filesystem::path disk = stateFolder_.empty() ? std::filesystem::temp_directory_path(ec) : stateFolder_;
  const auto real = measure_ ? measure_(disk) : std::nullopt;
  // Local passes on an unknown measurement, while the card still has its own size to report.
  if (entry.id != kCardId) return real;
  const std::uint64_t held = bytesUnder(cardFolder_);
  // The comparison keeps the unsigned subtraction from wrapping when the folder holds more than
  // the card's size. The real disk then lowers the result if it has less room.
  std::uint64_t free = held >= kCardBytes ? 0 : kCardBytes - held;
  if (real) free = std::min(free, real->free);
  return StorageSpace{free, kCardBytes};
}

std::optional<std::uint64_t> Storages::freeBytesAt(const std::filesystem::path& root) const {
  // A root other than the card's counts as Local; without a state folder there is no second entry
  // to compare with.
  const bool card = entries_.size() > 1 && root == entries_[1].root;
  const auto space = spaceOf(entries_[card ? 1 : 0]);
  return space ? std::optional(space->free) : std::nullopt;
}

std::string Storages::spaceWords(const Entry& entry) const {
  const auto space = spaceOf(entry);
  if (!space) return chinese_ ? "空间未知" : "Space unknown";
  return chinese_ ? "可用 " + sizeText(space->free) + "，共 " + sizeText(space->total)
                  : sizeText(space->free) + " free of " + sizeText(space->total);
}

std::string Storages::listJson() const {
  Json list = Json::array();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // The selection goes out as the text "1" or "0", and free_space as a worded phrase, not a
    // number.
    list.push_back({{"storage_id", entries_[i].id},
                    {"storage_name", entries_[i].name},
                    {"select_state", i == chosen_ ? "1" : "0"},
                    {"free_space", spaceWords(entries_[i])}});
  }
  return list.dump();
}

}  // namespace host::demo
