#include "host/demo/loose_reader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "protocol/jl_communication.h"
#include "protocol/outbound.h"

using host::demo::readLoose;
using nlohmann::json;

namespace {

struct ReadCase {
  const char* name;
  std::string text;
  const char* expected;  // the same value in standard JSON
};

// Values are compared, not texts, so blanks and the order of members do not count. The kind of a
// value does: 1.5 must come back as a number, but 007 as the text "007", because JSON allows no
// leading zeros.
TEST(LooseReader, ReadsEveryOutboundForm) {
  const std::vector<ReadCase> cases = {
      {"quoted key, nested data", "{'action':'lua_request_gamedetail','key':'detail_games','data':{'app_id':'611'}}",
       R"({"action":"lua_request_gamedetail","key":"detail_games","data":{"app_id":"611"}})"},
      {"bare key, empty data", "{'action':'lua_request_my_game','key':installed_games,'data':''}",
       R"({"action":"lua_request_my_game","key":"installed_games","data":""})"},
      {"empty key and data", "{'action':'lua_action_prepared','key':'','data':''}",
       R"({"action":"lua_action_prepared","key":"","data":""})"},
      {"blanks around colons, text with a blank and non-ASCII",
       "{'keyword':'kart 64 \xE9\x87\x8E','page_size' : '32','page_count' : '2'}",
       R"({"keyword":"kart 64 野","page_size":"32","page_count":"2"})"},
      {"blanks and line breaks between tokens", " {\n 'a' :\t[ 'b' , c ] , 'd':{ } } ", R"({"a":["b","c"],"d":{}})"},
      {"deeper nesting", "{'a':{'b':{'c':['','x']}}}", R"({"a":{"b":{"c":["","x"]}}})"},
      {"JSON image list keeps numbers, escapes and member types",
       R"({'action':'lua_request_image','key':loadImage,'data':[{"request":"http://img/p\"1.png?imageView2/2/h/256","receipt":{"action":"loadImage","buttonId":3,"scene":"topGameList"}},{"request":"x\u00e9","receipt":{"buttonId":"611","structId":"113","ok":true,"none":null}}]})",
       R"({"action":"lua_request_image","key":"loadImage","data":[{"request":"http://img/p\"1.png?imageView2/2/h/256","receipt":{"action":"loadImage","buttonId":3,"scene":"topGameList"}},{"request":"xé","receipt":{"buttonId":"611","structId":"113","ok":true,"none":null}}]})"},
      {"single-quoted text is literal", R"({'a':'back\slash "double"'})", R"({"a":"back\\slash \"double\""})"},
      {"bare words that are not JSON numbers stay texts", "[007, 1.5, -2, 1e3, 12ab, v1.2-rc]",
       R"(["007", 1.5, -2, 1e3, "12ab", "v1.2-rc"])"},
      {"a bare key is a text even when numeric", "{12:x}", R"({"12":"x"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = readLoose(c.text);
    // ASSERT leaves the whole test, so an empty optional is never dereferenced below; the cases
    // after a failing one do not run.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, json::parse(c.expected));
  }
}

// A refusal covers the whole text: "{'a':'b'} {'c':'d'}" starts with a good object and still gives
// nothing, not the first value.
TEST(LooseReader, RejectsGarbage) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"blanks only", "  \n "},
      {"prose", "not a message"},
      {"unterminated object", "{'action':'x'"},
      {"unterminated single quote", "{'action':'x}"},
      {"unterminated double quote", R"({"a":"x})"},
      {"bad JSON escape", R"({"a":"\q"})"},
      {"trailing comma in object", "{'a':'b',}"},
      {"trailing comma in list", "['a',]"},
      {"missing colon", "{'a' 'b'}"},
      {"double colon", "{'a'::'b'}"},
      {"missing value", "{'a':}"},
      {"lone comma", "{,}"},
      {"text after the value", "{'a':'b'} {'c':'d'}"},
      {"unknown character", "{'a':@}"},
      {"object as a key", "{{'a':'b'}:'c'}"},
      {"control character in a single-quoted text", "{'a':'b\nc'}"},
      {"control character in a double-quoted text", "{\"a\":\"b\tc\"}"},
      {"unbalanced close", "{'a':'b'}}"},
      {"mismatched close", "['a'}"},
  };
  // Nothing is dereferenced here, so EXPECT is enough and the remaining cases still run after a
  // failure.
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(readLoose(text).has_value());
  }
}

