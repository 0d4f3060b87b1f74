#include "engine/sdl/documents.h"

#include <cstdlib>
#include <system_error>

#include "engine/log.h"

namespace engine::sdl {

namespace fs = std::filesystem;

namespace {
constexpr size_t kMaxNameLength = 1024;
constexpr size_t kMaxComponentLength = 255;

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

fs::path DocumentsFolder::defaultPath() {
  fs::path base;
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
  if (!fs::is_directory(wanted, ec)) {
    log::error("documents folder cannot be made: ", wanted.string());
    return std::nullopt;
  }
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
