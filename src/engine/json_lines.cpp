#include "engine/json_lines.h"

#include "engine/utf8.h"

namespace engine {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendUnicodeEscape(std::string& out, unsigned code) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

// True for the bytes that start a character to escape: DEL, and the lead bytes of U+0080..U+009F
// and U+2028/U+2029. Everything else is copied in runs.
bool mayNeedEscape(unsigned char byte) { return byte == 0x7F || byte == 0xC2 || byte == 0xE2; }

// For JSON strings, also the characters JSON itself requires escaped.
bool mayNeedStringEscape(unsigned char byte) { return byte < 0x20 || byte == '"' || byte == '\\' || mayNeedEscape(byte); }

// Appends the character at json[i] (whose first byte passed mayNeedEscape), escaped if it splits
// lines; returns the index after what it consumed.
std::size_t appendLineSafe(std::string& out, std::string_view json, std::size_t i) {
  const auto byte = static_cast<unsigned char>(json[i]);
  const auto next = i + 1 < json.size() ? static_cast<unsigned char>(json[i + 1]) : 0;
  const auto third = i + 2 < json.size() ? static_cast<unsigned char>(json[i + 2]) : 0;
  if (byte == 0x7F) {
    appendUnicodeEscape(out, byte);
    return i + 1;
  }
  if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080..U+009F
    appendUnicodeEscape(out, next);
    return i + 2;
  }
  if (byte == 0xE2 && next == 0x80 && (third == 0xA8 || third == 0xA9)) {  // U+2028, U+2029
    appendUnicodeEscape(out, third == 0xA8 ? 0x2028 : 0x2029);
    return i + 3;
  }
  out += json[i];
  return i + 1;
}

// Appends the bytes of text from i up to the next one that passes `stop`; returns its index.
template <class Stop>
std::size_t appendRun(std::string& out, std::string_view text, std::size_t i, Stop stop) {
  std::size_t end = i;
  while (end < text.size() && !stop(static_cast<unsigned char>(text[end]))) ++end;
  out.append(text.data() + i, end - i);
  return end;
}

}  // namespace

std::string lineSafeJson(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  for (std::size_t i = appendRun(out, json, 0, mayNeedEscape); i < json.size(); i = appendRun(out, json, i, mayNeedEscape)) {
    i = appendLineSafe(out, json, i);
  }
  return out;
}

void appendJsonString(std::string& out, std::string_view text) {
  std::string repaired;
  if (!isValidUtf8(text)) {
    repaired = repairUtf8(text);
    text = repaired;
  }
  out += '"';
  for (std::size_t i = appendRun(out, text, 0, mayNeedStringEscape); i < text.size();
       i = appendRun(out, text, i, mayNeedStringEscape)) {
    const char ch = text[i];
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (static_cast<unsigned char>(ch) < 0x20) {
          appendUnicodeEscape(out, static_cast<unsigned char>(ch));
        } else {
          i = appendLineSafe(out, text, i);
          continue;
        }
    }
    ++i;
  }
  out += '"';
}

}  // namespace engine
