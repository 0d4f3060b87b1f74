/*
 * Reads, compares and prints dynamic values. Typed reads check the stored kind and fall back
 * instead of converting, so lookups can be chained through missing members down to a default.
 * Returned references point into the value's storage or to shared constants.
 */
#include "engine/value.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {
// Fallbacks for the reads that return references, which need an object that outlives the call.
const std::string kEmptyText;
const Value::List kEmptyList;
const Value::Record kEmptyRecord;
const Value kNull;
}  // namespace

bool Value::asBool(bool fallback) const {
  if (auto* b = std::get_if<bool>(&data_)) return *b;
  return fallback;
}

double Value::asNumber(double fallback) const {
  if (auto* n = std::get_if<double>(&data_)) return *n;
  return fallback;
}

int Value::asInt(int fallback) const {
  if (auto* n = std::get_if<double>(&data_)) {
    // The bound keeps the cast within int. Fractions are cut toward zero, so -3.7 gives -3, while
    // NaN, infinities and 2e9 give the fallback.
    if (std::isfinite(*n) && std::abs(*n) < 2e9) return static_cast<int>(*n);
  }
  return fallback;
}

const std::string& Value::asString() const {
  if (auto* s = std::get_if<std::string>(&data_)) return *s;
  return kEmptyText;
}

const Value::List& Value::asList() const {
  if (auto* l = std::get_if<std::shared_ptr<List>>(&data_)) return **l;
  return kEmptyList;
}

const Value::Record& Value::asRecord() const {
  if (auto* r = std::get_if<std::shared_ptr<Record>>(&data_)) return **r;
  return kEmptyRecord;
}

const Value& Value::operator[](std::string_view key) const {
  const auto& record = asRecord();
  auto it = record.find(key);
  return it == record.end() ? kNull : it->second;
}

bool Value::has(std::string_view key) const { return asRecord().find(key) != asRecord().end(); }

std::string Value::toText() const {
  if (auto* s = std::get_if<std::string>(&data_)) return *s;
  if (auto* n = std::get_if<double>(&data_)) {
    // Whole numbers below 1e15 print all their digits; 1e15 itself takes the other path and gives
    // "1e+15".
    if (std::isfinite(*n) && std::floor(*n) == *n && std::abs(*n) < 1e15) {
      return std::to_string(static_cast<long long>(*n));
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.14g", *n);
    return buf;
  }
  if (auto* b = std::get_if<bool>(&data_)) return *b ? "true" : "false";
  return {};
}

bool operator==(const Value& a, const Value& b) {
  // Kinds never mix, so the number 1 differs from the text "1".
  if (a.data_.index() != b.data_.index()) return false;
  // Lists and records are compared by content; comparing the variants directly would only compare
  // their pointers.
  if (a.isList()) return a.asList() == b.asList();
  if (a.isRecord()) return a.asRecord() == b.asRecord();
  if (a.isTyped()) {
    const auto& left = *std::get<std::shared_ptr<const Value::Typed>>(a.data_);
    const auto& right = *std::get<std::shared_ptr<const Value::Typed>>(b.data_);
    // The left side's function checks both payload types, so payloads of different types are
    // unequal.
    return left.equal(left.payload, right.payload);
  }
  return a.data_ == b.data_;
}

}  // namespace engine
