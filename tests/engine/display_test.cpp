#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "engine/letterbox.h"
#include "engine/scene_dump.h"
#include "support/stage_fixture.h"

using engine::Group;
using engine::Rect;

class DisplayTest : public testing_support::StageTest {};

TEST_F(DisplayTest, OpacityMultipliesAndVisibilityInheritsDownTheTree) {
  auto* outer = root().add<Group>();
  auto* inner = outer->add<Group>();
  auto* box = inner->add<Rect>(10, 10);
  outer->setAlpha(0.5);
  inner->setAlpha(0.5);
  box->setAlpha(0.8);
  EXPECT_DOUBLE_EQ(box->worldAlpha(), 0.2);
  outer->setVisible(false);
  EXPECT_FALSE(box->isVisibleInTree());
}

TEST_F(DisplayTest, TransformsComposeScaleRotationAndFlip) {
  auto* group = root().add<Group>();
  group->setPosition(100, 50);
  group->setScale(2);
  auto* box = group->add<Rect>(10, 10);
  box->setPosition(10, 0);
  box->setXScale(-1);  // a negative scale flips
  const auto p = box->worldTransform().apply({5, 5});
  EXPECT_DOUBLE_EQ(p.x, 100 + 2 * (10 - 5));
  EXPECT_DOUBLE_EQ(p.y, 50 + 2 * 5);
  group->setRotation(90);
  const auto q = box->worldTransform().apply({0, 0});
  EXPECT_NEAR(q.x, 100, 1e-9);
  EXPECT_NEAR(q.y, 50 + 20, 1e-9);
}

TEST_F(DisplayTest, AnchorsPlaceTheBoxAndGroupsBoundTheirChildren) {
  auto* group = root().add<Group>();
  auto* a = group->add<Rect>(100, 40);
  a->setAnchor(0, 0);
  auto* b = group->add<Rect>(20, 20);  // centred on its position
  b->setPosition(200, 0);
  EXPECT_EQ(a->localBounds().x, 0);
  EXPECT_EQ(b->localBounds().x, -10);
  const auto bounds = group->localBounds();
  EXPECT_EQ(bounds.x, 0);
  EXPECT_EQ(bounds.y, -10);
  EXPECT_EQ(bounds.width, 210);
  EXPECT_EQ(bounds.height, 50);
}

TEST_F(DisplayTest, ToFrontAndRemoveKeepTheTreeConsistent) {
  auto* a = root().add<Rect>(1, 1);
  auto* b = root().add<Rect>(1, 1);
  a->setName("a");
  b->setName("b");
  a->toFront();
  EXPECT_EQ(root().child(1).name(), "a");
  a->removeSelf();
  ASSERT_EQ(root().numChildren(), 1u);
  EXPECT_EQ(root().child(0).name(), "b");
  advance(0);  // frees the removed object
}

TEST_F(DisplayTest, ChangesMarkTheStageAndUnchangedValuesDoNot) {
  auto* box = root().add<Rect>(1, 1);
  stage.clearChanged();
  box->setX(0);
  EXPECT_FALSE(stage.needsRedraw());
  box->setX(3);
  EXPECT_TRUE(stage.needsRedraw());
  stage.clearChanged();
  box->animateTo({{engine::TweenProperty::alpha, 0}}, 100, engine::Easing::linear);
  EXPECT_TRUE(stage.needsRedraw());  // running tweens keep frames coming
  advance(100);
  stage.clearChanged();
  EXPECT_FALSE(stage.needsRedraw());
}

TEST_F(DisplayTest, SpritePlaysItsSequenceOnTheClock) {
  auto* sprite = root().add<engine::Sprite>(engine::Sprite::Sequence{"sheet.png", {4, 5, 6}, 300, 1}, 10, 10);
  sprite->play();
  EXPECT_EQ(sprite->frame(), 4);
  advance(100);
  EXPECT_EQ(sprite->frame(), 5);
  advance(100);
  EXPECT_EQ(sprite->frame(), 6);
  advance(500);
  EXPECT_EQ(sprite->frame(), 6);  // one loop only
  EXPECT_FALSE(sprite->isPlaying());
}

