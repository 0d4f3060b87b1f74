/*
 * Feeds control characters, Unicode line breaks, broken UTF-8 and backslashes to the log formatter
 * and expects visible escapes, while valid printable text passes unchanged.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>

using engine::log::formatLine;
using engine::log::Level;

TEST(Log, HostTextCannotForgeALineOrSteerTheTerminal) {
  // The nul row gives its length, 8, because a string built from the bare literal would end at the
  // zero byte.
  const std::pair<std::string, std::string> cases[] = {
      {"plain text, Ünïcödé 中文", "plain text, Ünïcödé 中文"},
      {"name\n[error] forged", "name\\n[error] forged"},
      {"a\rb\tc", "a\\rb\\tc"},
      {std::string("nul\0here", 8), "nul\\x00here"},
      {"\x1b[2Jclear", "\\x1b[2Jclear"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xc2\x85 \xc2\x9b", "c1 \\u0085 \\u009b"},
      {"sep \xe2\x80\xa8 \xe2\x80\xa9", "sep \\u2028 \\u2029"},
      {"bad \xff\xc3 end", "bad \\xff\\xc3 end"},
      {"back\\slash", "back\\\\slash"},  // so that an escape in the log is always ours
  };
  for (const auto& [message, escaped] : cases) {
    EXPECT_EQ(formatLine(Level::debug, message), "[debug] " + escaped) << escaped;
  }
}
