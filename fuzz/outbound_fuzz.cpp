// Fuzz target for the outbound encoder (src/protocol/outbound.h), with the property
// "refused, or exactly the value": every builder gets fuzzed values, and a message it does not
// refuse must read back, by the host's reader (host/demo/loose_reader.h), as the same message
// built from harmless values with exactly the fuzzed values in their places. Plain values (letters,
// digits, blanks and _ . -) must never be refused.
//
// Image request lists go one step further: the receipt the host echoes in its image reply
// (host/demo/image_service.h) must decode on the UI's side to exactly the receipt sent, unless
// the host refuses to echo it.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "fuzz_support.h"
#include "host/demo/image_service.h"
#include "host/demo/loose_reader.h"
#include "protocol/decoders.h"
#include "protocol/jl_communication.h"
#include "protocol/outbound.h"

namespace {

using namespace protocol;
using Json = nlohmann::json;
using Values = std::vector<MessageValue>;

// One builder and the data members its values land in, in order.
struct Builder {
  // Data member names in the order of the value indexes: the entry {"page_count", "category_id"}
  // means v[0] lands in page_count and v[1] in category_id. The length also tells checkBuilder how
  // many leading values the builder uses. It may not exceed three, the number of values that are
  // made for each input.
  std::vector<const char*> fields;
  // Receives the whole list of three values, whatever number it uses. An empty result means the
  // builder refused them.
  std::function<std::optional<OutboundMessage>(const Values&)> build;
};

// The table is built on the first call and kept for the whole run. An entry whose names are out of
// step with its v[] indexes fails the comparison in checkBuilder.
const std::vector<Builder>& builders() {
  static const std::vector<Builder> list = {
      {{"current_page"}, [](const Values& v) { return outbound::pageReport(v[0].text()); }},
      {{"app_id"}, [](const Values& v) { return outbound::detailRequest(v[0]); }},
      {{"app_id"}, [](const Values& v) { return outbound::guessRequest(v[0]); }},
      {{"platform_id"}, [](const Values& v) { return outbound::platformGames(v[0]); }},
      {{"platform_id", "category_id", "page_count"},
       [](const Values& v) { return outbound::platformCategoryPage(v[0], v[1], v[2]); }},
      {{"page_count", "category_id"}, [](const Values& v) { return outbound::remoteCategoryPage(v[0], v[1]); }},
      {{"page_count"}, [](const Values& v) { return outbound::topListPage(v[0]); }},
      {{"struct_id"}, [](const Values& v) { return outbound::topicGames(v[0]); }},
      {{"struct_id"}, [](const Values& v) { return outbound::searchAlbum(v[0]); }},
      {{"keyword", "page_count"}, [](const Values& v) { return outbound::searchResultPage(v[0], v[1]); }},
      {{"app_id"}, [](const Values& v) { return outbound::gameAction(GameAction::download, v[0]); }},
      {{"app_id"}, [](const Values& v) { return outbound::gameAction(GameAction::play, v[0]); }},
      {{"storage_id"}, [](const Values& v) { return outbound::setStorage(v[0]); }},
      {{"gamepad_id"}, [](const Values& v) { return outbound::connectGamepad(v[0]); }},
      {{"gamepad_id"}, [](const Values& v) { return outbound::disconnectGamepad(v[0]); }},
  };
  return list;
}

// Empty text counts as plain, since all_of holds for an empty range, so a builder may not refuse
// it. Bytes outside ASCII are not plain, so text holding them may be refused.
bool isPlain(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ' || ch == '_' ||
           ch == '.' || ch == '-';
  });
}

// The message as the host reads it.
Json hostReading(const OutboundMessage& message) {
  const auto read = host::demo::readLoose(JLCommunication::textForm(message.action, message.key, message.data));
  fuzzing::require(read && read->is_object(), "a message that is sent reads as one object");
  return *read;
}

// Builds the message twice, from the fuzzed values and from harmless ones, and compares the two
// readings after putting the fuzzed values into the harmless one. The whole object is compared, so
// a value that breaks out of its member and changes the action, the key or a neighbour shows up as
// a difference.
void checkBuilder(const Builder& builder, const Values& values) {
  const std::size_t count = builder.fields.size();
  const auto message = builder.build(values);
  // Only the values this builder uses are judged: with one field, an odd second value does not
  // excuse a refusal.
  const bool plain = std::all_of(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count),
                                 [](const MessageValue& value) { return isPlain(value.text()); });
  if (!message) {
    fuzzing::require(!plain, "a plain value is not refused");
    return;
  }
  Values harmless;
  // Gives "v0", "v1" and "v2", plain texts that no builder may refuse. All three are made whatever
  // the count, because builders index as far as v[2].
  for (std::size_t i = 0; i < 3; ++i) harmless.emplace_back("v" + std::to_string(i));
  const auto model = builder.build(harmless);
  fuzzing::require(model.has_value(), "harmless values are not refused");
  Json expected = hostReading(*model);
  // Expected as text even when the value was made from an integer, since a JSON string never
  // equals a JSON number. A name the builder did not write is added here, which makes the
  // comparison fail.
  for (std::size_t i = 0; i < count; ++i) expected["data"][builder.fields[i]] = values[i].text();
  fuzzing::require(hostReading(*message) == expected, "the host reads exactly the values sent");
}

