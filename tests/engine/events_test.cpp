#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/display.h"
#include "support/stage_fixture.h"

using engine::ComponentEvent;
using engine::Group;

class EventsTest : public testing_support::StageTest {
 protected:
  static constexpr engine::EventName kChannel{"c"};
  Group* view = root().add<Group>();
  std::vector<std::string> log;
  std::vector<engine::Subscription> subscriptions;
  void listen(const std::string& name, engine::EventName channel = kChannel) {
    subscriptions.push_back(view->addEventListener(channel, [this, name](const ComponentEvent& e) { log.push_back(name + ":" + e.evtType); }));
  }
};

TEST_F(EventsTest, ListenersOfTheChannelRunInOrder) {
  listen("1", engine::EventName{"cellLayout"});
  listen("other", engine::EventName{"other"});
  listen("2", engine::EventName{"cellLayout"});
  view->dispatchEvent({"cellLayout", "loadGameDetail", "611"});
  EXPECT_EQ(log, (std::vector<std::string>{"1:loadGameDetail", "2:loadGameDetail"}));
}

TEST_F(EventsTest, AListenerEndsWithItsSubscription) {
  listen("kept");
  {
    const engine::Subscription dropped = view->addEventListener(kChannel, [&](const ComponentEvent&) { log.push_back("dropped"); });
    EXPECT_TRUE(dropped.isActive());
  }
  subscriptions.push_back(view->addEventListener(kChannel, [&](const ComponentEvent&) { log.push_back("cancelled"); }));
  subscriptions.back().cancel();
  EXPECT_FALSE(subscriptions.back().isActive());
  view->dispatchEvent({"c", "x", {}});
  EXPECT_EQ(log, (std::vector<std::string>{"kept:x"}));
}

TEST_F(EventsTest, ListenerMayCancelItselfOrALaterListener) {
  engine::Subscription first, second;
  first = view->addEventListener(kChannel, [&](const ComponentEvent&) {
    log.push_back("first");
    first.cancel();
    second.cancel();
  });
  second = view->addEventListener(kChannel, [&](const ComponentEvent&) { log.push_back("second"); });
  listen("third");
  view->dispatchEvent({"c", "x", {}});
  view->dispatchEvent({"c", "x", {}});
  EXPECT_EQ(log, (std::vector<std::string>{"first", "third:x", "third:x"}));
}

// The emitting object's owner may be gone with it, and with the owner whatever the later
// listeners would act on: the dispatch stops. The object itself lives to the end of the step.
TEST_F(EventsTest, RemovingTheEmittingObjectStopsTheDispatch) {
  auto* child = view->add<Group>();
  const engine::Subscription removing = child->addEventListener(kChannel, [&](const ComponentEvent&) {
    log.push_back("removing");
    view->removeSelf();  // the child goes with its parent
  });
  const engine::Subscription after = child->addEventListener(kChannel, [&](const ComponentEvent&) { log.push_back("after"); });
  child->dispatchEvent({"c", "x", {}});
  EXPECT_TRUE(child->isRemoved());
  EXPECT_EQ(root().numChildren(), 0u);
  EXPECT_EQ(log, (std::vector<std::string>{"removing"}));
  advance(0);
  EXPECT_FALSE(after.isActive());  // the object has been freed; its subscriptions are spent
}

TEST_F(EventsTest, ASubscriptionMayOutliveItsObject) {
  engine::Subscription survivor = view->addEventListener(kChannel, [](const ComponentEvent&) {});
  view->removeSelf();
  advance(0);
  EXPECT_FALSE(survivor.isActive());
  survivor.cancel();  // nothing left to cancel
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

// Names come only from constants: text does not turn into a name on the way.
static_assert(!std::is_convertible_v<const char*, engine::EventName>);
static_assert(!std::is_convertible_v<std::string, engine::EventName>);
