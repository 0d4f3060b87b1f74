#include "engine/log.h"

#include <atomic>
#include <cstdio>
#include <utility>

#include "engine/utf8.h"

namespace engine::log {

namespace {
std::atomic<Level> gLevel{Level::warn};
Sink gSink;  // set once at start, before any thread logs
// Indexed by the numeric value of Level, so the order must match the enum; parseLevel relies on it
// too.
constexpr const char* kNames[] = {"debug", "info", "warn", "error", "off"};
}  // namespace

void setLevel(Level lv) { gLevel = lv; }
Level level() { return gLevel; }
// off works as a threshold that silences everything, but a message at level off is refused even
// then.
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

std::string formatLine(Level lv, std::string_view message) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string line = "[";
  line += kNames[static_cast<int>(lv)];
  line += "] ";
  line.reserve(line.size() + message.size());
  for (std::size_t i = 0; i < message.size();) {
    const auto byte = static_cast<unsigned char>(message[i]);
    const std::size_t length = utf8SequenceLength(message, i);
    // A byte that starts no valid sequence is escaped alone, and the scan resumes at the very next
    // byte. Byte 0x1B becomes \x1b.
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      switch (byte) {
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        case '\t': line += "\\t"; break;
        default:
          line += "\\x";
          line += kHex[byte >> 4];
          line += kHex[byte & 0xF];
      }
      ++i;
      continue;
    }
    const std::string_view character = message.substr(i, length);
    i += length;
    // C1 controls are U+0080..U+009F (C2 80..C2 9F); the separators U+2028 and U+2029 end lines
    // for some readers.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
    if (c1) {
      line += "\\u00";
      line += kHex[static_cast<unsigned char>(character[1]) >> 4];
      line += kHex[static_cast<unsigned char>(character[1]) & 0xF];
    } else if (character == "\u2028" || character == "\u2029") {
      line += character == "\u2028" ? "\\u2028" : "\\u2029";
    } else if (character == "\\") {
      // Doubling keeps a backslash followed by n in the message distinct from an escaped newline.
      line += "\\\\";
    } else {
      line += character;
    }
  }
  return line;
}

void setSink(Sink sink) { gSink = std::move(sink); }

void write(Level lv, std::string_view message) {
  if (gSink) {
    gSink(lv, message);
    return;
  }
  const std::string line = formatLine(lv, message) + '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace engine::log