// Each draw is a statement of its own, so the bytes are consumed in a fixed order and a saved
// input gives the same receipt again. Once the input runs out, the texts are empty and structId
// stays unset.
ImageReceipt receiptFrom(FuzzedDataProvider& input) {
  ImageReceipt receipt;
  receipt.action = input.ConsumeBool() ? "loadImage" : input.ConsumeRandomLengthString(32);
  receipt.scene = input.ConsumeRandomLengthString(32);
  if (input.ConsumeBool()) {
    receipt.buttonId = input.ConsumeIntegral<std::int64_t>();
  } else {
    receipt.buttonId = input.ConsumeRandomLengthString(32);
  }
  // Unset and empty are different cases: jsonOf leaves the member out for the first and writes ""
  // for the second.
  if (input.ConsumeBool()) receipt.structId = input.ConsumeRandomLengthString(32);
  return receipt;
}

// An integer buttonId and an absent structId count as plain, so neither excuses a refusal.
bool isPlain(const ImageRequest& entry) {
  const auto* id = std::get_if<std::string>(&entry.receipt.buttonId);
  return isPlain(entry.request) && isPlain(entry.receipt.action) && isPlain(entry.receipt.scene) && (!id || isPlain(*id)) &&
         (!entry.receipt.structId || isPlain(*entry.receipt.structId));
}

// Builds the expected JSON by hand, independently of the encoder.
Json jsonOf(const ImageRequest& entry) {
  Json receipt = {{"action", entry.receipt.action}, {"scene", entry.receipt.scene}};
  // The id keeps its type, unlike the builders' values: 5 is expected as a number and "5" as a
  // string.
  std::visit([&receipt](const auto& id) { receipt["buttonId"] = id; }, entry.receipt.buttonId);
  if (entry.receipt.structId) receipt["structId"] = *entry.receipt.structId;
  return {{"request", entry.request}, {"receipt", std::move(receipt)}};
}

void checkImageRequests(FuzzedDataProvider& input) {
  std::vector<ImageRequest> requests(input.ConsumeIntegralInRange<std::size_t>(0, 3));
  for (ImageRequest& entry : requests) {
    entry.request = input.ConsumeRandomLengthString(64);
    entry.receipt = receiptFrom(input);
  }
  const auto message = outbound::imageRequests(requests);
  if (!message) {
    // One entry that is not plain is enough to allow refusing the whole list. An empty list counts
    // as plain, so it must be sent.
    fuzzing::require(!std::all_of(requests.begin(), requests.end(), [](const auto& e) { return isPlain(e); }),
                     "a plain image request list is not refused");
    return;
  }
  const Json read = hostReading(*message);
  // Starts as an array because a default Json is null, which would not equal the [] expected for
  // an empty list.
  Json expected = Json::array();
  for (const ImageRequest& entry : requests) expected.push_back(jsonOf(entry));
  // contains comes first because operator[] on a const Json requires the key to exist. Equality
  // also establishes that data has one element per request, which the indexing in the loop below
  // relies on.
  fuzzing::require(read.contains("data") && read["data"] == expected, "the host reads exactly the image requests sent");

  // The host's echo of each receipt, as the UI decodes it.
  for (std::size_t i = 0; i < requests.size(); ++i) {
    // Takes the receipt from the host's reading, not from the original request, so the check
    // covers the full round trip.
    const auto reply = host::demo::imageReplyData(read["data"][i]["receipt"], "poster_h2.png");
    if (!reply) continue;
    const auto decoded = decodeImageReply(*reply);
    fuzzing::require(decoded.has_value(), "an echoed receipt decodes");
    fuzzing::require(decoded->receipt == requests[i].receipt && decoded->path == "poster_h2.png",
                     "an echoed receipt comes back exactly");
  }
}

}  // namespace

// libFuzzer calls this once before the first input, so the level holds for the whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setLevel(engine::log::Level::debug);
  return 0;
}

// The same three values go to every builder, and the bytes left over shape the image requests.
// Changing the order of the draws changes what saved inputs mean. With no bytes at all, the values
// are three empty texts, which every builder must accept.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider input(bytes, size);
  Values values;
  for (int i = 0; i < 3; ++i) {
    if (input.ConsumeBool()) {
      values.emplace_back(input.ConsumeIntegral<std::int64_t>());
    } else {
      values.emplace_back(input.ConsumeRandomLengthString(64));
    }
  }
  for (const Builder& builder : builders()) checkBuilder(builder, values);
  checkImageRequests(input);
  return 0;
}
