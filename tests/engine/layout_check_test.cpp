// The check of what a viewer sees: one small scene per rule, each of which the check must name,
// beside the same scene laid out well, which it must pass.
#include "engine/layout_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/video_view.h"
#include "support/fake_video_player.h"
#include "support/stage_fixture.h"

namespace engine {
// Failures print the rule's name.
void PrintTo(LayoutRule rule, std::ostream* os) { *os << layoutRuleName(rule); }
}  // namespace engine

namespace {

using engine::LayoutRule;

// With the approximate metrics a text is half its font size wide per character and 1.25 of it tall.
engine::TextStyle style(double size = 24) {
  engine::TextStyle s;
  s.fontSize = size;
  return s;
}

// A tile: a 200 x 300 poster at (x, y), its caption centred near its foot (in a strip that clips
// it to `strip` px wide, when given), a glow ring when focused.
engine::Group* tile(engine::Group& parent, double x, double y, const std::string& caption, bool focused = false, double strip = 0) {
  auto* group = parent.add<engine::Group>();
  group->setName("tile");
  group->setPosition(x + 100, y + 150);
  group->add<engine::Image>(engine::ImageSource{engine::Folder::assets, "poster.png"}, 200, 300)->setName("poster");
  engine::Group* holder = group;
  if (strip > 0) {
    holder = group->add<engine::Container>(strip, 40);
    holder->setY(120);
  }
  auto* text = holder->add<engine::Text>(caption, style());
  text->setName("caption");
  if (strip == 0) text->setY(120);
  if (focused) {
    auto* glow = group->add<engine::Group>();
    glow->setName("posterGlow");
    glow->add<engine::Image>(engine::ImageSource{engine::Folder::assets, "glow.png"}, 228, 328);
  }
  return group;
}

class LayoutCheckTest : public testing_support::StageTest {
 protected:
  engine::Rect* footer() {
    auto* hints = root().add<engine::Rect>(600, 60);
    hints->setName("hints");
    hints->setAnchor(0, 0);
    hints->setPosition(0, 1000);
    return hints;
  }
  std::vector<LayoutRule> rules(const engine::LayoutCheckOptions& options) {
    std::vector<LayoutRule> out;
    for (const auto& f : engine::checkLayout(stage, options)) out.push_back(f.rule);
    return out;
  }
  std::vector<LayoutRule> rules() {
    engine::LayoutCheckOptions options;
    options.reserved = {footerHints};
    return rules(options);
  }
  engine::Rect* footerHints = nullptr;
};

struct Case {
  const char* name;
  std::function<void(engine::Group&)> build;
  std::vector<LayoutRule> expected;
};

TEST_F(LayoutCheckTest, EachFaultIsNamedByItsRuleAndTheSceneLaidOutWellPasses) {
  const std::vector<Case> cases = {
      {"well laid out", [](engine::Group& r) {
         tile(r, 100, 100, "Glacier", true);
         tile(r, 400, 100, "Saga");
       }, {}},
      {"a caption across a strip drawn in three slices", [](engine::Group& r) {
         auto* strip = r.add<engine::Group>();
         strip->setPosition(500, 500);
         const double widths[] = {20, 160, 20}, xs[] = {-90, 0, 90};
         for (int i = 0; i < 3; ++i) {
           strip->add<engine::Image>(engine::ImageSource{engine::Folder::assets, "strip.png", i + 1}, widths[i], 40)->setX(xs[i]);
         }
         r.add<engine::Text>("A long caption", style())->setPosition(500, 500);  // 168 wide: beyond the middle slice
       }, {}},
      {"a text below a gauge whose fill reaches down there unseen", [](engine::Group& r) {
         auto* gauge = r.add<engine::Container>(120, 150);
         gauge->setPosition(500, 300);
         gauge->add<engine::Rect>(120, 400)->setY(100);  // its window shows y 225 to 375 of it
         r.add<engine::Text>("Downloading", style())->setPosition(500, 450);  // wider than the fill
       }, {}},
      {"a caption wider than its tile", [](engine::Group& r) { tile(r, 100, 100, "A caption far too long"); },
       {LayoutRule::textOutsideBox}},
      {"a caption cut by the strip that holds it", [](engine::Group& r) { tile(r, 100, 100, "Glacier Saga", false, 120); },
       {LayoutRule::textOutsideBox}},
      {"a badge over a caption", [](engine::Group& r) {
         auto* group = tile(r, 100, 100, "Glacier");
         group->add<engine::Image>(engine::ImageSource{engine::Folder::assets, "badge.png"}, 40, 30)->setPosition(-50, 120);
       }, {LayoutRule::textCovered}},
      {"two texts on each other", [](engine::Group& r) {
         tile(r, 100, 100, "Glacier");
         r.add<engine::Text>("Connected", style())->setPosition(200, 380);
       }, {LayoutRule::textCovered}},
      {"the focused tile cut by its window", [](engine::Group& r) {
         auto* window = r.add<engine::Container>(800, 400);
         window->setAnchor(0, 0);
         window->setPosition(0, 90);
         tile(*window, 100, 0, "Glacier", true)->setScale(1.1);  // zoomed, its glow reaches above y 90
       }, {LayoutRule::focusCut}},
      {"a caption under the footer's hints", [](engine::Group& r) { tile(r, 100, 740, "Glacier"); },
       {LayoutRule::underReserved}},
      {"a caption off the screen", [](engine::Group& r) {
         r.add<engine::Text>("Storage", style())->setPosition(1900, 500);
       }, {LayoutRule::outsideScreen}},
      {"a small text", [](engine::Group& r) { r.add<engine::Text>("12 MB/s", style(16))->setPosition(900, 500); },
       {LayoutRule::smallText}},
      {"a text drawn scaled down below the least size", [](engine::Group& r) {
         r.add<engine::Group>()->add<engine::Text>("12 MB/s", style(21))->setScale(0.9);
         r.child(r.numChildren() - 1).setPosition(900, 500);
       }, {LayoutRule::smallText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* scene = root().add<engine::Group>();
    footerHints = footer();
    c.build(*scene);
    EXPECT_EQ(rules(), c.expected);
    scene->removeSelf();
    footerHints->removeSelf();
    advance(0);
  }
}

TEST_F(LayoutCheckTest, WhatAViewerDoesNotSeeIsNotChecked) {
  const std::vector<Case> cases = {
      {"beneath a shade over the whole screen", [](engine::Group& r) {
         tile(r, 100, 100, "A caption far too long");
         auto* shade = r.add<engine::Rect>(1920, 1080);
         shade->setAnchor(0, 0);
         shade->setFill({0, 0, 0, 0.7f});
       }, {}},
      {"hidden or transparent", [](engine::Group& r) {
         tile(r, 100, 100, "A caption far too long")->setVisible(false);
         tile(r, 400, 100, "A caption far too long")->setAlpha(0);
       }, {}},
      {"a mirror image", [](engine::Group& r) {
         tile(r, 100, 100, "A caption far too long")->setYScale(-1);
       }, {}},
      {"a scrolling caption moving in its window", [](engine::Group& r) {
         auto* window = r.add<engine::Container>(180, 40);
         window->setPosition(300, 300);
         auto* caption = window->add<engine::Text>("A caption far too long", style());
         caption->animateTo({{engine::TweenProperty::x, -200}}, 5000, engine::Easing::linear);
       }, {}},
      {"the focused tile zoomed over the end of its neighbour's caption", [](engine::Group& r) {
         tile(r, 100, 100, "Glacier Sagas II");  // its caption ends at x 296
         tile(r, 300, 100, "Saga", true)->setScale(1.1);  // its poster now starts at x 290
       }, {}},
      {"a text fading in over another, on its way", [](engine::Group& r) {
         tile(r, 100, 100, "Glacier");
         auto* loading = r.add<engine::Text>("Loading", style());
         loading->setPosition(200, 370);
         loading->animateTo({{engine::TweenProperty::alpha, 0}}, 300, engine::Easing::linear);
       }, {}},
      {"a tile of the next row peeking out of its grid's window", [](engine::Group& r) {
         auto* window = r.add<engine::Container>(600, 350);
         window->setAnchor(0, 0);
         tile(*window, 100, 100, "Glacier");  // its caption, at y 355 to 385, lies in the part cut away
       }, {}},
      {"wholly outside the screen, as the pages beside the shown one", [](engine::Group& r) {
         tile(r, 2100, 100, "A caption far too long");
       }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* scene = root().add<engine::Group>();
    c.build(*scene);
    EXPECT_EQ(rules(engine::LayoutCheckOptions{}), c.expected);
    scene->removeSelf();
    advance(0);
  }
}

TEST_F(LayoutCheckTest, ShadingGivenAsABackdropCoversNothing) {
  tile(root(), 100, 700, "Glacier");
  auto* shade = root().add<engine::Image>(engine::ImageSource{engine::Folder::assets, "shade.png"}, 1920, 168);
  shade->setAnchor(0, 0);
  shade->setPosition(0, 912);  // over the caption, at y 955 to 985
  EXPECT_EQ(rules(engine::LayoutCheckOptions{}), std::vector<LayoutRule>{LayoutRule::textCovered});
  engine::LayoutCheckOptions options;
  options.backdrops = {shade};
  EXPECT_EQ(rules(options), std::vector<LayoutRule>{});
}

TEST_F(LayoutCheckTest, FindingsNameTheObjectByItsPathAndAnAllowanceQuietsOnlyItsRule) {
  auto* page = root().add<engine::Group>();
  page->setName("page");
  tile(*page, 100, 100, "A caption far too long");
  page->add<engine::Text>("Tiny", style(12))->setPosition(900, 500);

  const auto findings = engine::checkLayout(stage, {});
  ASSERT_EQ(findings.size(), 2u) << engine::describe(findings);
  EXPECT_EQ(findings[0].path, "page/tile/caption");
  EXPECT_NE(findings[0].detail.find("page/tile/poster"), std::string::npos) << findings[0].detail;
  EXPECT_EQ(findings[1].path, "page/text#2");

  engine::LayoutCheckOptions options;
  options.allowed = {{LayoutRule::textOutsideBox, "tile/caption", "scrolls"}, {LayoutRule::textOutsideBox, "text#2", "wrong rule"}};
  EXPECT_EQ(rules(options), (std::vector<LayoutRule>{LayoutRule::smallText}));
}

TEST_F(LayoutCheckTest, AMaskClipsAsAWindowDoesWhenTheBackendKnowsItsOpaqueArea) {
  // A grid's window: a mask whose opaque area is its whole 100 x 100 picture, stretched to 300 x 270.
  auto* grid = root().add<engine::Group>();
  grid->setPosition(150, 235);
  grid->setMask(engine::Mask{{engine::Folder::assets, "mask.png", 0}, 0, 0, 3, 2.7});
  tile(*grid, -100, -135, "Glacier", true);  // the focused tile's glow crosses the window's foot

  EXPECT_EQ(rules(engine::LayoutCheckOptions{}), std::vector<LayoutRule>{});
  engine::LayoutCheckOptions options;
  options.maskArea = [](const engine::ImageSource&) { return engine::MaskArea{{0, 0, 100, 100}, 100, 100}; };
  EXPECT_EQ(rules(options), std::vector<LayoutRule>{LayoutRule::focusCut});
}

TEST_F(LayoutCheckTest, AVideoPictureIsDrawnAboveTheTreeAndMayNotHideTheFocusRingOrPartOfAText) {
  testing_support::FakeVideoPlayer player;
  stage.setVideoPlayer(&player);
  // A focused video tile: its face 200 x 300 at (100, 100), its ring 14 px outside it.
  tile(root(), 100, 100, "", true);
  auto* video = root().add<engine::VideoView>(200, 300);
  video->setPosition(200, 250);
  video->load("file:///videos/clip.mp4");
  player.emitFrame(0x204060);
  advance(0);
  player.pump();
  ASSERT_TRUE(video->frame());
  EXPECT_EQ(rules(engine::LayoutCheckOptions{}), std::vector<LayoutRule>{}) << "the ring shows round the picture";

  video->setSize(228, 328);  // the picture over the ring too
  EXPECT_EQ(rules(engine::LayoutCheckOptions{}), std::vector<LayoutRule>{LayoutRule::focusCut});

  video->setSize(200, 300);
  root().add<engine::Text>("Buffering", style())->setPosition(200, 400);  // half under the picture's foot
  EXPECT_EQ(rules(engine::LayoutCheckOptions{}), std::vector<LayoutRule>{LayoutRule::textCovered});
  stage.setVideoPlayer(nullptr);
}

}  // namespace