// A hidden running sprite steps nothing and marks nothing, so an idle screen stays idle; shown
// again, it is at the frame it would show had it never been hidden, and runs on from there.
TEST_F(DisplayTest, AHiddenSpritePausesUntilShownAndThenShowsTheFrameItsClockReached) {
  using engine::Sprite;
  using Move = std::function<void(Group& parent, Sprite& sprite, Group& elsewhere)>;
  struct Case {
    const char* what;
    int loopCount;
    bool hiddenBeforePlay;
    Move hide, show;
  };
  const Move hideParent = [](Group& parent, Sprite&, Group&) { parent.setVisible(false); };
  const Move showParent = [](Group& parent, Sprite&, Group&) { parent.setVisible(true); };
  const Case cases[] = {
      {"its group is hidden and shown", 0, false, hideParent, showParent},
      {"it is hidden and shown itself", 0, false, [](Group&, Sprite& s, Group&) { s.setVisible(false); },
       [](Group&, Sprite& s, Group&) { s.setVisible(true); }},
      {"it moves out of its hidden group", 0, false, hideParent, [](Group&, Sprite& s, Group& elsewhere) { elsewhere.adopt(s); }},
      {"it starts playing while hidden", 0, true, hideParent, showParent},
      {"its one loop ends while hidden", 1, false, hideParent, showParent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Scheduler clock;
    engine::Stage st{clock, metrics};
    auto* parent = st.root().add<Group>();
    auto* elsewhere = st.root().add<Group>();
    // Five frames over 500 ms, played from 30 ms: frame 1 + (t - 30) / 100, looping.
    auto* sprite = parent->add<Sprite>(Sprite::Sequence{"sheet.png", {1, 2, 3, 4, 5}, 500, c.loopCount}, 10, 10);
    auto frameAt = [&](engine::Millis t) { return c.loopCount == 1 && t - 30 >= 500 ? 5 : static_cast<int>((t - 30) / 100 % 5) + 1; };
    clock.advance(30);
    if (c.hiddenBeforePlay) c.hide(*parent, *sprite, *elsewhere);
    sprite->play();
    clock.advance(130);
    if (!c.hiddenBeforePlay) c.hide(*parent, *sprite, *elsewhere);
    clock.advance(33);
    st.clearChanged();
    const int hiddenFrame = sprite->frame();
    for (int i = 0; i < 30; ++i) clock.advance(33);
    EXPECT_FALSE(clock.isAnimating());
    EXPECT_FALSE(st.needsRedraw());
    EXPECT_EQ(sprite->frame(), hiddenFrame);
    EXPECT_TRUE(sprite->isPlaying());

    c.show(*parent, *sprite, *elsewhere);
    EXPECT_EQ(sprite->frame(), frameAt(clock.now())) << "shown at " << clock.now();
    EXPECT_EQ(sprite->isPlaying(), c.loopCount == 0);
    for (int i = 0; i < 12; ++i) {
      clock.advance(33);
      EXPECT_EQ(sprite->frame(), frameAt(clock.now())) << "at " << clock.now();
    }
  }
}

// A sprite destroyed while it waits hidden is forgotten: showing what held it touches nothing.
TEST_F(DisplayTest, ASpriteDestroyedWhileHiddenIsForgotten) {
  auto* parent = root().add<Group>();
  auto* sprite = parent->add<engine::Sprite>(engine::Sprite::Sequence{"sheet.png", {1, 2}, 200, 0}, 10, 10);
  parent->setVisible(false);
  sprite->play();
  sprite->removeSelf();
  advance(33);  // freed at the end of the step
  parent->setVisible(true);
  advance(33);
  EXPECT_FALSE(scheduler.isAnimating());
}

TEST_F(DisplayTest, SceneDumpListsEveryObject) {
  auto* group = root().add<Group>();
  group->setName("tile");
  group->add<engine::Text>("Hello", engine::TextStyle{.fontSize = 20});
  group->add<engine::Image>(engine::ImageSource{engine::Folder::assets, "cellLayout.png", 7}, 30, 40);
  const auto dump = nlohmann::json::parse(engine::dumpScene(root()));
  const auto& tile = dump["children"][0];
  EXPECT_EQ(tile["name"], "tile");
  EXPECT_EQ(tile["children"][0]["kind"], "text");
  EXPECT_EQ(tile["children"][0]["text"], "Hello");
  EXPECT_EQ(tile["children"][1]["image"], "cellLayout.png");
  EXPECT_EQ(tile["children"][1]["frame"], 7);
  EXPECT_EQ(tile["children"][1]["width"], 30);
  for (const char* field : {"x", "y", "xScale", "yScale", "rotation", "alpha", "isVisible", "height"}) {
    EXPECT_TRUE(tile.contains(field)) << field;
  }
}

TEST_F(DisplayTest, SceneDumpSizesEveryGroupAsItMeasuresItself) {
  // Nested, scaled and rotated groups, a clipping container and an empty group: the dump finds
  // each box once from the leaves up and must agree with what each object reports.
  auto* outer = root().add<Group>();
  outer->setRotation(17);
  outer->setXScale(1.5);
  auto* inner = outer->add<Group>();
  inner->setPosition(40, -12);
  inner->setRotation(-40);
  inner->add<engine::Rect>(100, 30)->setX(-70);
  auto* container = inner->add<engine::Container>(300, 200);
  container->add<engine::Rect>(900, 40);  // clipped: the container keeps its own size
  outer->add<Group>()->setX(5000);          // empty, yet it counts for its parent
  outer->add<engine::Text>("label", engine::TextStyle{.fontSize = 20})->setY(90);
  const auto dump = nlohmann::json::parse(engine::dumpScene(root()));
  const auto& outerDump = dump["children"][0];
  const auto& innerDump = outerDump["children"][0];
  const std::pair<const nlohmann::json*, const engine::DisplayObject*> pairs[] = {
      {&dump, &root()}, {&outerDump, outer}, {&innerDump, inner}, {&innerDump["children"][1], container}};
  for (const auto& [json, object] : pairs) {
    EXPECT_NEAR((*json)["width"].get<double>(), object->width(), 1e-4) << (*json)["kind"];
    EXPECT_NEAR((*json)["height"].get<double>(), object->height(), 1e-4) << (*json)["kind"];
  }
  EXPECT_EQ(innerDump["children"][1]["width"], 300);
}

TEST_F(DisplayTest, SceneDumpTextsAreJsonOnOneLine) {
  const std::string text = "say \"hi\"\\ \n next\x7f sep\xe2\x80\xa8 bad\xff";
  root().add<engine::Text>(text, engine::TextStyle{.fontSize = 20});
  const std::string dumped = engine::dumpScene(root());
  for (const char* raw : {"\n", "\x7f", "\xe2\x80\xa8", "\xff"}) EXPECT_EQ(dumped.find(raw), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(dumped)["children"][0]["text"], "say \"hi\"\\ \n next\x7f sep\xe2\x80\xa8 bad\xef\xbf\xbd");
}

struct LetterboxCase {
  double windowW, windowH;
  double scale, offsetX, offsetY;
};

TEST(Letterbox, FitsTheCanvasAndMapsBack) {
  const LetterboxCase cases[] = {
      {1920, 1080, 1, 0, 0},
      {1280, 720, 2.0 / 3, 0, 0},
      {1000, 1000, 1000.0 / 1920, 0, (1000 - 1080 * 1000.0 / 1920) / 2},  // bars above and below
      {2000, 1080, 1, 40, 0},                                             // bars left and right
  };
  for (const auto& c : cases) {
    const auto box = engine::Letterbox::fit(c.windowW, c.windowH, 1920, 1080);
    EXPECT_DOUBLE_EQ(box.scale, c.scale);
    EXPECT_NEAR(box.offsetX, c.offsetX, 1e-9);
    EXPECT_NEAR(box.offsetY, c.offsetY, 1e-9);
    const auto p = box.toCanvas(box.toWindow(960, 540).x, box.toWindow(960, 540).y);
    EXPECT_NEAR(p.x, 960, 1e-9);
    EXPECT_NEAR(p.y, 540, 1e-9);
  }
  const auto bars = engine::Letterbox::fit(2000, 1080, 1920, 1080);
  EXPECT_DOUBLE_EQ(bars.toCanvas(40, 0).x, 0);
  EXPECT_DOUBLE_EQ(bars.toCanvas(20, 0).x, -20);  // inside the bar: outside the canvas
}

// What a window shows of the canvas's coordinates: the canvas, plus the bands above and below
// it in a taller window; side bars show nothing.
TEST(Letterbox, TheVisibleAreaTakesInTheBandsAboveAndBelow) {
  const struct {
    double windowW, windowH;
    engine::Bounds area;
  } cases[] = {
      {1920, 1080, {0, 0, 1920, 1080}},
      {1280, 720, {0, 0, 1920, 1080}},
      {1024, 768, {0, -180, 1920, 1440}},     // 4:3
      {1920, 1200, {0, -60, 1920, 1200}},     // 16:10
      {2560, 1080, {0, 0, 1920, 1080}},       // wider: bars at the sides stay empty
      {1080, 1920, {0, -540, 1920, 2160}},    // portrait: each band at most half the canvas
      {0, 0, {0, 0, 1920, 1080}},             // no window yet
  };
  for (const auto& c : cases) {
    const auto area = engine::Letterbox::fit(c.windowW, c.windowH, 1920, 1080).visibleArea(1920, 1080);
    EXPECT_NEAR(area.x, c.area.x, 1e-9) << c.windowW << "x" << c.windowH;
    EXPECT_NEAR(area.y, c.area.y, 1e-9) << c.windowW << "x" << c.windowH;
    EXPECT_NEAR(area.width, c.area.width, 1e-9) << c.windowW << "x" << c.windowH;
    EXPECT_NEAR(area.height, c.area.height, 1e-9) << c.windowW << "x" << c.windowH;
  }
}

// A component keeps its view in an Owned handle: the view goes with the handle, and a handle
// whose object went first (removed with an ancestor, then freed) does nothing.
TEST_F(DisplayTest, AnOwnedObjectGoesWithItsHandleWhicheverGoesFirst) {
  auto* parent = root().add<Group>();
  {
    const engine::Owned<Group> view = parent->add<Group>();
    view->add<Rect>(1, 1);
    EXPECT_EQ(parent->numChildren(), 1u);
  }
  EXPECT_EQ(parent->numChildren(), 0u);

  engine::Owned<Group> child = parent->add<Group>();
  engine::Owned<Group> outer = parent;
  outer.reset();  // removes the parent, and the child with it
  EXPECT_TRUE(child->isRemoved());
  advance(0);  // frees them
  EXPECT_EQ(child.get(), nullptr);
  child.reset();
  EXPECT_EQ(root().numChildren(), 0u);

  engine::Owned<Group> replaced = root().add<Group>();
  replaced = root().add<Group>();  // a new object in the handle removes the old one
  EXPECT_EQ(root().numChildren(), 1u);
  EXPECT_EQ(&root().child(0), replaced.get());
}
