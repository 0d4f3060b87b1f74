#pragma once
// Texts from the host made safe to draw: gamepad names, storage names and sizes, search messages.
// The host may send anything there (a name of ten thousand characters, control characters); what
// the screen draws stays one readable piece of text of a bounded size.
#include <cstddef>
#include <string>
#include <string_view>

namespace device {

// The text with each line break or tab turned into a space and every other control character
// (C0, DEL, C1, the line and paragraph separators) into U+FFFD, cut after maxChars code points
// with an ellipsis. Ill-formed UTF-8 is repaired first.
std::string shownText(std::string_view text, std::size_t maxChars);

}  // namespace device
