#pragma once
// A small dynamic value (null, bool, number, text, list, record) carried by component events,
// so that owners can route events by type without every event needing its own struct. An event
// whose value is a typed record (an image request list) carries it whole as a typed value: the
// owner that knows the type reads it back with as<T>(), and containers that pass the event on
// pass it unchanged.
#include <any>
#include <concepts>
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

  // A typed value holding `payload`; two typed values are equal when they hold equal payloads
  // of the same type.
  template <std::equality_comparable T>
  static Value of(T payload) {
    Value value;
    value.data_ = std::make_shared<const Typed>(Typed{std::any(std::move(payload)), &equalPayloads<T>});
    return value;
  }

  bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
  bool isBool() const { return std::holds_alternative<bool>(data_); }
  bool isNumber() const { return std::holds_alternative<double>(data_); }
  bool isString() const { return std::holds_alternative<std::string>(data_); }
  bool isList() const { return std::holds_alternative<std::shared_ptr<List>>(data_); }
  bool isRecord() const { return std::holds_alternative<std::shared_ptr<Record>>(data_); }
  bool isTyped() const { return std::holds_alternative<std::shared_ptr<const Typed>>(data_); }

  // Typed reads; a value of another kind gives the fallback.
  bool asBool(bool fallback = false) const;
  double asNumber(double fallback = 0) const;
  int asInt(int fallback = 0) const;
  const std::string& asString() const;  // empty text unless a text
  const List& asList() const;           // empty list unless a list
  const Record& asRecord() const;       // empty record unless a record
  // The payload of a typed value; none for any other value or a payload of another type.
  template <class T>
  const T* as() const {
    const auto* typed = std::get_if<std::shared_ptr<const Typed>>(&data_);
    return typed != nullptr ? std::any_cast<T>(&(*typed)->payload) : nullptr;
  }

  // Member of a record (null when absent or not a record).
  const Value& operator[](std::string_view key) const;
  bool has(std::string_view key) const;

  // Numbers and texts both read as text: 611 and "611" give "611"; a typed value gives "".
  std::string toText() const;

  friend bool operator==(const Value& a, const Value& b);

 private:
  struct Typed {
    std::any payload;
    bool (*equal)(const std::any&, const std::any&);
  };
  template <class T>
  static bool equalPayloads(const std::any& a, const std::any& b) {
    const T* left = std::any_cast<T>(&a);
    const T* right = std::any_cast<T>(&b);
    return left != nullptr && right != nullptr && *left == *right;
  }

  std::variant<std::monostate, bool, double, std::string, std::shared_ptr<List>, std::shared_ptr<Record>,
               std::shared_ptr<const Typed>>
      data_;
};

}  // namespace engine
