// The host checker run as a program against the demo host on stdio: the demo host passes, and
// each way of answering wrongly (--break KIND) fails with its own report.
//
// These tests run on the real clock: the checker times a real process. The host's clock runs ten
// times real time and the limits of the broken hosts are a tenth, so most cases take well under a
// second, with margins of hundreds of milliseconds either side of every limit; the whole host is
// held to the full limits.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace {

struct CheckRun {
  int status = -1;
  std::string output;
};

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Runs the checker on the demo host with `hostArgs` (and the checker's `checkArgs`).
CheckRun check(const std::string& checkArgs, const std::string& hostArgs) {
  testing_support::ScratchFolder documents;
  const std::string folder = quoted(documents.path().string());
  const std::string command = quoted(GC_HOSTCHECK_BIN) + " --documents " + folder + " " + checkArgs + " " + quoted(GC_DEMOHOST_BIN) +
                              " --speed 10 --documents " + folder + " " + hostArgs + " 2>&1";
  CheckRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> chunk;
  while (const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), pipe)) run.output.append(chunk.data(), got);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Every section a report points at is there: docs/protocol.md has the anchor.
void expectSectionsExist(const std::string& output) {
  std::ifstream file(std::string(GC_TEST_DATA_DIR) + "/../../docs/protocol.md");
  const std::string doc((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(doc.empty());
  const std::regex link("docs/protocol\\.md#([a-z-]+)");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), link); it != std::sregex_iterator(); ++it) {
    EXPECT_NE(doc.find("<a id=\"" + (*it)[1].str() + "\"></a>"), std::string::npos) << "no section " << (*it)[1].str();
  }
}

TEST(HostCheck, TheDemoHostPassesEveryStep) {
  const CheckRun run = check("--timeout-scale 1", "");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("13 steps, 0 failed, 0 errors"), std::string::npos) << run.output;
}

struct Broken {
  const char* kind;     // the demo host's --break
  const char* step;     // the step that meets it (--only)
  const char* failing;  // the step the summary names as failed
  std::vector<const char*> expected;  // texts of the report: the fault, its field, its section
  const char* scale = "0.1";           // the checker's --timeout-scale
  const char* hostOptions = "";        // more options of the demo host
};

void PrintTo(const Broken& broken, std::ostream* out) { *out << broken.kind; }

class BrokenHost : public testing::TestWithParam<Broken> {};

TEST_P(BrokenHost, FailsWithItsReport) {
  const Broken& broken = GetParam();
  const CheckRun run = check(std::string("--timeout-scale ") + broken.scale + " --only " + broken.step,
                             std::string("--break ") + broken.kind + " " + broken.hostOptions);
  EXPECT_EQ(run.status, 1) << run.output;
  for (const char* text : broken.expected) EXPECT_NE(run.output.find(text), std::string::npos) << "no \"" << text << "\" in\n" << run.output;
  EXPECT_NE(run.output.find(std::string("FAIL  ") + broken.failing), std::string::npos) << run.output;
  expectSectionsExist(run.output);
}

INSTANTIATE_TEST_SUITE_P(
    HostCheck, BrokenHost,
    testing::Values(
        Broken{"missing-field", "my-games", "my-games",
               {"java_action_page_data / my_games", "the UI ignores it: no field installed_game", "docs/protocol.md#my-games"}},
        Broken{"wrong-type", "detail", "detail",
               {"java_action_page_data / game_detail", "app_name is not a text or a number", "docs/protocol.md#game-detail"}},
        Broken{"no-110", "startup", "startup",
               {"never reached the number 110", "highest progress was 100", "docs/protocol.md#login-progress"}},
        // Late by 600 ms either side: after the limit of 600 ms, before three times it.
        Broken{"late", "detail", "detail", {"game_detail: late: arrived after", "the limit is 600 ms", "docs/protocol.md#timing"},
               "0.2", "--late-ms 1200"},
        Broken{"missing-image", "images", "images",
               {"image_data", "\"img/no-such-file.png\": no such file in the documents folder", "docs/protocol.md#image-reply"}},
        Broken{"bad-status", "downloads", "downloads",
               {"game_download / game_status", "state_code 12 is outside 0 to 9", "docs/protocol.md#download-status"}},
        Broken{"malformed-json", "layouts", "layouts",
               {"java_action_page_data / hot_r", "the UI ignores it: not JSON", "docs/protocol.md#layouts"}},
        Broken{"malformed-line", "startup", "startup", {"line 2: not a JSON object", "docs/protocol.md#stdio"}},
        Broken{"unknown-action", "startup", "startup",
               {"unknown action java_action_unknown: the UI ignores it", "docs/protocol.md#inbound-actions"}},
        Broken{"early", "startup", "startup",
               {"device_count: sent before lua_action_prepared", "docs/protocol.md#startup"}}),
    [](const testing::TestParamInfo<Broken>& param) {
      std::string name = param.param.kind;
      for (char& ch : name) ch = ch == '-' ? '_' : ch;
      return name;
    });

}  // namespace
