#pragma once
// A small dynamic value (null, bool, number, text, list, record) carried by component events,
// so that owners can route events by type without every event needing its own struct.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Value {
 public:
  using List = std::vector<Value>;
  using Record = std::map<std::string, Value, std::less<>>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  Value(int n) : data_(static_cast<double>(n)) {}
  Value(int64_t n) : data_(static_cast<double>(n)) {}
  Value(double n) : data_(n) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(List l) : data_(std::make_shared<List>(std::move(l))) {}
  Value(Record r) : data_(std::make_shared<Record>(std::move(r))) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
  bool isBool() const { return std::holds_alternative<bool>(data_); }
  bool isNumber() const { return std::holds_alternative<double>(data_); }
  bool isString() const { return std::holds_alternative<std::string>(data_); }
  bool isList() const { return std::holds_alternative<std::shared_ptr<List>>(data_); }
  bool isRecord() const { return std::holds_alternative<std::shared_ptr<Record>>(data_); }

  // Typed reads; a value of another kind gives the fallback.
  bool asBool(bool fallback = false) const;
  double asNumber(double fallback = 0) const;
  int asInt(int fallback = 0) const;
  const std::string& asString() const;  // empty text unless a text
  const List& asList() const;           // empty list unless a list
  const Record& asRecord() const;       // empty record unless a record

  // Member of a record (null when absent or not a record).
  const Value& operator[](std::string_view key) const;
  bool has(std::string_view key) const;

  // Numbers and texts both read as text: 611 and "611" give "611".
  std::string toText() const;

  friend bool operator==(const Value& a, const Value& b);

 private:
  std::variant<std::monostate, bool, double, std::string, std::shared_ptr<List>, std::shared_ptr<Record>> data_;
};

}  // namespace engine
