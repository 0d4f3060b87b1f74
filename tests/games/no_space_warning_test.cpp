// The no-space warning: its sentence for each step in both languages, amounts it cannot show,
// and the keys and the tap that close it.
#include "games/no_space_warning.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "canvas_bounds.h"
#include "support/keys.h"
#include "support/stage_fixture.h"
#include "widgets/static_button.h"

namespace {

using games::noSpaceWarning;
using testing_support::key;

// Counts the closing events of one warning. make() replaces the warning and sets the count back to
// zero, so a test can go through several languages.
class NoSpaceWarningTest : public testing_support::StageTest {
 protected:
  std::unique_ptr<noSpaceWarning> warning;
  int backs = 0;
  engine::Subscription listening;

  void make(const std::string& lang = "EN") {
    warning = std::make_unique<noSpaceWarning>(root(), lang);
    backs = 0;
    // The expectations sit inside the callback, so an event of another type or with a value fails
    // whichever test is running, even one that only looks at the count.
    listening = warning->view->addEventListener(noSpaceWarning::kChannel, [this](const engine::ComponentEvent& e) {
      EXPECT_EQ(e.evtType, "back");
      EXPECT_EQ(e.value.toText(), "");
      ++backs;
    });
  }
  void SetUp() override { make(); }
};

TEST_F(NoSpaceWarningTest, TheSentenceNamesTheSpaceAndTheStep) {
  struct Row {
    const char* lang;
    const char* amount;
    const char* mode;
    const char* body;
  };
  const Row rows[] = {
      {"EN", "1.1GB", "download", "1.1GB more space required for downloading."},
      {"EN", "350 MB", "unzip", "350 MB more space required for unzipping."},
      {"CHN", "1.1GB", "download", "请释放1.1GB空间供下载。"},
      {"CHN", "2GB", "unzip", "请释放2GB空间供解压。"},
      {"EN", "1.1GB", "install", ""},
      // The amount as the host words it, unchanged.
      {"EN", "1,234.5 MB", "download", "1,234.5 MB more space required for downloading."},
      {"EN", "1.234,5 MB", "unzip", "1.234,5 MB more space required for unzipping."},
      {"EN", "1 234 MB", "download", "1 234 MB more space required for downloading."},
      {"EN", "2 GiB", "download", "2 GiB more space required for downloading."},
      {"CHN", "1.1 GB", "download", "请释放1.1 GB空间供下载。"},
      {"CHN", "300兆", "unzip", "请释放300兆空间供解压。"},
      // Amounts that are no figure of space are left out of the sentence.
      {"EN", "", "download", "More space required for downloading."},
      {"EN", "-3GB", "unzip", "More space required for unzipping."},
      {"EN", "GB", "unzip", "More space required for unzipping."},
      {"EN", "123456789012GB", "download", "More space required for downloading."},
      {"EN", "1,,2GB", "download", "More space required for downloading."},
      {"EN", "1.1GB\n{'x'}", "download", "More space required for downloading."},
      {"EN", "1.1 GB!", "download", "More space required for downloading."},
      {"EN", "1.1 Gigabytes", "download", "More space required for downloading."},
      {"CHN", "", "unzip", "请释放空间供解压。"},
  };
  for (const Row& row : rows) {
    make(row.lang);
    warning->setInfo(row.amount, row.mode);
    EXPECT_EQ(warning->body->text(), row.body) << row.lang << " " << row.amount << " " << row.mode;
  }
  make("CHN");
  EXPECT_EQ(warning->title->text(), "存储空间不足！");
  EXPECT_EQ(warning->confirm->caption->text(), "确 定");
  make("EN");
  EXPECT_EQ(warning->title->text(), "NOT ENOUGH SPACE !");
  EXPECT_EQ(warning->confirm->caption->text(), "Got it.");
}

// The longest sentences wrap inside the box, between the title and the button.
TEST_F(NoSpaceWarningTest, TheBodyStaysInsideTheBox) {
  using games_testing::canvasBox;
  for (const char* lang : {"EN", "CHN"}) {
    make(lang);
    warning->setInfo("1234567.891 MB", "download");
    const engine::Bounds body = canvasBox(*warning->body);
    const double inside = noSpaceWarning::kBoxW - 2 * noSpaceWarning::kBoxOutline;
    EXPECT_LE(body.width, inside) << lang;
    EXPECT_GE(body.y, canvasBox(*warning->title).bottom()) << lang;
    EXPECT_LE(body.bottom(), canvasBox(*warning->confirm->view).y) << lang;
  }
}

TEST_F(NoSpaceWarningTest, EnterAndBackCloseItArrowsDoNothing) {
  warning->onFocus();
  for (const char* arrow : {"left", "right", "up", "down", "button_x"}) warning->onKeyEvent(key(arrow));
  EXPECT_EQ(backs, 0);
  warning->onKeyEvent(key("enter"));
  warning->onKeyEvent(key("back"));
  // One for each of the two keys; the arrows and button_x before them added nothing.
  EXPECT_EQ(backs, 2);
  EXPECT_FALSE(warning->confirm->isOnFocus);  // the button never shows the focus look
}

TEST_F(NoSpaceWarningTest, ReleasingATouchOnTheButtonClosesIt) {
  // Fixes where the warning stands on the stage, so that the touch at (960, 650) below meets the
  // button.
  warning->outerView->setPosition(960, 540);
  stage.touch(engine::TouchPhase::began, 200, 200);  // on the shade
  stage.touch(engine::TouchPhase::ended, 200, 200);
  EXPECT_EQ(backs, 0);
  stage.touch(engine::TouchPhase::began, 960, 650);
  EXPECT_EQ(backs, 0);
  // The finger may move a little between touch and release, here by 10 and 2 units, and the
  // release still counts for the button.
  stage.touch(engine::TouchPhase::ended, 970, 652);
  EXPECT_EQ(backs, 1);
}

}  // namespace
