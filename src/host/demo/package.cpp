/*
 * Turns an app id into a 64-bit key and derives each package byte from that key and the byte's
 * offset. Writing and checking both go through byteAt, so what fill writes for a range, matches
 * accepts for the same range. No state outlives a call.
 */
#include "host/demo/package.h"

#include <algorithm>

namespace host::demo::package {

namespace {

// FNV-1a of the app id: the key of its package.
std::uint64_t packageKey(std::string_view appId) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char ch : appId) {
    hash ^= static_cast<unsigned char>(ch);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// splitmix64: eight package bytes per block, each block made from the key and its number alone.
std::uint64_t block(std::uint64_t key, std::uint64_t index) {
  std::uint64_t z = key + (index + 1) * 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// The caller holds the last block, so a sequential run hashes once per eight bytes. Bytes come
// lowest first: offset 13 is block 1, shifted right by 40 bits.
char byteAt(std::uint64_t key, std::uint64_t offset, std::uint64_t& cachedIndex, std::uint64_t& cachedBlock) {
  const std::uint64_t index = offset / 8;
  if (index != cachedIndex) {
    cachedIndex = index;
    cachedBlock = block(key, index);
  }
  return static_cast<char>((cachedBlock >> (8 * (offset % 8))) & 0xff);
}

}  // namespace

// 1,600,000 declared bytes give 100,000, which is raised to 163,840.
std::uint64_t sizeFor(std::uint64_t declaredBytes) { return std::clamp(declaredBytes / kScale, kMinBytes, kMaxBytes); }

void fill(std::string_view appId, std::uint64_t offset, std::span<char> out) {
  const std::uint64_t key = packageKey(appId);
  // No offset divided by 8 reaches UINT64_MAX, so the first byte always computes its block.
  std::uint64_t index = UINT64_MAX, bits = 0;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = byteAt(key, offset + i, index, bits);
}

bool matches(std::string_view appId, std::uint64_t offset, std::span<const char> bytes) {
  const std::uint64_t key = packageKey(appId);
  std::uint64_t index = UINT64_MAX, bits = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != byteAt(key, offset + i, index, bits)) return false;
  }
  return true;
}

}  // namespace host::demo::package
