#pragma once
// The texts of download status records: percentages as the host words them, a number followed
// by "%" ("45%"), and whether a record can be applied at all. The game detail and the game
// manager read them the same way, and show them again the same way.
#include <charconv>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "model/game_detail.h"

namespace games {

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

// Why a status record cannot be applied, or none when it can: a screen that shows it keeps its
// last good state rather than show part of a record it cannot read.
inline const char* downloadStatusProblem(const model::DownloadStatus& r) {
  constexpr std::size_t kMaxSpeed = 1024;
  if (r.stateCode && !r.stateCode->whole()) return "a state code that is not a whole number";
  if (r.downloadProgress && !percentOf(*r.downloadProgress)) return "a malformed download progress";
  if (r.dzipProgress && !percentOf(*r.dzipProgress)) return "a malformed unzip progress";
  if (r.downloadSpeed.size() > kMaxSpeed) return "an oversized speed";
  return nullptr;
}

// The digits of a percentage text that percentOf reads, "%" left off.
inline std::string percentDigits(const std::string& text) { return text.substr(0, text.size() - 1); }

}  // namespace games
