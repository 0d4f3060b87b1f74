// Fuzz target for the demo web server's reading of Range headers (host/demo/http_server.h). The
// input's first line is the content's size in decimal digits, the rest the header. The answer
// must never crash, and a part must lie wholly within the content: a first byte before its end,
// at least one byte, none past the end, whatever positions the header names.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/log.h"
#include "fuzz_support.h"
#include "host/demo/http_server.h"

namespace {

// The size the first line names, held at the largest number past it (non-digits skipped).
std::uint64_t sizeOf(std::string_view line) {
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (const char c : line) {
    if (c < '0' || c > '9') continue;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    value = value > (kMost - digit) / 10 ? kMost : value * 10 + digit;
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setLevel(engine::log::Level::debug);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const auto newline = input.find('\n');
  const std::uint64_t contentSize = sizeOf(input.substr(0, newline));
  const std::string_view header = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  using Kind = host::demo::RangeAnswer::Kind;
  const host::demo::RangeAnswer answer = host::demo::answerRange(header, contentSize);
  fuzzing::require(answer.kind == Kind::whole || answer.kind == Kind::part || answer.kind == Kind::unsatisfiable,
                   "the answer is one of the three kinds");
  if (answer.kind == Kind::part) {
    fuzzing::require(answer.length > 0, "a part holds a byte at least");
    fuzzing::require(answer.first < contentSize, "a part starts within the content");
    fuzzing::require(answer.length <= contentSize - answer.first, "a part ends within the content");
  }
  // A header that is not of bytes is never met, however it goes on.
  const bool ofBytes = header.size() >= 6 && (header[0] | 0x20) == 'b' && (header[1] | 0x20) == 'y' &&
                       (header[2] | 0x20) == 't' && (header[3] | 0x20) == 'e' && (header[4] | 0x20) == 's' && header[5] == '=';
  if (!header.empty() && header.front() != ' ' && header.front() != '\t' && !ofBytes) {
    fuzzing::require(answer.kind == Kind::unsatisfiable, "a header of another unit is not met");
  }
  // The same header on the same content is answered the same.
  const host::demo::RangeAnswer again = host::demo::answerRange(header, contentSize);
  fuzzing::require(again.kind == answer.kind && again.first == answer.first && again.length == answer.length,
                   "the answer depends on the header and the size alone");
  return 0;
}
