// What the demo box keeps in its state folder when the disk fails it or something else lies in
// a file's place: a change that cannot be saved says so and loses no saved setting, and a file
// that does not read, or is not a file of its own, is set aside or refused with a warning.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/safe_file.h"
#include "engine/scheduler.h"
#include "host/demo/demo_host.h"
#include "host/demo/device_state.h"
#include "host/demo/download_engine.h"
#include "protocol/decoders.h"
#include "protocol/jl_communication.h"
#include "protocol/outbound.h"
#include "demo_box_fixture.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;
using host::demo::DemoHost;
using host::demo::DemoHostOptions;
using host::demo::DeviceState;
using host::demo::DownloadEngine;
using C = protocol::JLCommunication;

namespace {


std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ssize_t fullDisk(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}
engine::safe_file::Calls failingWrites() {
  engine::safe_file::Calls calls = engine::safe_file::systemCalls();
  calls.write = &fullDisk;
  return calls;
}

// The warnings written while `fn` runs.
template <class Fn>
std::string warningsOf(Fn&& fn) {
  const engine::log::Level before = engine::log::level();
  engine::log::setLevel(engine::log::Level::warn);
  ::testing::internal::CaptureStderr();
  fn();
  std::string text = ::testing::internal::GetCapturedStderr();
  engine::log::setLevel(before);
  return text;
}

// A demo box over a state folder that outlives it, with the notices it raises.
class StateFilesTest : public host_testing::DemoBoxTest {
 protected:
  std::vector<std::pair<std::string, std::string>> notices;

  void SetUp() override { boot(); }
  void boot(std::string language = "EN") {
    startBox(std::move(language), [this](DemoHostOptions& options) {
      options.notice = [this](const std::string& title, const std::string& message) { notices.emplace_back(title, message); };
    });
  }
  fs::path deviceFile() const { return state.path() / DeviceState::kFileName; }
  void flip(protocol::DeviceSwitch which) {
    ASSERT_TRUE(ui->send(protocol::outbound::switchSetting(which)));
    clock.advance(kLatency);
    host->takeInbox();
  }
  protocol::DeviceStatus status() {
    EXPECT_TRUE(ui->send(protocol::outbound::pageReport(C::PAGE_DEVICE_MANAGEMENT)));
    clock.advance(kLatency);
    const auto replies = host->takeInbox();
    EXPECT_EQ(replies.size(), 1u);
    if (replies.empty()) return {};
    return protocol::decodeDeviceStatus(replies.back().data).value_or(protocol::DeviceStatus{});
  }
};

TEST_F(StateFilesTest, ASettingsChangeOnAFullDiskSaysSoAndTheNextStartHasTheSavedSettings) {
  flip(protocol::DeviceSwitch::scanWifi);  // saved: Wi-Fi scanning off
  const std::string saved = contentsOf(deviceFile());
  ASSERT_FALSE(saved.empty());
  EXPECT_TRUE(notices.empty());

  std::string warnings;
  {
    const engine::safe_file::ScopedCalls disk(failingWrites());
    warnings = warningsOf([&] {
      flip(protocol::DeviceSwitch::scanUsb);
      flip(protocol::DeviceSwitch::scanWifi);
    });
  }
  // Each change that could not be kept is shown to the user, with why.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].first, "Setting not saved");
  EXPECT_NE(notices[0].second.find("No space left on device"), std::string::npos) << notices[0].second;
  EXPECT_NE(warnings.find(deviceFile().string()), std::string::npos) << warnings;
  // The file on disk is the one saved before, whole, and nothing is left beside it.
  EXPECT_EQ(contentsOf(deviceFile()), saved);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(state.path())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".tmp"); }), 0);

  boot();
  const protocol::DeviceStatus next = status();
  EXPECT_FALSE(next.wifiConnect);  // saved as off, stays off
  EXPECT_TRUE(next.usbConnect);    // the change that could not be saved did not come back
}

TEST_F(StateFilesTest, TheNoticeOfASettingNotSavedSpeaksTheBoxsLanguage) {
  boot("CHN");
  const engine::safe_file::ScopedCalls disk(failingWrites());
  warningsOf([&] { flip(protocol::DeviceSwitch::scanBluetooth); });
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].first, "设置未保存");
}

