#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/lru_cache.h"

namespace {

struct Hash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct Equal {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};
using Cache = engine::LruCache<std::string, int, Hash, Equal>;

}  // namespace

// Storing past the budget drops the least recently used entries, where a lookup counts as a use.
TEST(LruCache, DropsTheLeastRecentlyUsedToKeepWithinTheBudget) {
  Cache cache(10);
  cache.insert("a", 1, 4);
  cache.insert("b", 2, 4);
  ASSERT_NE(cache.find(std::string_view("a")), nullptr);  // now "b" is the least recent
  cache.insert("c", 3, 4);
  EXPECT_EQ(cache.find(std::string_view("b")), nullptr);
  ASSERT_NE(cache.find(std::string_view("a")), nullptr);
  EXPECT_EQ(*cache.find(std::string_view("a")), 1);
  EXPECT_EQ(*cache.find(std::string_view("c")), 3);
  EXPECT_EQ(cache.cost(), 8u);

  // Replacing a key's value replaces its cost too.
  cache.insert("a", 5, 7);
  EXPECT_EQ(*cache.find(std::string_view("a")), 5);
  EXPECT_EQ(cache.size(), 1u);  // 7 + 4 is over the budget: "c" went
  EXPECT_EQ(cache.cost(), 7u);

  // An entry over the whole budget stays alone, until the next one comes.
  cache.insert("big", 7, 50);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(*cache.find(std::string_view("big")), 7);
  cache.insert("d", 8, 1);
  EXPECT_EQ(cache.find(std::string_view("big")), nullptr);
  EXPECT_EQ(cache.cost(), 1u);

  // Dropping by a condition takes the entries' costs and their places in the order.
  cache.insert("e", 9, 2);
  cache.insert("f", 10, 3);
  cache.eraseIf([](const std::string& key, int value) { return key == "e" || value == 8; });
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.cost(), 3u);
  EXPECT_EQ(cache.find(std::string_view("e")), nullptr);
  cache.insert("g", 11, 8);  // over the budget: "f", the only other one left, goes
  EXPECT_EQ(cache.find(std::string_view("f")), nullptr);
  EXPECT_EQ(cache.cost(), 8u);

  cache.clear();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.cost(), 0u);
  EXPECT_EQ(cache.find(std::string_view("d")), nullptr);
}
