/*
 * Looks up one named field of a JSON value and returns it only when its type and bounds fit, so
 * that data which is no object, a missing field and a bad value all end in nullopt.
 */
#include "host/demo/request_fields.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace host::demo {

std::optional<std::int64_t> wholeNumberAt(const nlohmann::json& data, const char* name, std::int64_t low, std::int64_t high) {
  const auto it = data.is_object() ? data.find(name) : data.end();
  if (it == data.end()) return std::nullopt;
  std::int64_t value = 0;
  if (it->is_number_integer()) {
    value = it->get<std::int64_t>();
  } else if (it->is_string()) {
    const std::string& digits = it->get_ref<const std::string&>();
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars takes a leading minus and stops at the first non-digit, so both are checked here:
    // "12a" leaves end before the a and is refused, as are "-5" and the empty text.
    if (digits.empty() || digits.front() == '-' || error != std::errc() || end != digits.data() + digits.size()) {
      return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<std::string> textAt(const nlohmann::json& data, const char* name, std::size_t maxBytes) {
  const auto it = data.is_object() ? data.find(name) : data.end();
  if (it == data.end() || !it->is_string()) return std::nullopt;
  const std::string& text = it->get_ref<const std::string&>();
  if (text.empty() || text.size() > maxBytes) return std::nullopt;
  return text;
}

}  // namespace host::demo
