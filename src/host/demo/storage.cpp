#include "host/demo/storage.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace host::demo {

std::uint64_t packageShare(const GameSpace& space) {
  if (space.packageSize == 0 || space.packageBytes == 0) return 0;
  if (space.packageBytes >= space.packageSize) return space.declared;
  // In long double: a declared size of terabytes times a package of megabytes overflows 64 bits.
  return static_cast<std::uint64_t>(static_cast<long double>(space.declared) * static_cast<long double>(space.packageBytes) /
                                    static_cast<long double>(space.packageSize));
}

std::uint64_t heldBytes(const GameSpace& space) {
  std::uint64_t held = packageShare(space);
  if (space.unpacked) held += space.declared;
  if (space.installed) held += space.declared;
  return held;
}

std::string spaceText(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  // Whole kilobytes, else megabytes or gigabytes with one decimal; always rounded up (1.01 GB
  // reads 1.1 GB), and a figure that rounds up to the next unit is written in it.
  const std::uint64_t kilo = (bytes + 1023) / 1024;
  if (kilo < 1024) return std::to_string(kilo) + " KB";
  const auto tenthsOf = [bytes](std::uint64_t unit) { return bytes / unit * 10 + ((bytes % unit) * 10 + unit - 1) / unit; };
  const bool giga = tenthsOf(1ull << 20) >= 10240;
  const std::uint64_t tenths = tenthsOf(giga ? (1ull << 30) : (1ull << 20));
  char text[48];
  std::snprintf(text, sizeof text, "%llu.%llu %s", static_cast<unsigned long long>(tenths / 10),
                static_cast<unsigned long long>(tenths % 10), giga ? "GB" : "MB");
  return text;
}

std::optional<std::uint64_t> Storage::fileSystemFree(const std::filesystem::path& path) {
  std::error_code error;
  // The root may not exist yet (nothing downloaded): its nearest existing folder tells.
  std::filesystem::path probe = path;
  while (!probe.empty() && !std::filesystem::exists(probe, error)) {
    if (probe == probe.parent_path()) break;
    probe = probe.parent_path();
  }
  const auto info = std::filesystem::space(probe.empty() ? std::filesystem::path(".") : probe, error);
  if (error) return std::nullopt;
  return static_cast<std::uint64_t>(info.available);
}

Storage::Storage(std::filesystem::path root, std::uint64_t capacity, FreeSpace freeSpace)
    : root_(std::move(root)), capacity_(capacity), freeSpace_(std::move(freeSpace)) {}

std::uint64_t Storage::freeBytes(std::uint64_t used) const {
  std::uint64_t free = capacity_ > used ? capacity_ - used : 0;
  if (freeSpace_) {
    if (const auto disk = freeSpace_(root_)) free = std::min(free, *disk);
  }
  return free;
}

std::optional<std::uint64_t> Storage::shortfall(std::uint64_t need, std::uint64_t used) const {
  const std::uint64_t free = freeBytes(used);
  if (need <= free) return std::nullopt;
  return need - free;
}

}  // namespace host::demo