TEST(LooseReader, BoundsNestingAndSize) {
  // nested(2) is "[[]]": the depth counts open brackets, with the innermost list empty.
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // The limit itself is still accepted; one level more is refused.
  EXPECT_TRUE(readLoose(nested(host::demo::kMaxLooseDepth)).has_value());
  EXPECT_FALSE(readLoose(nested(host::demo::kMaxLooseDepth + 1)).has_value());
  // A hostile nesting far beyond the limit is refused without exhausting the stack.
  EXPECT_FALSE(readLoose(std::string(500000, '{')).has_value());
  EXPECT_FALSE(readLoose(std::string(500000, '[')).has_value());

  // Well formed apart from its length: the two quotes bring it to kMaxLooseTextBytes + 2, so only
  // the size limit can refuse it.
  const std::string longText = "'" + std::string(host::demo::kMaxLooseTextBytes, 'a') + "'";
  EXPECT_FALSE(readLoose(longText).has_value());
}

TEST(LooseReader, RepairsIllFormedUtf8) {
  // The literal is split because b is a hex digit and would otherwise be taken into the \xFF
  // escape. The byte FF cannot occur in UTF-8; it must come back as U+FFFD, the bytes EF BF BD,
  // with the letters around it kept.
  const auto read = readLoose("{'keyword':'a\xFF" "b'}");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ((*read)["keyword"], "a\xEF\xBF\xBD" "b");
  // By default dump() throws on a string that is not valid UTF-8, so this shows that the repaired
  // value can be written out again.
  EXPECT_NO_THROW((void)read->dump());
}

// Whatever the UI's own encoder builds must read back with its action and key as sent.
TEST(LooseReader, ReadsEveryMessageTheUiBuilds) {
  namespace out = protocol::outbound;
  protocol::ImageRequest poster{"http://img/1.png?imageView2/2/h/512", {"loadImage", std::int64_t{4}, "recommendedGames", std::nullopt}};
  const std::vector<std::optional<protocol::OutboundMessage>> messages = {
      out::prepared(),
      out::pageReport(protocol::JLCommunication::PAGE_MAIN),
      out::detailRequest("611"),
      out::guessRequest(611),
      out::installedGames(),
      out::platformCategoryPage("fc", "113", 2),
      out::remoteCategoryPage(3, "7"),
      out::searchResultPage("kart 64", 2),
      out::imageRequests({poster}),
      out::userCentre(),
      out::gameAction(protocol::GameAction::download, "611"),
      out::setStorage("sd1"),
      out::connectGamepad(5),
  };
  for (const auto& message : messages) {
    ASSERT_TRUE(message.has_value());
    const std::string text = protocol::JLCommunication::textForm(message->action, message->key, message->data);
    SCOPED_TRACE(text);
    const auto read = readLoose(text);
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(read->is_object());
    EXPECT_EQ((*read)["action"], message->action);
    std::string key = message->key;
    if (key.size() >= 2 && key.front() == '\'') key = key.substr(1, key.size() - 2);
    EXPECT_EQ((*read)["key"], key);
    EXPECT_TRUE(read->contains("data"));
  }
  const auto images = readLoose(protocol::JLCommunication::textForm(messages[8]->action, messages[8]->key, messages[8]->data));
  EXPECT_EQ((*images)["data"][0]["receipt"]["buttonId"], 4);
  const auto search = readLoose(protocol::JLCommunication::textForm(messages[7]->action, messages[7]->key, messages[7]->data));
  EXPECT_EQ((*search)["data"], json::parse(R"({"keyword":"kart 64","page_size":"32","page_count":"2"})"));
}

}  // namespace
