// Fuzz target for the demo host's handling of image requests (host/demo/image_service.h). The
// input is read both as one image address and, by the host's reader, as a request list (or one
// entry of it).
//
// - An address that is served names a poster file of a-z, 0-9 and _, and its stored copy's name
//   is one plain file name from which the address can be read back (no two addresses share it).
// - An address that is served is one of the host's own server, and a job fetches its poster from
//   that server's posters folder; its reply, read back as the UI reads the host's written form,
//   holds exactly the receipt of the request and the stored name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "fuzz_support.h"
#include "host/demo/image_service.h"
#include "host/demo/loose_reader.h"
#include "protocol/decoders.h"

namespace {

using Json = nlohmann::json;
using host::demo::ImageAddress;

// The starting inputs name this server.
const std::string kServerBase = "http://127.0.0.1:8080/";

bool isNameChar(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_'; }

// The address a stored name was made from, read back from the name alone.
std::optional<ImageAddress> addressOfStoredName(std::string_view name) {
  if (name.size() < 4) return std::nullopt;
  const std::string extension(name.substr(name.size() - 4));
  std::string_view stem = name.substr(0, name.size() - 4);
  if (stem.ends_with("_orig")) return ImageAddress{std::string(stem.substr(0, stem.size() - 5)) + extension, std::nullopt};
  const auto mark = stem.rfind("_h");
  if (mark == std::string_view::npos) return std::nullopt;
  const std::string digits(stem.substr(mark + 2));
  const auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
  if (digits.empty() || digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), isDigit)) return std::nullopt;
  return ImageAddress{std::string(stem.substr(0, mark)) + extension, std::stoi(digits)};
}

void checkAddress(std::string_view request) {
  const auto address = host::demo::readImageAddress(request, kServerBase);
  if (!address) return;
  fuzzing::require(request.starts_with(kServerBase + "posters/"), "only the host's own server is fetched from");
  const std::string& file = address->file;
  fuzzing::require(file.size() > 4 && (file.ends_with(".jpg") || file.ends_with(".png")), "a poster is a .jpg or .png");
  fuzzing::require(std::all_of(file.begin(), file.end() - 4, isNameChar), "a poster name is of a-z, 0-9 and _");
  fuzzing::require(!address->height || (*address->height >= 1 && *address->height <= host::demo::kMaxImageHeight),
                   "a height is one that is served");
  const std::string stored = host::demo::storedImageName(*address);
  fuzzing::require(std::all_of(stored.begin(), stored.end() - 4, isNameChar), "a stored name is one plain file name");
  fuzzing::require(addressOfStoredName(stored) == address, "a stored name gives back its address");
}

// The host's written form as the UI reads it: every ' a ", every = a :.
Json asTheUiReads(std::string text) {
  std::replace(text.begin(), text.end(), '\'', '"');
  std::replace(text.begin(), text.end(), '=', ':');
  return Json::parse(text, nullptr, /*allow_exceptions=*/false);
}

void checkEntry(const Json& entry) {
  const auto job = host::demo::imageJobFor(entry, kServerBase);
  if (!job) return;
  const std::string& request = entry["request"].get_ref<const std::string&>();
  const auto address = host::demo::readImageAddress(request, kServerBase);
  fuzzing::require(address.has_value(), "a job is made only for an address that is served");
  fuzzing::require(job->source == "/posters/" + address->file, "the poster is fetched from the posters folder");
  fuzzing::require(job->storedName == host::demo::storedImageName(*address), "the copy is named after its address");
  fuzzing::require(job->height == address->height, "the copy has the height asked for");
  const Json reply = asTheUiReads(job->reply);
  fuzzing::require(reply.is_object() && reply.value("state", "") == "ok", "the reply reads as an ok reply");
  fuzzing::require(reply.contains("key") && reply["key"] == entry["receipt"], "the reply echoes exactly the receipt");
  fuzzing::require(reply.value("path", "") == job->storedName, "the reply names the stored copy");
  (void)protocol::decodeImageReply(job->reply);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setLevel(engine::log::Level::debug);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  checkAddress(text);
  const auto list = host::demo::readLoose(text);
  if (!list) return 0;
  if (list->is_array()) {
    for (const Json& entry : *list) checkEntry(entry);
  } else {
    checkEntry(*list);
  }
  return 0;
}