TEST_F(StateFilesTest, AStateFileThatDoesNotReadIsSetAsideWithAWarningThatNamesIt) {
  for (const char* name : {DeviceState::kFileName, "downloads.json"}) {
    for (const std::string& text : {std::string("{not json"), std::string("[]"), std::string(5 * 1024 * 1024, ' ')}) {
      SCOPED_TRACE(std::string(name) + ": " + text.substr(0, 12));
      const fs::path file = state.path() / name;
      std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
      const std::string warnings = warningsOf([&] { boot(); });
      const fs::path aside = fs::path(file) += ".corrupt";
      EXPECT_NE(warnings.find(file.string()), std::string::npos) << warnings;
      EXPECT_NE(warnings.find("set aside as " + aside.string()), std::string::npos) << warnings;
      EXPECT_FALSE(fs::exists(file));
      EXPECT_EQ(contentsOf(aside), text);
      fs::remove(aside);
    }
  }
  EXPECT_TRUE(status().wifiConnect);  // the defaults
}

TEST_F(StateFilesTest, ALinkALoopOrAFifoInAStateFilesPlaceIsRefusedWithAWarningThatNamesIt) {
  // A link to settings that would read: refused all the same, never followed.
  const testing_support::ScratchFolder elsewhere;
  const fs::path good = elsewhere.path() / "device.json";
  std::ofstream(good) << R"({"format":"gamecentre-demo-device/1","switches":{"wifi_connect":false}})";
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> plants = {
      {"link", [&](const fs::path& at) { fs::create_symlink(good, at); }},
      {"loop", [](const fs::path& at) { fs::create_symlink(at, at); }},
      {"fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
  };
  for (const char* name : {DeviceState::kFileName, "downloads.json"}) {
    for (const auto& [kind, plant] : plants) {
      SCOPED_TRACE(std::string(name) + ", " + kind);
      const fs::path file = state.path() / name;
      plant(file);
      const std::string warnings = warningsOf([&] { boot(); });  // a FIFO must not block
      EXPECT_NE(warnings.find(file.string() + " refused"), std::string::npos) << warnings;
      EXPECT_TRUE(status().wifiConnect);
      EXPECT_TRUE(fs::exists(fs::symlink_status(file)));  // not the box's to move
      fs::remove(file);
    }
  }
  EXPECT_EQ(contentsOf(good), R"({"format":"gamecentre-demo-device/1","switches":{"wifi_connect":false}})");
}

TEST_F(StateFilesTest, ASettingsChangeReplacesALinkInTheFilesPlaceWithoutWritingThroughIt) {
  const testing_support::ScratchFolder elsewhere;
  const fs::path victim = elsewhere.path() / "victim";
  std::ofstream(victim) << "untouched";
  fs::create_symlink(victim, deviceFile());
  warningsOf([&] { boot(); });
  flip(protocol::DeviceSwitch::scanWifi);
  EXPECT_TRUE(notices.empty());
  EXPECT_FALSE(fs::is_symlink(deviceFile()));
  EXPECT_EQ(contentsOf(victim), "untouched");
  boot();
  EXPECT_FALSE(status().wifiConnect);
}

// --- The downloads' state -----------------------------------------------------------------------

class NoTransport : public host::demo::Transport {
 public:
  std::unique_ptr<host::demo::Transfer> start(const host::demo::TransferRequest&) override { return nullptr; }
};

TEST(DownloadStateFile, AWriteThatFailsWarnsAndLeavesTheSavedStateAsItWas) {
  const testing_support::ScratchFolder folder;
  engine::Scheduler clock;
  NoTransport transport;
  const auto games = [] {
    return std::vector<host::demo::DownloadGame>{{"1", "One", 1 << 20, 7, {}}, {"2", "Two", 1 << 20, 7, {}}};
  };
  const host::demo::DownloadEngineOptions options{folder.path()};
  const fs::path file = folder.path() / "downloads.json";
  {
    DownloadEngine engine(clock, transport, games(), options, nullptr);
    ASSERT_TRUE(engine.uninstall("1"));
  }
  const std::string saved = contentsOf(file);
  ASSERT_FALSE(saved.empty());
  {
    DownloadEngine engine(clock, transport, games(), options, nullptr);
    const engine::safe_file::ScopedCalls disk(failingWrites());
    const std::string warnings = warningsOf([&] { ASSERT_TRUE(engine.uninstall("2")); });
    EXPECT_NE(warnings.find(file.string()), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("No space left on device"), std::string::npos) << warnings;
  }
  EXPECT_EQ(contentsOf(file), saved);
  DownloadEngine again(clock, transport, games(), options, nullptr);
  EXPECT_EQ(again.statusOf("1").value().state, 0);
  EXPECT_EQ(again.statusOf("2").value().state, 7);
}

}  // namespace
