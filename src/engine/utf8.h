#pragma once
// UTF-8 checks for texts that come from outside (the host, files it names).
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool isValidUtf8(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD, one replacement per maximal
// ill-formed subpart (the usual practice, so that one bad byte costs one character).
std::string repairUtf8(std::string_view text);

// The length in bytes of the well-formed character starting at text[at] (at < text.size()), or
// 0 when the bytes there are not one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

}  // namespace engine
