#pragma once
// Reads the UI's outbound message text, which is close to JSON but not JSON:
//
//   {'action':'lua_request_gamedetail','key':'detail_games','data':{'app_id':'611'}}
//   {'action':'lua_request_my_game','key':installed_games,'data':''}
//   {'keyword':'kart 64','page_size' : '32','page_count' : '2'}
//
// Accepted on top of standard JSON: single-quoted strings (taken literally, no escapes), bare
// words (letters, digits and _ . + -) as strings or object keys, and blanks anywhere between
// tokens. Double-quoted strings, numbers, true, false and null keep their JSON meaning, so the
// image request list, which the UI sends as standard JSON, reads back with its numbers intact.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace host::demo {

// Texts longer than this are refused without being read.
inline constexpr std::size_t kMaxLooseTextBytes = 1024 * 1024;
// Lists and objects nested deeper than this are refused (the UI never nests more than four).
inline constexpr int kMaxLooseDepth = 32;

// The value written in `text`, as a JSON tree: single-quoted strings and bare words become
// strings, a bare word that is a JSON number or literal keeps that meaning ('611' and 611 thus
// differ). nullopt when the text is not one well-formed value (trailing text, unterminated
// strings, control characters inside strings, trailing commas, too deep, too long). Ill-formed
// UTF-8 is repaired first. Never throws.
std::optional<nlohmann::json> readLoose(std::string_view text);

}  // namespace host::demo
