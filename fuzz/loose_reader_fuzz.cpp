// Fuzz target for the demo host's reader of the UI's messages (host/demo/loose_reader.h). It
// must never crash or throw; what it reads must be valid UTF-8 throughout (it dumps as strict
// JSON); and on standard JSON within its limits it must agree with the JSON parser, since the
// image request list is sent as standard JSON.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/log.h"
#include "fuzz_support.h"
#include "host/demo/loose_reader.h"

namespace {

using Json = nlohmann::json;

int depthOf(const Json& value) {
  if (!value.is_structured()) return 0;
  int deepest = 0;
  for (const Json& element : value) deepest = std::max(deepest, depthOf(element));
  return deepest + 1;
}

bool dumpsStrictly(const Json& value) {
  try {
    (void)value.dump();
    return true;
  } catch (const Json::exception&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setLevel(engine::log::Level::debug);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  const auto loose = host::demo::readLoose(text);
  if (loose) fuzzing::require(dumpsStrictly(*loose), "what is read is valid UTF-8");

  // The JSON parser skips a byte order mark and ends the text at a NUL byte, neither of which
  // JSON's grammar has.
  if (text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string_view::npos) return 0;
  const Json strict = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (strict.is_discarded() || depthOf(strict) > host::demo::kMaxLooseDepth) return 0;
  fuzzing::require(loose.has_value(), "standard JSON is read");
  fuzzing::require(*loose == strict, "standard JSON reads as the JSON parser reads it");
  return 0;
}
