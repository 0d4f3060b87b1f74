#pragma once
// UTF-8 checks for texts that come from the host.
#include <string>
#include <string_view>

namespace shell {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool isValidUtf8(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD, one replacement per maximal
// ill-formed subpart (the usual practice, so that one bad byte costs one character).
std::string repairUtf8(std::string_view text);

}  // namespace shell
