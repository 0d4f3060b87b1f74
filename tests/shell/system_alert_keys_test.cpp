#include <gtest/gtest.h>

#include "engine/system_alert.h"
#include "support/booted_shell.h"
#include "widgets/page_selector.h"

class SystemAlertKeysTest : public testing_support::BootedShellTest {};

// The alert over the main screen takes the keys until enter or back dismisses it; the tab strip
// keeps the focus all along and gets the keys again after.
TEST_F(SystemAlertKeysTest, TheAlertTakesTheKeysUntilEnterOrBackThenTheyGoBack) {
  const int tab = app.tabStrip()->focusedButtonId;
  stage.alert().show("Error!", "The video could not be loaded.");
  press("left");
  press("down");
  press("button_y");
  EXPECT_EQ(app.tabStrip()->focusedButtonId, tab);
  EXPECT_TRUE(sent().empty());
  press("back");
  EXPECT_FALSE(stage.alert().isShown());
  stage.alert().show("Error!", "Again.");
  press("enter");
  EXPECT_FALSE(stage.alert().isShown());
  EXPECT_EQ(focused(), (std::vector<std::string>{"pageSelector"}));
  press("left");
  EXPECT_EQ(app.tabStrip()->focusedButtonId, tab - 1);
}
