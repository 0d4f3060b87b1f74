#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display.h"
#include "support/stage_fixture.h"

using engine::ComponentEvent;
using engine::Group;

class EventsTest : public testing_support::StageTest {
 protected:
  Group* view = root().add<Group>();
  std::vector<std::string> log;
};

TEST_F(EventsTest, ListenersOfTheChannelRunInOrder) {
  view->addEventListener("cellLayout", [&](const ComponentEvent& e) { log.push_back("1:" + e.evtType); });
  view->addEventListener("other", [&](const ComponentEvent&) { log.push_back("other"); });
  view->addEventListener("cellLayout", [&](const ComponentEvent& e) { log.push_back("2:" + e.value.asString()); });
  view->dispatchEvent({"cellLayout", "loadGameDetail", "611"});
  EXPECT_EQ(log, (std::vector<std::string>{"1:loadGameDetail", "2:611"}));
}

TEST_F(EventsTest, ListenerMayRemoveItselfOrALaterListener) {
  engine::ListenerId second = 0;
  engine::ListenerId first = view->addEventListener("c", [&](const ComponentEvent&) {
    log.push_back("first");
    view->removeEventListener(first);
    view->removeEventListener(second);
  });
  second = view->addEventListener("c", [&](const ComponentEvent&) { log.push_back("second"); });
  view->addEventListener("c", [&](const ComponentEvent&) { log.push_back("third"); });
  view->dispatchEvent({"c", "x", {}});
  view->dispatchEvent({"c", "x", {}});
  EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "third"}));
}

TEST_F(EventsTest, ListenerMayRemoveTheEmittingObject) {
  auto* child = view->add<Group>();
  child->addEventListener("c", [&](const ComponentEvent&) {
    log.push_back("removing");
    child->removeSelf();
  });
  child->addEventListener("c", [&](const ComponentEvent&) { log.push_back("after"); });
  child->dispatchEvent({"c", "x", {}});  // the object stays alive until the end of the step
  EXPECT_EQ(view->numChildren(), 0u);
  EXPECT_EQ(log, (std::vector<std::string>{"removing", "after"}));
  advance(0);
}

TEST(Value, RecordsListsAndTextReads) {
  engine::Value v = engine::Value::Record{{"appId", 611}, {"name", "Star"}, {"list", engine::Value::List{1, "a"}}};
  EXPECT_EQ(v["appId"].toText(), "611");
  EXPECT_EQ(v["name"].asString(), "Star");
  EXPECT_EQ(v["list"].asList().size(), 2u);
  EXPECT_TRUE(v["missing"].isNull());
  EXPECT_EQ(engine::Value(2.5).toText(), "2.5");
  EXPECT_EQ(v, v);
  EXPECT_FALSE(v == engine::Value("611"));
}

TEST(Value, ATypedValueKeepsItsPayloadThroughCopies) {
  struct Entry {
    std::string address;
    int id = 0;
    bool operator==(const Entry&) const = default;
  };
  const std::vector<Entry> list{{"a", 1}, {"b", 2}};
  const engine::Value typed = engine::Value::of(list);
  const engine::Value copy = typed;  // as a container passes an event on
  ASSERT_NE(copy.as<std::vector<Entry>>(), nullptr);
  EXPECT_EQ(*copy.as<std::vector<Entry>>(), list);
  EXPECT_TRUE(copy.isTyped());
  // Read as another type, or as a plain value, it is nothing.
  EXPECT_EQ(copy.as<std::vector<int>>(), nullptr);
  EXPECT_EQ(copy.as<Entry>(), nullptr);
  EXPECT_EQ(engine::Value("a").as<std::string>(), nullptr);
  EXPECT_TRUE(copy.asList().empty());
  EXPECT_EQ(copy.toText(), "");
  // Equal when the payloads of one type are equal.
  EXPECT_EQ(copy, engine::Value::of(std::vector<Entry>{{"a", 1}, {"b", 2}}));
  EXPECT_FALSE(copy == engine::Value::of(std::vector<Entry>{{"a", 1}}));
  EXPECT_FALSE(copy == engine::Value::of(std::vector<int>{1, 2}));
  EXPECT_FALSE(copy == engine::Value());
}
