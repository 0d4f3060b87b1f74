#pragma once
// The game packages of the demo host. A box downloads a game's package from its server; the demo
// host's server makes each package on the fly: its bytes are a pure function of the app id and
// the offset, so any range of any package can be made (and checked) alone, and nothing is stored
// on either side but what a download has fetched.
//
// A package is the game's declared size scaled down by kScale, kept within [kMinBytes, kMaxBytes]
// so that the smallest games still show their download for a while and the largest do not fill
// the disk: a 7 MB game is a 442 KiB package, an 88 KB game one of 160 KiB, a 1.2 GB game one of
// 2 MiB.
#include <cstdint>
#include <span>
#include <string_view>

namespace host::demo::package {

inline constexpr std::uint64_t kScale = 16;
inline constexpr std::uint64_t kMinBytes = 160 * 1024;
inline constexpr std::uint64_t kMaxBytes = 2 * 1024 * 1024;

// The size of the package of a game declared to be `declaredBytes`.
std::uint64_t sizeFor(std::uint64_t declaredBytes);

// Writes the package bytes of `appId` from `offset` into `out`.
void fill(std::string_view appId, std::uint64_t offset, std::span<char> out);

// True when `bytes` are the package bytes of `appId` from `offset`.
bool matches(std::string_view appId, std::uint64_t offset, std::span<const char> bytes);

}  // namespace host::demo::package
