#pragma once
// JSON texts sent one per line (the automation bridge's lines, the scene dump, the image request
// list inside a message). JSON writers leave DEL, the C1 controls and the separators U+2028 and
// U+2029 raw in strings, and some line-based readers split lines at them; here they are written
// as \u escapes.
#include <string>
#include <string_view>

namespace engine {

// `json` (a JSON writer's output: UTF-8, every character above U+007E inside a string) with DEL,
// U+0080..U+009F, U+2028 and U+2029 written as \u escapes. The value it encodes is unchanged.
std::string lineSafeJson(std::string_view json);

// Appends `text` to `out` as a JSON string, quotes included: escaped as JSON requires, line-safe
// as above, and with every ill-formed UTF-8 sequence replaced by U+FFFD.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace engine
