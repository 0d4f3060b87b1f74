#pragma once
// Reading the fields of a request's data as the UI writes them: numbers as digits between
// quotes (or, from other senders, as JSON numbers), ids as texts.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace host::demo {

// A whole number in [low, high] at data[name], sent as digits (the UI's form) or as a number;
// nullopt when it is missing, not a whole number or out of range.
std::optional<std::int64_t> wholeNumberAt(const nlohmann::json& data, const char* name, std::int64_t low, std::int64_t high);

// The text at data[name] when it is a text of 1 to maxBytes bytes; nullopt otherwise.
std::optional<std::string> textAt(const nlohmann::json& data, const char* name, std::size_t maxBytes);

}  // namespace host::demo
