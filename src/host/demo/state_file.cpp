#include "host/demo/state_file.h"

#include <system_error>

#include "engine/log.h"
#include "engine/safe_file.h"

namespace host::demo {

namespace fs = std::filesystem;

std::optional<std::string> readStateFile(const fs::path& path, std::uintmax_t maxBytes, StateFileUse use) {
  std::string text;
  const engine::safe_file::ReadOutcome read = engine::safe_file::readFile(path, maxBytes, text);
  if (read.missing) return std::nullopt;
  if (read.notRegular) {
    // Not the box's own file: left alone (the next save puts a file of its own in its place).
    engine::log::warn(use.logPrefix, ": ", path.string(), " refused (", read.status.reason, "); ", use.otherwise);
    return std::nullopt;
  }
  if (!read.status) {
    setStateFileAside(path, read.status.reason, use);
    return std::nullopt;
  }
  return text;
}

void setStateFileAside(const fs::path& path, std::string_view why, StateFileUse use) {
  // Kept for whoever wants to look at it.
  fs::path aside = path;
  aside += ".corrupt";
  std::error_code error;
  fs::rename(path, aside, error);
  engine::log::warn(use.logPrefix, ": ", path.string(), " not read (", why, "); ",
                    error ? "left where it is" : "set aside as " + aside.string(), ", ", use.otherwise);
}

}  // namespace host::demo
