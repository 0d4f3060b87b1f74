// gamecentre-demohost: the demo host as a program on stdio, in the place of the host behind
// `gamecentre --host stdio`. It reads the UI's {"message":TEXT} lines on stdin and writes the
// host's messages as {"action","key","data"} lines on stdout, on the real clock (optionally
// sped up). With --break KIND it answers wrongly in one way, to show the checker's reports.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "app/build_paths.h"
#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/sdl/sdl_image_transcoder.h"
#include "host/demo/demo_host.h"
#include "host/stdio/line_reader.h"
#include "protocol/jl_communication.h"

namespace {

using Json = nlohmann::json;
using C = protocol::JLCommunication;
using Clock = std::chrono::steady_clock;

// The ways --break answers wrongly.
enum class Break {
  none,
  missingField,   // my games without installed_game
  wrongType,      // a game detail whose app_name is a list
  no110,          // start-up progress that stops at 100
  late,           // the game detail after --late-ms
  missingImage,   // image replies naming a file that is not there
  badStatus,      // download statuses with state_code 12
  malformedJson,  // the recommended layout cut in half
  malformedLine,  // a line that is not JSON
  unknownAction,  // a message of an action no UI knows
  early,          // the connected gamepads before the UI is prepared
};

const std::map<std::string, Break, std::less<>> kBreaks = {
    {"missing-field", Break::missingField}, {"wrong-type", Break::wrongType},         {"no-110", Break::no110},
    {"late", Break::late},                  {"missing-image", Break::missingImage},   {"bad-status", Break::badStatus},
    {"malformed-json", Break::malformedJson}, {"malformed-line", Break::malformedLine}, {"unknown-action", Break::unknownAction},
    {"early", Break::early},
};

struct Options {
  double speed = 1;
  Break breaks = Break::none;
  long lateMs = 600;
  std::filesystem::path documents = ".";
  std::filesystem::path data = std::filesystem::path(GC_DATA_DIR) / "demo";
  std::optional<std::filesystem::path> state;
  std::string language = "EN";
};

// A line to write, and when (real time).
struct Outgoing {
  Clock::time_point at;
  std::string line;
};

std::string lineOf(const protocol::HostMessage& message) {
  return Json{{"action", message.action}, {"key", message.key}, {"data", message.data}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The host's message as --break changes it: the lines to write and the delay before them.
std::vector<Outgoing> broken(protocol::HostMessage message, const Options& options, Clock::time_point now) {
  const auto at = [&](std::string line) { return Outgoing{now, std::move(line)}; };
  const bool detail = message.action == C::J_ACTION_PAGE_DATA && message.key == C::J_ACTION_DETAIL_DATA;
  switch (options.breaks) {
    case Break::none: break;
    case Break::missingField:
      if (message.key == C::J_ACTION_PAGE_DATA_MYGAMES) {
        Json data = Json::parse(message.data);
        data.erase("installed_game");
        message.data = data.dump();
      }
      break;
    case Break::wrongType:
      if (detail) {
        Json data = Json::parse(message.data);
        if (data.value("state", "") == "ok") {
          Json info = Json::parse(data["game_info"].get<std::string>());
          info["app_name"] = Json::array({info["app_name"]});
          data["game_info"] = info.dump();
          message.data = data.dump();
        }
      }
      break;
    case Break::no110:
      if (message.key == C::J_STATUS_LOGIN_PROGRESS && message.data.find("110") != std::string::npos) message.data = R"({"progress":100})";
      break;
    case Break::late:
      if (detail) return {{now + std::chrono::milliseconds(options.lateMs), lineOf(message)}};
      break;
    case Break::missingImage:
      if (message.key == C::J_DATA_IMAGE_DATA) message.data = std::regex_replace(message.data, std::regex("'path'='[^']*'"), "'path'='img/no-such-file.png'");
      break;
    case Break::badStatus:
      if (message.action == C::GAME_DOWNLOAD_STATUS_ACTION) {
        Json data = Json::parse(message.data);
        data["state_code"] = 12;
        message.data = data.dump();
      }
      break;
    case Break::malformedJson:
      if (message.key == C::J_DATA_TYPE_HOT) message.data.resize(message.data.size() / 2);
      break;
    case Break::malformedLine:
      if (message.key == C::J_STATUS_PRODUCT_LANGUAGE) return {at(lineOf(message)), at(R"({"action":"java_app_status","key":)")};
      break;
    case Break::unknownAction:
      if (message.key == C::J_STATUS_PRODUCT_LANGUAGE) {
        return {at(lineOf(message)), at(lineOf({"java_action_unknown", "x", ""}))};
      }
      break;
    case Break::early:
      if (message.key == C::J_STATUS_PRODUCT_LANGUAGE) {
        return {at(lineOf(message)), at(lineOf({std::string(C::J_ACTION_APP_STATUS), std::string(C::J_STATUS_DEVICE_COUNT), "[]"}))};
      }
      break;
  }
  return {at(lineOf(message))};
}

bool writeAll(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

int usage() {
  std::cerr << "usage: gamecentre-demohost [--speed X] [--documents DIR] [--data DIR] [--state DIR] [--lang EN|CHN]\n"
               "                          [--break KIND] [--late-ms N] [--log LEVEL]\n"
               "  The demo host on stdio: reads {\"message\":TEXT} lines, writes {\"action\",\"key\",\"data\"} lines.\n"
               "  --speed X    the host's clock runs X times real time (default 1)\n"
               "  --break KIND answers wrongly:";
  for (const auto& [name, kind] : kBreaks) std::cerr << " " << name;
  std::cerr << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  engine::log::setLevel(engine::log::Level::warn);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    if (arg == "--speed") {
      options.speed = std::atof(value.c_str());
      if (!(options.speed > 0 && options.speed <= 1000)) return usage();
    } else if (arg == "--documents") {
      options.documents = value;
    } else if (arg == "--data") {
      options.data = value;
    } else if (arg == "--state") {
      options.state = value;
    } else if (arg == "--lang") {
      options.language = value;
    } else if (arg == "--late-ms") {
      options.lateMs = std::atol(value.c_str());
    } else if (arg == "--log") {
      engine::log::Level level;
      if (!engine::log::parseLevel(value, level)) return usage();
      engine::log::setLevel(level);
    } else if (arg == "--break") {
      const auto kind = kBreaks.find(value);
      if (kind == kBreaks.end()) return usage();
      options.breaks = kind->second;
    } else {
      return usage();
    }
  }

  // A fresh box every run unless told otherwise: nothing installed, the default settings.
  std::filesystem::path stateFolder;
  bool ownState = false;
  if (options.state) {
    stateFolder = *options.state;
  } else {
    std::string pattern = (std::filesystem::temp_directory_path() / "gamecentre-demohost-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::cerr << "demohost: cannot make a state folder\n";
      return 1;
    }
    stateFolder = pattern;
    ownState = true;
  }
  std::error_code error;
  std::filesystem::create_directories(options.documents, error);

  int status = 0;
  {
    engine::Scheduler scheduler;
    engine::sdl::SdlImageTranscoder transcoder;
    host::demo::DemoHostOptions demo;
    demo.language = options.language;
    demo.dataFolder = options.data;
    demo.documentsFolder = std::filesystem::absolute(options.documents);
    demo.stateFolder = stateFolder;
    demo.downloadRate = static_cast<std::uint64_t>(demo.downloadRate * options.speed);
    demo.statusLine = [](const std::string& line) { std::cerr << "demo box: " << line << "\n"; };
    host::demo::DemoHost host(scheduler, demo, transcoder);
    host.start();

    host::stdio::LineSplitter splitter;
    std::deque<Outgoing> outgoing;
    auto last = Clock::now();
    double owed = 0;  // clock time not yet advanced, in ms
    bool inputOpen = true;
    while (inputOpen || !outgoing.empty()) {
      pollfd fd{STDIN_FILENO, POLLIN, 0};
      const int ready = inputOpen ? ::poll(&fd, 1, 2) : (::usleep(2000), 0);
      std::vector<host::stdio::InputLine> lines;
      if (ready > 0) {
        char chunk[65536];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got > 0) {
          lines = splitter.feed(std::string_view(chunk, static_cast<std::size_t>(got)));
        } else if (got == 0 || errno != EINTR) {
          inputOpen = false;
          if (auto rest = splitter.finish()) lines.push_back(std::move(*rest));
        }
      }
      for (const auto& line : lines) {
        const Json doc = Json::parse(line.text, nullptr, false);
        if (doc.is_object() && doc.contains("message") && doc["message"].is_string()) host.send(doc["message"].get<std::string>());
      }
      const auto now = Clock::now();
      owed += std::chrono::duration<double, std::milli>(now - last).count() * options.speed;
      last = now;
      if (owed >= 1) {
        const auto step = static_cast<engine::Millis>(owed);
        scheduler.advance(step);
        owed -= static_cast<double>(step);
      }
      for (auto& message : host.takeInbox()) {
        for (auto& line : broken(std::move(message), options, now)) outgoing.push_back(std::move(line));
      }
      std::stable_sort(outgoing.begin(), outgoing.end(), [](const Outgoing& a, const Outgoing& b) { return a.at < b.at; });
      while (!outgoing.empty() && outgoing.front().at <= now) {
        if (!writeAll(outgoing.front().line + "\n")) {
          inputOpen = false;
          outgoing.clear();
          status = 1;
          break;
        }
        outgoing.pop_front();
      }
    }
  }
  if (ownState) std::filesystem::remove_all(stateFolder, error);
  return status;
}
