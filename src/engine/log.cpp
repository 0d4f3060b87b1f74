#include "engine/log.h"

#include <atomic>
#include <cstdio>

namespace engine::log {

namespace {
std::atomic<Level> gLevel{Level::warn};
constexpr const char* kNames[] = {"debug", "info", "warn", "error", "off"};
}  // namespace

void setLevel(Level lv) { gLevel = lv; }
Level level() { return gLevel; }
bool enabled(Level lv) { return lv != Level::off && static_cast<int>(lv) >= static_cast<int>(gLevel.load()); }

bool parseLevel(std::string_view text, Level& out) {
  for (int i = 0; i <= static_cast<int>(Level::off); ++i) {
    if (text == kNames[i]) {
      out = static_cast<Level>(i);
      return true;
    }
  }
  return false;
}

void write(Level lv, std::string_view message) {
  std::fprintf(stderr, "[%s] %.*s\n", kNames[static_cast<int>(lv)], static_cast<int>(message.size()), message.data());
}

}  // namespace engine::log
