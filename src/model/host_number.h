#pragma once
// A count or page number as the host sends it: a JSON number or a text holding one.
#include <cmath>
#include <limits>
#include <optional>

namespace model {

// Both forms read as the same value; `sentAsText` tells them apart for the few readers that take
// only real numbers (the splash ends on the number 110, not on the text "110").
struct HostNumber {
  double value = 0;
  bool sentAsText = false;

  // The value as a whole number, when it is one that fits an int.
  std::optional<int> whole() const {
    if (!std::isfinite(value) || std::trunc(value) != value) return std::nullopt;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
  }
  friend bool operator==(const HostNumber&, const HostNumber&) = default;
};

// A place or page number that may be missing, when it is a whole number.
inline std::optional<int> wholeNumber(const std::optional<HostNumber>& number) {
  if (!number) return std::nullopt;
  return number->whole();
}

}  // namespace model
