#include "host/demo/loose_reader.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/log.h"
#include "protocol/utf8.h"

namespace host::demo {

namespace {

using Json = nlohmann::json;

bool isBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

bool isWordChar(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '.' ||
         ch == '+' || ch == '-';
}

bool isControl(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  return byte < 0x20 || byte == 0x7F;
}

// A recursive-descent reader over one text. Every rule returns false on the first thing that
// does not fit; nothing is thrown from here (the JSON library is only asked to parse single
// tokens, without exceptions).
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<Json> document() {
    Json out;
    if (!value(out, 0)) return std::nullopt;
    skipBlanks();
    if (pos_ != text_.size()) return std::nullopt;  // text after the value
    return out;
  }

 private:
  void skipBlanks() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  }

  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }

  bool value(Json& out, int depth) {
    skipBlanks();
    if (atEnd()) return false;
    switch (peek()) {
      case '{': return object(out, depth + 1);
      case '[': return list(out, depth + 1);
      case '\'': return singleQuoted(out);
      case '"': return doubleQuoted(out);
      default: return word(out);
    }
  }

  bool object(Json& out, int depth) {
    if (depth > kMaxLooseDepth) return false;
    ++pos_;  // {
    out = Json::object();
    skipBlanks();
    if (!atEnd() && peek() == '}') {
      ++pos_;
      return true;
    }
    for (;;) {
      std::string name;
      if (!key(name)) return false;
      skipBlanks();
      if (atEnd() || peek() != ':') return false;
      ++pos_;
      Json member;
      if (!value(member, depth)) return false;
      out[name] = std::move(member);
      skipBlanks();
      if (atEnd()) return false;
      if (peek() == '}') {
        ++pos_;
        return true;
      }
      if (peek() != ',') return false;
      ++pos_;
    }
  }

  bool list(Json& out, int depth) {
    if (depth > kMaxLooseDepth) return false;
    ++pos_;  // [
    out = Json::array();
    skipBlanks();
    if (!atEnd() && peek() == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      Json element;
      if (!value(element, depth)) return false;
      out.push_back(std::move(element));
      skipBlanks();
      if (atEnd()) return false;
      if (peek() == ']') {
        ++pos_;
        return true;
      }
      if (peek() != ',') return false;
      ++pos_;
    }
  }

  // An object key: quoted either way, or a bare word (always a string, even when numeric).
  bool key(std::string& out) {
    skipBlanks();
    if (atEnd()) return false;
    Json name;
    if (peek() == '\'') {
      if (!singleQuoted(name)) return false;
    } else if (peek() == '"') {
      if (!doubleQuoted(name)) return false;
    } else {
      const std::string_view bare = wordToken();
      if (bare.empty()) return false;
      name = std::string(bare);
    }
    out = name.get<std::string>();
    return true;
  }

  // '...': everything up to the next single quote, taken as it stands.
  bool singleQuoted(Json& out) {
    const std::size_t start = ++pos_;
    while (!atEnd() && peek() != '\'') {
      if (isControl(peek())) return false;
      ++pos_;
    }
    if (atEnd()) return false;  // unterminated
    out = std::string(text_.substr(start, pos_ - start));
    ++pos_;
    return true;
  }

  // "...": a JSON string with its escapes; the token is handed to the JSON parser whole.
  bool doubleQuoted(Json& out) {
    const std::size_t start = pos_++;
    bool escaped = false;
    while (!atEnd()) {
      const char ch = peek();
      ++pos_;
      if (escaped) {
        escaped = false;
      } else if (ch == '\\') {
        escaped = true;
      } else if (ch == '"') {
        out = Json::parse(text_.substr(start, pos_ - start), nullptr, /*allow_exceptions=*/false);
        return out.is_string();
      }
    }
    return false;  // unterminated
  }

  std::string_view wordToken() {
    const std::size_t start = pos_;
    while (!atEnd() && isWordChar(peek())) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // A bare word: a JSON number or literal when it is one, else a string.
  bool word(Json& out) {
    const std::string_view token = wordToken();
    if (token.empty()) return false;
    const char first = token.front();
    const bool mayBeJson = first == '-' || (first >= '0' && first <= '9') || token == "true" || token == "false" ||
                           token == "null";
    if (mayBeJson) {
      Json parsed = Json::parse(token, nullptr, /*allow_exceptions=*/false);
      if (!parsed.is_discarded()) {
        out = std::move(parsed);
        return true;
      }
    }
    out = std::string(token);
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<Json> readLoose(std::string_view text) {
  if (text.size() > kMaxLooseTextBytes) {
    engine::log::debug("loose reader: refused a text of ", text.size(), " bytes");
    return std::nullopt;
  }
  try {
    const std::string repaired = protocol::repairUtf8(text);
    return Reader(repaired).document();
  } catch (const std::exception& error) {
    // Only allocation can fail in here; the text is refused like any other it cannot read.
    engine::log::debug("loose reader: ", error.what());
    return std::nullopt;
  }
}

}  // namespace host::demo
