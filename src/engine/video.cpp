#include "engine/video.h"

#include <algorithm>

namespace engine {

namespace {

constexpr size_t kMaxAddressLength = 8192;

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

void VideoFrame::resize(int width, int height) {
  constexpr size_t kAlignment = 64, kSlack = kAlignment / sizeof(uint32_t);
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  storage_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) + kSlack);
  const auto address = reinterpret_cast<uintptr_t>(storage_.data());
  offset_ = ((kAlignment - address % kAlignment) % kAlignment) / sizeof(uint32_t);
}

void VideoFrame::fill(uint32_t rgb) {
  std::fill_n(pixels(), static_cast<size_t>(width_) * static_cast<size_t>(height_), rgb);
}

std::string_view videoPhaseName(VideoPhase phase) {
  switch (phase) {
    case VideoPhase::loading: return "loading";
    case VideoPhase::ready: return "ready";
    case VideoPhase::playing: return "playing";
    case VideoPhase::paused: return "paused";
    case VideoPhase::ended: return "ended";
    case VideoPhase::error: return "error";
  }
  return "error";
}

std::optional<std::string> videoAddressProblem(std::string_view address) {
  if (address.empty()) return "empty address";
  if (address.size() > kMaxAddressLength) return "address longer than 8 KiB";
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    // A blank or a control character has no place in an address, and some readers would take
    // it for the end of one (or of a line).
    if (byte <= 0x20 || byte == 0x7F) return "address with a blank or a control character";
  }
  // The scheme as an address reader finds it: a letter, then letters, digits, "+", "-" and "."
  // up to the first ":". Anything else in front of the ":" means there is no scheme at all.
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(address[0])) return "address without a scheme";
  const std::string_view scheme = address.substr(0, colon);
  for (const char c : scheme) {
    if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.') return "address without a scheme";
  }
  const std::string_view rest = address.substr(colon + 1);
  if (equalsIgnoringCase(scheme, "http") || equalsIgnoringCase(scheme, "https")) {
    if (!rest.starts_with("//")) return "web address without a host";
    const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    if (authority.empty() || authority.front() == '@' || authority.front() == ':') return "web address without a host";
    return std::nullopt;
  }
  if (equalsIgnoringCase(scheme, "file")) {
    // file:///path: an empty host and an absolute path; a file on another host is not ours to read.
    if (!rest.starts_with("///") || rest.size() == 3) return "file address without an absolute local path";
    return std::nullopt;
  }
  return "scheme '" + std::string(scheme) + "' is not played (only http, https and file)";
}

}  // namespace engine
