#pragma once
// The texts of download status records: percentages as the host words them, a number followed
// by "%" ("45%"), and which parts of a record can be applied. The game detail and the game
// manager read them the same way, and show them again the same way.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "model/game_detail.h"
#include "model/game_state.h"

namespace widgets {
class progressBar;
}

namespace games {

// Puts a game's progress bar as a state's row says (model/game_state.h): the detail's bar and the
// manager's bars change alike.
void showGauge(widgets::progressBar& bar, model::Gauge gauge);

// The number of a percentage text: all its characters but the last, which must be "%". None for
// anything else (no number, trailing text, an absurdly long text, not finite).
inline std::optional<double> percentOf(std::string_view text) {
  if (text.size() < 2 || text.size() > 16 || text.back() != '%') return std::nullopt;
  const std::string_view digits = text.substr(0, text.size() - 1);
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A percentage as a bar's text shows it: whole numbers without a fraction.
inline std::string numberText(double value) {
  char out[32];
  if (std::trunc(value) == value && std::abs(value) < 1e15) {
    std::snprintf(out, sizeof out, "%.0f", value);
  } else {
    std::snprintf(out, sizeof out, "%g", value);
  }
  return out;
}

// The part of a status record a screen can apply: a field that does not read (a state code that
// is no whole number, a progress that is no percentage, an oversized speed) is left out and
// logged under `screen`, and the rest of the record still counts.
model::DownloadStatus readablePart(const model::DownloadStatus& record, std::string_view screen);

// The digits of a percentage text that percentOf reads, "%" left off.
inline std::string percentDigits(const std::string& text) { return text.substr(0, text.size() - 1); }

}  // namespace games
