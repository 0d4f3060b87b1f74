// A feature plugged into the shell: its page replaces the stand-in, and what it registers through
// the context is reached by host messages, component events, image replies, "loadPanel" and back
// from a detail opened from its screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "games/game_info_layout.h"
#include "pages/stand_in_page.h"
#include "shell/feature.h"
#include "shell/transitions.h"
#include "support/booted_shell.h"
#include "widgets/page_flipper.h"
#include "widgets/page_selector.h"

namespace {

using C = protocol::JLCommunication;
using Calls = std::vector<std::string>;

// Records what reaches it, in order, in `calls` (which the test owns).
class RecordingFeature : public shell::ShellFeature {
 public:
  // Only binds the reference. The fixture passes a vector whose constructor has not run yet, so
  // recording anything here would be undefined behaviour.
  explicit RecordingFeature(Calls& calls) : calls_(calls) {}

  std::unique_ptr<widgets::Page> makePage(shell::ShellContext&, int pageId, engine::Group& parent,
                                          const std::string& lang) override {
    if (pageId != 2) return nullptr;
    calls_.push_back("page " + lang);
    auto page = std::make_unique<pages::StandInPage>(parent, "Mine");
    // Taken before the return gives up ownership, so a test can compare it with the page the shell
    // holds.
    made = page.get();
    return page;
  }

  void build(shell::ShellContext& context, const std::string& lang) override {
    calls_.push_back("build " + lang + (context.detailScreen().outerView->isVisible() ? " detail shown" : " detail hidden"));
    hostMessages.push_back(context.onHostMessage(C::GAME_DOWNLOAD_STATUS_ACTION, "",
                                                 [this](const std::string& data) { calls_.push_back("status " + data); }));
    hostMessages.push_back(context.onHostMessage(C::GAME_DOWNLOAD_STATUS_ACTION, "",
                                                 [this](const std::string&) { calls_.push_back("status first"); },
                                                 shell::ShellContext::Order::first));
    context.onImageScene("mine", [this](int id, const std::string& path) { calls_.push_back("image " + std::to_string(id) + " " + path); });
    context.onLoadPanel("mine", [this, &context](const engine::Value& value) {
      calls_.push_back("panel " + value["para"].asString() + (context.mainFlipper().isOnFocus ? " flipper focused" : ""));
    });
    context.onDetailClosed("mine", [this, &context] {
      calls_.push_back("detail closed");
      context.transitions().backLayoutAnimation(context.detailScreen());
    });
    detailOpener = [&context](const std::string& id) { context.loadGameDetail(id, "mine"); };
  }

  widgets::Page* made = nullptr;
  std::function<void(const std::string&)> detailOpener;
  std::vector<engine::Subscription> hostMessages;

 private:
  Calls& calls_;
};

std::vector<std::unique_ptr<shell::ShellFeature>> recordingFeature(Calls& calls) {
  std::vector<std::unique_ptr<shell::ShellFeature>> out;
  out.push_back(std::make_unique<RecordingFeature>(calls));
  return out;
}

class FeatureTest : public testing_support::BootedShellTest {
 protected:
  // The base is also destroyed after `calls`, so the feature must record nothing while the shell
  // is torn down.
  FeatureTest() : BootedShellTest(recordingFeature(calls)) {}
  RecordingFeature& feature() { return *app.feature<RecordingFeature>(); }
  void loadPanel(engine::Value value) {
    app.flipper()->view->dispatchEvent({"pageFlipper", "loadPanel", std::move(value)});
  }
  Calls calls;  // bound by the feature before it is constructed; used from SetUp on
};

TEST_F(FeatureTest, ItsPageStandsInTheFlipperAndItIsBuiltOnceAfterTheDetail) {
  ASSERT_NE(app.feature<RecordingFeature>(), nullptr);
  EXPECT_EQ(app.page(2), feature().made);
  EXPECT_NE(dynamic_cast<pages::StandInPage*>(app.page(1)), nullptr);  // no feature gave page 1
  EXPECT_EQ(calls, (Calls{"page EN", "build EN detail hidden"}));
}

TEST_F(FeatureTest, HostMessagesReachEveryHandlerInOrderAfterStartUp) {
  calls.clear();
  // The handlers were registered with an empty key, which accepts any key, here "anything".
  fromHost(C::GAME_DOWNLOAD_STATUS_ACTION, "anything", "{}");
  EXPECT_EQ(calls, (Calls{"status first", "status {}"}));
}

TEST_F(FeatureTest, ImageRepliesOfItsSceneReachIt) {
  calls.clear();
  // The scene in the reply picks the handler, which gets the number and path: 7 and /tmp/a.png
  // give "image 7 /tmp/a.png".
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA, R"({"state":"ok","key":{"scene":"mine","buttonId":7,"action":"loadImage"},"path":"/tmp/a.png"})");
  EXPECT_EQ(calls, (Calls{"image 7 /tmp/a.png"}));
}

TEST_F(FeatureTest, APanelOpensOnlyWhileTheFlipperHasTheFocusWhichItLosesFirst) {
  calls.clear();
  engine::Value::Record record{{"panel", "mine"}, {"para", "x"}};
  loadPanel(record);  // the tab strip has the focus
  EXPECT_TRUE(calls.empty());
  app.flipper()->onFocus();
  loadPanel(record);
  // The handler would add " flipper focused" if the focus were still there, so the bare "panel x"
  // proves the order.
  EXPECT_EQ(calls, (Calls{"panel x"}));
  EXPECT_FALSE(app.flipper()->isOnFocus);

  // A panel no feature opens leaves the focus where it is.
  calls.clear();
  // The panel opened above took the focus, so it is given back before the unknown name is tried.
  app.flipper()->onFocus();
  loadPanel(engine::Value::Record{{"panel", "nowhere"}});
  EXPECT_TRUE(app.flipper()->isOnFocus);
  EXPECT_TRUE(calls.empty());
}

TEST_F(FeatureTest, BackFromADetailOpenedFromItsScreenIsItsToHandle) {
  feature().detailOpener("42");
  advance(1000);
  ASSERT_TRUE(app.gameDetail()->isOnFocus);
  calls.clear();
  app.gameDetail()->dealWithBack();
  EXPECT_EQ(calls, (Calls{"detail closed"}));
  EXPECT_TRUE(app.gameDetailStack().empty());
  // The stack empties at once, but the view stays until the closing animation has run.
  advance(400);
  EXPECT_FALSE(app.gameDetail()->outerView->isVisible());
}

}  // namespace
