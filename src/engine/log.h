#pragma once
// Debug output to the console. Logging carries no behaviour; the program sets the level once.
// Messages often hold text from the host or the catalogue, so a line is written with every
// control character escaped: a value holding a newline cannot forge a line of its own.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { debug = 0, info = 1, warn = 2, error = 3, off = 4 };

void setLevel(Level level);
Level level();
bool enabled(Level level);
// Parses "debug", "info", "warn", "error" or "off".
bool parseLevel(std::string_view text, Level& out);
void write(Level level, std::string_view message);
// Where enabled messages go: standard error when none is set (the default). A tool that reads
// the log itself (the host checker reports why a payload was ignored) sets one before anything
// logs; it is called on whatever thread logs, so it must be safe to call from any thread.
using Sink = std::function<void(Level level, std::string_view message)>;
void setSink(Sink sink);
// The line write() prints (without its newline): "[level] " and the message, with backslashes,
// control characters (C0, DEL, C1), line and paragraph separators and bytes that are not UTF-8
// escaped as \\, \n, \r, \t, \xNN or \uNNNN.
std::string formatLine(Level level, std::string_view message);

namespace detail {
template <class... Args>
void emit(Level lv, const Args&... args) {
  if (!enabled(lv)) return;
  std::ostringstream out;
  (out << ... << args);
  write(lv, out.str());
}
}  // namespace detail

template <class... Args>
void debug(const Args&... args) { detail::emit(Level::debug, args...); }
template <class... Args>
void info(const Args&... args) { detail::emit(Level::info, args...); }
template <class... Args>
void warn(const Args&... args) { detail::emit(Level::warn, args...); }
template <class... Args>
void error(const Args&... args) { detail::emit(Level::error, args...); }

}  // namespace engine::log
