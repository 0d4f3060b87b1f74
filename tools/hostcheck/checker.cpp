#include "checker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>

#include "engine/log.h"
#include "games/status_text.h"
#include "host_process.h"
#include "protocol/decoders.h"
#include "protocol/jl_communication.h"
#include "protocol/outbound.h"

namespace hostcheck {

using C = protocol::JLCommunication;
using Json = nlohmann::json;
using Millis = long long;

namespace {

// --- What the decoders say ------------------------------------------------------------------

// The protocol's decoders log why they ignore a payload; while one runs here, the reason is kept
// for the report instead of going to standard error.
struct LogCapture {
  bool capturing = false;
  std::string reason;
  bool verbose = false;
};
LogCapture gLog;

void installLogSink(bool verbose) {
  gLog.verbose = verbose;
  engine::log::setLevel(engine::log::Level::debug);
  engine::log::setSink([](engine::log::Level level, std::string_view message) {
    if (gLog.capturing) {
      constexpr std::string_view kIgnored = "ignored, ";
      if (gLog.reason.empty()) {
        const auto at = message.find(kIgnored);
        gLog.reason = at == std::string_view::npos ? std::string(message) : std::string(message.substr(at + kIgnored.size()));
      }
      return;
    }
    if (gLog.verbose || level >= engine::log::Level::warn) std::fputs((engine::log::formatLine(level, message) + "\n").c_str(), stderr);
  });
}

// Runs a decoder of the protocol layer and keeps the reason it gives when it ignores the payload.
template <class Decoder>
auto decode(Decoder decoder, std::string_view data, std::string& reason) {
  gLog.capturing = true;
  gLog.reason.clear();
  auto result = decoder(data);
  gLog.capturing = false;
  reason = gLog.reason.empty() ? "it does not decode" : gLog.reason;
  return result;
}

// --- Inbound messages -----------------------------------------------------------------------

// What one check of a payload found wrong: nothing, or the text of the fault.
using Fault = std::optional<std::string>;

std::string ignored(const std::string& reason) { return "the UI ignores it: " + reason; }

bool stateCodeOk(const std::optional<int>& code) { return !code || (*code >= 0 && *code <= 9); }

Fault percentFault(const std::optional<std::string>& text, const char* field) {
  if (text && !text->empty() && !games::percentOf(*text)) return std::string(field) + " \"" + *text + "\" is not a number followed by %";
  return std::nullopt;
}

Fault gamesFault(const protocol::GameList& games) {
  for (std::size_t i = 0; i < games.size(); ++i) {
    const auto& game = games[i];
    if (game.appId.empty()) return "game " + std::to_string(i + 1) + " has no app_id";
    if (!stateCodeOk(game.appState)) return "app_state " + std::to_string(*game.appState) + " of game " + game.appId + " is outside 0 to 9";
    if (auto fault = percentFault(game.downloadProgress, "app_download_progress")) return *fault + " (game " + game.appId + ")";
  }
  return std::nullopt;
}

template <class Decoder>
Fault decodes(Decoder decoder, std::string_view data) {
  std::string reason;
  if (!decode(decoder, data, reason)) return ignored(reason);
  return std::nullopt;
}

Fault layoutFault(std::string_view data) {
  std::string reason;
  const auto cells = decode(protocol::decodeLayout, data, reason);
  if (!cells) return ignored(reason);
  for (std::size_t i = 0; i < cells->size(); ++i) {
    if (!(*cells)[i].cell) return "cell " + std::to_string(i + 1) + " has no place: struct_position is not \"left,top,right,bottom\"";
  }
  return std::nullopt;
}

Fault gamepadsFault(std::string_view data, bool scanned) {
  std::string reason;
  const auto pads = decode(protocol::decodeGamepadList, data, reason);
  if (!pads) return ignored(reason);
  for (const auto& pad : *pads) {
    if (!pad.id) return "gamepad \"" + pad.name + "\" has no gamepad_id number";
    if (scanned && (!pad.state || *pad.state < 20 || *pad.state > 24)) return "gamepad_state of gamepad \"" + pad.name + "\" is not a number from 20 to 24";
  }
  return std::nullopt;
}

Fault progressFault(std::string_view data) {
  std::string reason;
  const auto progress = decode(protocol::decodeLoginProgress, data, reason);
  if (!progress) return ignored(reason);
  if (progress->progress.value < 0 || progress->progress.value > 110) return "progress " + std::to_string(progress->progress.value) + " is outside 0 to 110";
  return std::nullopt;
}

Fault detailFault(std::string_view data) {
  std::string reason;
  const auto reply = decode(protocol::decodeDetail, data, reason);
  if (!reply) return ignored(reason);
  if (!reply->detail) return std::nullopt;  // a failure the screen shows; the detail step judges it
  if (!stateCodeOk(reply->detail->appState)) return "app_state " + std::to_string(*reply->detail->appState) + " is outside 0 to 9";
  return percentFault(reply->detail->appDownloadProgress, "app_download_progress");
}

Fault guessFault(std::string_view data) {
  std::string reason;
  const auto reply = decode(protocol::decodeGuess, data, reason);
  if (!reply) {
    // The empty text is the host's way of saying there are none.
    const Json object = Json::parse(data, nullptr, false);
    if (object.is_object() && object.value("guess_games", Json()) == Json("")) return std::nullopt;
    return ignored(reason);
  }
  return gamesFault(reply->games);
}

Fault statusFault(std::string_view data) {
  std::string reason;
  const auto status = decode(protocol::decodeDownloadStatus, data, reason);
  if (!status) return ignored(reason);
  // What the game detail and the game manager leave out of a record they cannot show whole.
  const auto readable = games::readablePart(*status, "host checker");
  const std::string leftOut = ": the screens leave it out";
  if (status->stateCode && !readable.stateCode) return "state_code is not a whole number" + leftOut;
  if (status->downloadProgress && !readable.downloadProgress) {
    return "download_progress \"" + *status->downloadProgress + "\" is not a number followed by %" + leftOut;
  }
  if (status->dzipProgress && !readable.dzipProgress) return "dzip_progress \"" + *status->dzipProgress + "\" is not a number followed by %" + leftOut;
  if (status->downloadSpeed != readable.downloadSpeed) return "download_speed is longer than the screens show" + leftOut;
  if (readable.stateCode) {
    const double code = readable.stateCode->value;
    if (code < 0 || code > 9) {
      std::ostringstream text;
      text << "state_code " << code << " is outside 0 to 9: the UI keeps the game's state as it was";
      return text.str();
    }
  }
  return std::nullopt;
}

Fault imageFault(std::string_view data, const std::filesystem::path& documents) {
  std::string reason;
  const auto reply = decode(protocol::decodeImageReply, data, reason);
  if (!reply) return ignored(reason);
  const std::filesystem::path path(reply->path);
  if (reply->path.empty() || path.is_absolute()) return "path \"" + reply->path + "\" is not a file name relative to the documents folder";
  for (const auto& part : path) {
    if (part == "..") return "path \"" + reply->path + "\" leaves the documents folder";
  }
  std::error_code error;
  const auto file = documents / path;
  if (!std::filesystem::is_regular_file(file, error) || std::filesystem::file_size(file, error) == 0 || error) {
    return "path \"" + reply->path + "\": no such file in the documents folder (" + file.string() + ")";
  }
  return std::nullopt;
}

// Every message a host may send: its action and key, where docs/protocol.md tells about it, the
// form it takes and what checks its payload.
struct Inbound {
  std::string_view action;
  std::string_view key;  // empty with anyKey: every key
  bool anyKey = false;
  const char* anchor;
  const char* form;
  std::function<Fault(std::string_view data)> check;
};

const std::vector<Inbound>& inboundTable(const std::filesystem::path& documents) {
  static const std::vector<Inbound> table = [&documents] {
    const auto none = [](std::string_view) -> Fault { return std::nullopt; };
    return std::vector<Inbound>{
        {C::J_STATUS_USER_CENTER, C::J_STATUS_USER_INFO, false, "user-info",
         R"({"user_state":"logged_in"|"logged_out","user_name":TEXT,"user_icon":"icon0".."icon19"})",
         [](std::string_view d) { return decodes(protocol::decodeUserInfo, d); }},
        {C::J_ACTION_APP_STATUS, C::J_STATUS_PRODUCT_LANGUAGE, false, "language", "plain text: CHN or another language code",
         [](std::string_view d) { return decodes(protocol::decodeLanguage, d); }},
        {C::J_ACTION_APP_STATUS, C::J_STATUS_LOGIN_PROGRESS, false, "login-progress", R"({"progress":NUMBER 0..110})", progressFault},
        {C::J_ACTION_APP_STATUS, C::J_STATUS_PRODUCT_FORM, false, "app-status", "plain text", none},
        {C::J_ACTION_APP_STATUS, C::J_STATUS_DEVICE_COUNT, false, "gamepads", R"([{"gamepad_name":TEXT,"gamepad_id":NUMBER,...}])",
         [](std::string_view d) { return gamepadsFault(d, false); }},
        {C::J_ACTION_APP_STATUS, C::J_STATUS_ROOT_ACCESS, false, "app-status", "plain text: 1 or 0",
         [](std::string_view d) { return decodes(protocol::decodeRootAccess, d); }},
        {C::J_ACTION_APP_STATUS, C::J_ACTION_GAMEPAD_INFO, false, "app-status", "plain text",
         [](std::string_view d) { return decodes(protocol::decodeGamepadMessage, d); }},
        {C::J_ACTION_APP_STATUS, C::J_ACTION_GAMEPAD_SCANNED, false, "gamepads",
         R"([{"gamepad_name":TEXT,"gamepad_id":NUMBER,"gamepad_address":TEXT,"gamepad_state":NUMBER 20..24}])",
         [](std::string_view d) { return gamepadsFault(d, true); }},
        {C::J_ACTION_APP_STATUS, C::J_ACTION_CANCEL_SEARCH, false, "app-status", "any text (not read)", none},
        {C::J_ACTION_APP_STATUS, C::J_STATUS_TOLVANE_IME, false, "app-status", "plain text: 1 or anything else", none},
        {C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT, false, "layouts", "list of layout cells", layoutFault},
        {C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_REMOTE, false, "layouts", "list of layout cells", layoutFault},
        {C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_GAMEPAD, false, "layouts", "list of layout cells", layoutFault},
        {C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_RECOMMEND, false, "layouts", "list of layout cells", layoutFault},
        {C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_ALL_PEOPLE, false, "top-list", "list of games",
         [](std::string_view d) -> Fault {
           std::string reason;
           const auto games = decode(protocol::decodeGameList, d, reason);
           return games ? gamesFault(*games) : Fault(ignored(reason));
         }},
        {C::J_ACTION_PAGE_DATA, C::J_ACTION_ALL_THE_PEOPLE_DATA, false, "top-list",
         R"({"page_count":NUMBER,"allthepeople_games":JSON TEXT of a list of games})",
         [](std::string_view d) -> Fault {
           std::string reason;
           const auto page = decode(protocol::decodeTopListPage, d, reason);
           return page ? gamesFault(page->games) : Fault(ignored(reason));
         }},
        {C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_MYGAMES, false, "my-games",
         R"({"state":"ok","installed_game":JSON TEXT of a list of games,"to_be_update_count":NUMBER,...})",
         [](std::string_view d) -> Fault {
           std::string reason;
           const auto mine = decode(protocol::decodeMyGames, d, reason);
           return mine ? gamesFault(mine->installed) : Fault(ignored(reason));
         }},
        {C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_GAME_MANAGEMENT, false, "game-management", "list of games with app_state",
         [](std::string_view d) -> Fault {
           std::string reason;
           const auto games = decode(protocol::decodeGameList, d, reason);
           return games ? gamesFault(*games) : Fault(ignored(reason));
         }},
        {C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_REMOTE_MORE, false, "category-page",
         R"({"state":"ok","category_info":JSON TEXT,"game_info":JSON TEXT of {CATEGORY_ID:JSON TEXT of games},"page_count":NUMBER})",
         [](std::string_view d) { return decodes(protocol::decodeCategoryPage, d); }},
        {C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_PLATFORMCATEGORY, false, "category-page",
         R"({"state":"ok","category_info":JSON TEXT,"game_info":JSON TEXT,"page_count":NUMBER,"platform_id":TEXT})",
         [](std::string_view d) { return decodes(protocol::decodeCategoryPage, d); }},
        {C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_GAMEPAD_MORE, false, "platforms", "list of platforms",
         [](std::string_view d) { return decodes(protocol::decodePlatforms, d); }},
        {C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_SEARCH, false, "search-topics", "list of search topics",
         [](std::string_view d) { return decodes(protocol::decodeTopics, d); }},
        {C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_TOPIC, false, "topic-games",
         R"({"struct_id":TEXT,"result":JSON TEXT of a list of games})",
         [](std::string_view d) { return decodes(protocol::decodeTopicResult, d); }},
        {C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_ALBUM_RESULT, false, "topic-games",
         R"({"struct_id":TEXT,"result":JSON TEXT of a list of games})",
         [](std::string_view d) { return decodes(protocol::decodeTopicResult, d); }},
        {C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_RESULT, false, "search-result",
         R"({"keyword":TEXT,"page_count":NUMBER,"result":"NETWORK_FAILURE"|"NO_RESULT"|JSON TEXT of a list of games})",
         [](std::string_view d) -> Fault {
           std::string reason;
           const auto reply = decode(protocol::decodeSearchResult, d, reason);
           return reply ? gamesFault(reply->games) : Fault(ignored(reason));
         }},
        {C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA, false, "image-reply",
         "{'state'='ok','key'=RECEIPT ECHOED,'path'='FILE IN THE DOCUMENTS FOLDER'}",
         [&documents](std::string_view d) { return imageFault(d, documents); }},
        {C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, false, "game-detail",
         R"({"state":"ok","game_info":JSON TEXT of {"app_id":TEXT,"app_name":TEXT,...,"app_state":NUMBER 0..9}})", detailFault},
        {C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_GUESS, false, "guess",
         R"({"guess_games":JSON TEXT of a list of games or "","page_count":NUMBER,"app_id":TEXT})", guessFault},
        {C::J_ACTION_PAGE_DATA, C::J_ACTION_MANAGEMENT_STATE, false, "device-status",
         R"({"auto_setting":"1"|"0",...,"version_name":TEXT,"storage_path":TEXT,"about_us":TEXT,"connected_device":JSON TEXT})",
         [](std::string_view d) { return decodes(protocol::decodeDeviceStatus, d); }},
        {C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DOWNLOAD_STORAGE, false, "storages",
         R"([{"storage_id":TEXT,"storage_name":TEXT,"select_state":"1"|"0","free_space":TEXT}])",
         [](std::string_view d) { return decodes(protocol::decodeStorages, d); }},
        {C::J_ACTION_PAGE_DATA, C::J_ACTION_LOADING, false, "loading", "plain text: show_loading or dismiss_loading",
         [](std::string_view d) { return decodes(protocol::decodeLoading, d); }},
        {C::J_ACTION_EVENT_GAMEPAD, C::GAMEPAD_KEY_EVENT_KEY, false, "key-events", R"({"key_action":NUMBER,"key_code":NUMBER})",
         [](std::string_view d) -> Fault {
           std::string reason;
           const auto key = decode(protocol::decodeGamepadKey, d, reason);
           if (!key) return ignored(reason);
           if (!key->keyCode) return "key_code is not a whole number";
           return std::nullopt;
         }},
        {C::J_ACTION_RESPONSE_IMAGE_DATA, "", true, "inbound-actions", "anything (ignored)", none},
        {C::GAME_DOWNLOAD_STATUS_ACTION, "", true, "download-status",
         R"({"app_id":TEXT,"state_code":NUMBER 0..9,"download_progress":"N%","download_speed":TEXT,...})", statusFault},
    };
  }();
  return table;
}

const Inbound* findInbound(const std::filesystem::path& documents, std::string_view action, std::string_view key, bool& actionKnown) {
  actionKnown = false;
  for (const Inbound& entry : inboundTable(documents)) {
    if (entry.action != action) continue;
    actionKnown = true;
    if (entry.anyKey || entry.key == key) return &entry;
  }
  return nullptr;
}

// --- The report -----------------------------------------------------------------------------

struct Received {
  std::string action;
  std::string key;
  std::string data;
  Millis at = 0;  // ms since the checker started the host
  bool valid = false;
};

enum class Severity { error, warning };

struct Issue {
  Severity severity;
  std::string step;
  std::string text;
};

class Report {
 public:
  explicit Report(std::ostream& out) : out_(out) {}

  void add(Severity severity, const std::string& step, const std::string& what, const std::string& text, const char* anchor,
           const std::string& form = {}) {
    std::string line = what + ": " + text;
    issues_.push_back({severity, step, line});
    // The same fault again (a host that gets every status wrong) is counted, not printed again.
    const std::string headline = line.substr(0, line.find('\n'));
    if (++repeats_[headline] > 1) return;
    if (!form.empty()) line += "\n    expected: " + form;
    if (anchor) line += "\n    see docs/protocol.md#" + std::string(anchor);
    out_ << (severity == Severity::error ? "error" : "warning") << " [" << step << "] " << line << "\n";
    out_.flush();
  }
  // The faults that came more than once, with their counts.
  void noteRepeats() {
    for (const auto& [headline, count] : repeats_) {
      if (count > 1) out_ << "  (" << count << " times in all) " << headline << "\n";
    }
  }
  void note(const std::string& text) {
    out_ << text << "\n";
    out_.flush();
  }

  int errorsIn(const std::string& step) const { return count(Severity::error, &step); }
  int errors() const { return count(Severity::error, nullptr); }
  int warnings() const { return count(Severity::warning, nullptr); }

 private:
  int count(Severity severity, const std::string* step) const {
    return static_cast<int>(std::count_if(issues_.begin(), issues_.end(), [&](const Issue& issue) {
      return issue.severity == severity && (!step || issue.step == *step);
    }));
  }
  std::ostream& out_;
  std::vector<Issue> issues_;
  std::map<std::string, int> repeats_;
};

// --- The conversation -----------------------------------------------------------------------

// Time limits, in ms before scaling. The UI itself never times out (docs/protocol.md#timing);
// these are what a viewer waits for before the screen looks broken.
constexpr Millis kLanguageLimit = 5000;
constexpr Millis kStartupLimit = 15000;
constexpr Millis kReplyLimit = 3000;
constexpr Millis kImagesLimit = 10000;
constexpr Millis kUpdateCheckLimit = 10000;
// An answer after its limit but before this many limits is late; after that, missing.
constexpr Millis kLateFactor = 3;

std::string shortened(const std::string& text, std::size_t most = 300) {
  return text.size() <= most ? text : text.substr(0, most) + "... (" + std::to_string(text.size()) + " bytes)";
}

class Session {
 public:
  Session(HostProcess& host, Report& report, const CheckOptions& options)
      : host_(host), report_(report), options_(options), started_(Clock::now()) {}

  void setStep(std::string step) { step_ = std::move(step); }
  const std::string& step() const { return step_; }
  Report& report() { return report_; }
  const CheckOptions& options() const { return options_; }

  Millis now() const { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count(); }
  Millis scaled(Millis limit) const { return std::max<Millis>(1, std::llround(static_cast<double>(limit) * options_.timeoutScale)); }

  // Sends one message of the UI, as the bridge writes it: {"message":TEXT}.
  void send(const std::optional<protocol::OutboundMessage>& message) {
    if (!message) {
      report_.add(Severity::error, step_, "checker", "a message the UI would refuse to send was asked for", nullptr);
      return;
    }
    if (message->action == C::L_ACTION_PREPARED) prepared_ = true;
    const std::string text = C::textForm(message->action, message->key, message->data);
    if (options_.verbose) report_.note("  > " + shortened(text));
    if (!host_.writeLine(Json{{"message", text}}.dump(-1, ' ', false, Json::error_handler_t::replace))) {
      if (!hostGone_) report_.add(Severity::error, step_, "host", "stopped reading its input", "stdio");
      hostGone_ = true;
    }
  }
  void send(std::string_view action, std::string_view key, std::string_view data) {
    send(protocol::OutboundMessage{std::string(action), std::string(key), std::string(data)});
  }
  void reportPage(std::string_view page) { send(protocol::outbound::pageReport(page)); }

  using Match = std::function<bool(const Received&)>;

  // The first message from `since` on (ms of the session) that matches, waiting until its limit
  // from `since` and, when none has come, reporting it late or missing. Every message read on the
  // way is checked once, on arrival.
  std::optional<Received> await(const std::string& what, const Match& match, Millis since, Millis limit, const char* anchor,
                                const std::string& form = {}) {
    return awaitOrNot(what, match, since, limit, anchor, form, true);
  }
  // The same wait for what a host may rightly not send (a gamepad found by a search): none is
  // no fault.
  std::optional<Received> awaitIfAny(const Match& match, Millis since, Millis limit) {
    return awaitOrNot({}, match, since, limit, nullptr, {}, false);
  }

  std::optional<Received> awaitOrNot(const std::string& what, const Match& match, Millis since, Millis limit, const char* anchor,
                                     const std::string& form, bool required) {
    const Millis scaledLimit = scaled(limit);
    const Millis lateLimit = scaledLimit * kLateFactor;
    for (;;) {
      for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
        if (it->at < since || !match(*it)) continue;
        Received found = *it;
        inbox_.erase(it);
        if (required && found.at - since > scaledLimit) {
          report_.add(Severity::error, step_, what,
                      "late: arrived after " + std::to_string(found.at - since) + " ms, the limit is " + std::to_string(scaledLimit) + " ms",
                      "timing");
        }
        return found;
      }
      if (!readOne(started_ + std::chrono::milliseconds(since + (required ? lateLimit : scaledLimit)))) break;
    }
    if (!required) return std::nullopt;
    report_.add(Severity::error, step_, what,
                host_.ended() ? "missing: the host ended its output first"
                              : "missing: nothing came within " + std::to_string(lateLimit) + " ms (the limit is " +
                                    std::to_string(scaledLimit) + " ms)",
                anchor, form);
    return std::nullopt;
  }

  // A message with this action and key (any key for an empty one), optionally passing `also`.
  std::optional<Received> awaitMessage(std::string_view action, std::string_view key, Millis since, Millis limit,
                                       const Match& also = {}) {
    bool known = false;
    const Inbound* entry = findInbound(options_.documents, action, key, known);
    const std::string what = std::string(action) + " / " + (key.empty() ? std::string("*") : std::string(key));
    return await(
        what,
        [&](const Received& r) { return r.action == action && (key.empty() || r.key == key) && (!also || also(r)); },
        since, limit, entry ? entry->anchor : nullptr, entry ? entry->form : std::string());
  }

  // Reads and checks what arrives until `until` (ms of the session), keeping it in the inbox.
  void drain(Millis until) {
    while (readOne(started_ + std::chrono::milliseconds(until))) {
    }
  }

  // Every message received (checked or not), in order, for steps that look back.
  const std::vector<Received>& history() const { return history_; }

 private:
  // Reads one line before the deadline and checks it; false when none came.
  bool readOne(Clock::time_point deadline) {
    const auto input = host_.readLine(deadline);
    if (!input) return false;
    ++lineNumber_;
    if (input->tooLong) {
      report_.add(Severity::error, step_, "line " + std::to_string(lineNumber_),
                  "longer than the " + std::to_string(host::stdio::kMaxLineBytes) + " bytes the bridge takes", "stdio");
      return true;
    }
    const std::string* line = &input->text;
    if (options_.verbose) report_.note("  < " + shortened(*line));
    if (line->find_first_not_of(" \t\r") == std::string::npos) return true;
    Received received;
    received.at = now();
    const Json doc = Json::parse(*line, nullptr, false);
    const auto textOf = [&doc](const char* name) -> std::optional<std::string> {
      const auto it = doc.find(name);
      if (it == doc.end()) return std::string();
      if (!it->is_string()) return std::nullopt;
      return it->get<std::string>();
    };
    if (doc.is_discarded() || !doc.is_object()) {
      report_.add(Severity::error, step_, "line " + std::to_string(lineNumber_),
                  "not a JSON object, so the bridge refuses it: " + shortened(*line, 120), "stdio",
                  R"({"action":TEXT,"key":TEXT,"data":TEXT})");
      return true;
    }
    if (doc.contains("cmd")) {
      report_.add(Severity::warning, step_, "line " + std::to_string(lineNumber_),
                  "a bridge command, not a host message; the checker runs on the real clock and ignores it", "stdio");
      return true;
    }
    const auto action = textOf("action");
    const auto key = textOf("key");
    const auto data = textOf("data");
    if (!doc.contains("action") || !action || !key || !data) {
      report_.add(Severity::error, step_, "line " + std::to_string(lineNumber_),
                  "a host message needs the texts action, key and data (data is a JSON text inside the string)", "stdio",
                  R"({"action":TEXT,"key":TEXT,"data":TEXT})");
      return true;
    }
    received.action = *action;
    received.key = *key;
    received.data = *data;
    received.valid = check(received);
    history_.push_back(received);
    inbox_.push_back(std::move(received));
    return true;
  }

  bool check(const Received& message) {
    const std::string what = message.action + " / " + message.key;
    bool actionKnown = false;
    const Inbound* entry = findInbound(options_.documents, message.action, message.key, actionKnown);
    if (!entry) {
      report_.add(Severity::error, step_, what,
                  actionKnown ? "unknown key " + message.key + " under action " + message.action + ": the UI ignores it"
                              : "unknown action " + message.action + ": the UI ignores it",
                  "inbound-actions");
      return false;
    }
    if (message.data.size() > protocol::kMaxPayloadBytes) {
      report_.add(Severity::error, step_, what, "data of " + std::to_string(message.data.size()) + " bytes: over the 1 MiB the UI takes",
                  "payload-rules");
      return false;
    }
    if (const Fault fault = entry->check(message.data)) {
      report_.add(Severity::error, step_, what, *fault + "\n    data: " + shortened(message.data, 200), entry->anchor, entry->form);
      return false;
    }
    // What the UI takes only at its time in the start-up (docs/protocol.md#startup).
    const bool appStatus = message.action == C::J_ACTION_APP_STATUS;
    if (appStatus && message.key == C::J_STATUS_LOGIN_PROGRESS) {
      if (!languageSeen_) report_.add(Severity::error, step_, what, "sent before the language: the UI ignores it", "startup");
      std::string reason;
      const auto progress = decode(protocol::decodeLoginProgress, message.data, reason);
      if (startupEnded_) {
        report_.add(Severity::warning, step_, what, "sent after start-up ended: the UI ignores it", "startup");
      } else if (languageSeen_ && progress && progress->endsStartup()) {
        startupEnded_ = true;
      }
    }
    if (appStatus && message.key == C::J_STATUS_PRODUCT_LANGUAGE) {
      if (startupEnded_) report_.add(Severity::error, step_, what, "sent after start-up ended: the UI ignores it", "startup");
      languageSeen_ = true;
    }
    const bool beforeMainScreen = (appStatus && message.key == C::J_STATUS_DEVICE_COUNT) ||
                                  (message.action == C::J_ACTION_PAGE_DATA && message.key == C::J_DATA_IMAGE_DATA);
    if (beforeMainScreen && !prepared_) {
      report_.add(Severity::error, step_, what, "sent before lua_action_prepared, while the main screen is not built: the UI ignores it",
                  "startup");
    }
    return true;
  }

  HostProcess& host_;
  Report& report_;
  const CheckOptions& options_;
  Clock::time_point started_;
  std::string step_ = "startup";
  std::deque<Received> inbox_;
  std::vector<Received> history_;
  int lineNumber_ = 0;
  bool languageSeen_ = false;
  bool startupEnded_ = false;  // the number 110 came after the language
  bool prepared_ = false;      // the UI said it is prepared
  bool hostGone_ = false;
};

// What the first screens told the checker, for the requests of later steps.
struct Known {
  std::string gameId;    // a game of the top list or a layout
  std::string gameName;
  std::vector<std::string> imageAddresses;
  std::string topicId;        // a topic tile of a layout
  std::string searchTopicId;  // a search topic
  std::string platformId;
};

template <class Decoder>
auto decoded(Decoder decoder, const std::optional<Received>& message) -> decltype(decoder(std::string_view())) {
  if (!message || !message->valid) return std::nullopt;
  std::string reason;
  return decode(decoder, message->data, reason);
}

// --- The steps ------------------------------------------------------------------------------

void stepStartup(Session& s, Known&) {
  const auto language = s.awaitMessage(C::J_ACTION_APP_STATUS, C::J_STATUS_PRODUCT_LANGUAGE, 0, kLanguageLimit);
  if (!language) return;
  if (s.history().front().key != C::J_STATUS_PRODUCT_LANGUAGE) {
    s.report().add(Severity::warning, s.step(), "java_app_status / product_language",
                   "not the first message: nothing is drawn before it", "startup");
  }
  const bool ended = static_cast<bool>(s.await(
      "login_progress of the number 110",
      [](const Received& r) {
        if (r.action != C::J_ACTION_APP_STATUS || r.key != C::J_STATUS_LOGIN_PROGRESS || !r.valid) return false;
        std::string reason;
        const auto progress = decode(protocol::decodeLoginProgress, r.data, reason);
        return progress && progress->endsStartup();
      },
      language->at, kStartupLimit, "login-progress", R"({"progress":110} with 110 a JSON number)"));
  if (!ended) {
    double highest = -1;
    bool textEnd = false;
    for (const Received& r : s.history()) {
      if (r.key != C::J_STATUS_LOGIN_PROGRESS || !r.valid) continue;
      std::string reason;
      if (const auto progress = decode(protocol::decodeLoginProgress, r.data, reason)) {
        highest = std::max(highest, progress->progress.value);
        textEnd = textEnd || (progress->progress.value == 110 && progress->progress.sentAsText);
      }
    }
    std::string text = "start-up never reached the number 110, so the main screen never shows";
    text += highest < 0 ? " (no progress came)" : " (the highest progress was " + std::to_string(static_cast<int>(highest)) + ")";
    if (textEnd) text += "; 110 came as the text \"110\", which does not end start-up";
    s.report().add(Severity::error, s.step(), "java_app_status / login_progress", text, "login-progress");
  }
}

void collectGames(const protocol::GameList& games, Known& known) {
  for (const auto& game : games) {
    if (known.gameId.empty() && !game.appId.empty() && game.appId != "0") {
      known.gameId = game.appId;
      known.gameName = game.name;
    }
    if (game.background && !game.background->empty() && known.imageAddresses.size() < 4) known.imageAddresses.push_back(*game.background);
  }
}

void stepLayouts(Session& s, Known& known) {
  const Millis since = s.now();
  s.send(protocol::outbound::prepared());
  s.reportPage(C::PAGE_MAIN);
  const auto topList = s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_ALL_PEOPLE, since, kReplyLimit);
  if (const auto games = decoded(protocol::decodeGameList, topList)) collectGames(*games, known);
  for (const std::string_view key : {C::J_DATA_TYPE_HOT, C::J_DATA_TYPE_REMOTE, C::J_DATA_TYPE_GAMEPAD}) {
    const auto layout = s.awaitMessage(C::J_ACTION_PAGE_DATA, key, since, kReplyLimit);
    const auto cells = decoded(protocol::decodeLayout, layout);
    if (!cells) continue;
    if (cells->empty()) s.report().add(Severity::warning, s.step(), std::string(key), "an empty layout: the page shows nothing", "layouts");
    for (const auto& cell : *cells) {
      if (known.gameId.empty() && cell.onClick == "game_detail" && !cell.appId.empty() && cell.appId != "0") known.gameId = cell.appId;
      if (known.topicId.empty() && cell.onClick == "topic") known.topicId = cell.structId;
      if (!cell.icon_1.empty() && known.imageAddresses.size() < 6) known.imageAddresses.push_back(cell.icon_1);
    }
  }
  // The search page's two lists: without them it shows only the keyboard.
  if (const auto topics = decoded(protocol::decodeTopics, s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_SEARCH, since, kReplyLimit))) {
    if (!topics->empty()) known.searchTopicId = topics->front().structId;
  }
  s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_RECOMMEND, since, kReplyLimit);
  if (known.gameId.empty()) {
    s.report().add(Severity::error, s.step(), "first screens", "no game id in the top list or the layouts: the game steps cannot run",
                   "records");
  }
}

void stepImages(Session& s, Known& known) {
  if (known.imageAddresses.empty()) {
    s.report().add(Severity::warning, s.step(), "images", "no image address in the first screens: nothing to ask for", "image-list");
    return;
  }
  // The receipt forms the UI uses: a tile number, a category's structId, the detail's game id.
  std::vector<protocol::ImageRequest> requests;
  for (std::size_t i = 0; i < known.imageAddresses.size() && i < 3; ++i) {
    protocol::ImageRequest request;
    request.request = known.imageAddresses[i] + "?imageView2/2/h/256";
    request.receipt.buttonId = static_cast<std::int64_t>(i + 1);
    request.receipt.scene = i == 2 ? "category" : "recommendedGames";
    if (i == 2) request.receipt.structId = "113";
    requests.push_back(std::move(request));
  }
  protocol::ImageRequest detail;
  detail.request = known.imageAddresses.front() + "?imageView2/2/h/512";
  detail.receipt.buttonId = known.gameId.empty() ? std::string("1") : known.gameId;
  detail.receipt.scene = "gameInfoLayout";
  requests.push_back(std::move(detail));

  const Millis since = s.now();
  s.send(protocol::outbound::imageRequests(requests));
  for (const auto& request : requests) {
    const std::string scene = request.receipt.scene;
    const auto reply = s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA, since, kImagesLimit, [&](const Received& r) {
      std::string reason;
      const auto decodedReply = decode(protocol::decodeImageReply, r.data, reason);
      return decodedReply && decodedReply->receipt == request.receipt;
    });
    if (!reply) {
      s.report().add(Severity::error, s.step(), "image_data", "no reply echoes the receipt of " + request.request + " (scene " + scene +
                     ") unchanged: same fields, values and JSON types", "image-reply");
    }
  }
}

void stepDetail(Session& s, Known& known) {
  if (known.gameId.empty()) return;
  const Millis since = s.now();
  s.reportPage(C::PAGE_GAME_DETAIL);
  s.send(protocol::outbound::detailRequest(known.gameId));
  const auto reply = s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_DATA, since, kReplyLimit);
  const auto detail = decoded(protocol::decodeDetail, reply);
  if (!detail) return;
  if (!detail->detail) {
    s.report().add(Severity::error, s.step(), "game_detail", "state is not \"ok\" for game " + known.gameId +
                   " from the host's own lists: the detail screen shows its error text", "game-detail");
  } else if (detail->detail->appId != known.gameId) {
    s.report().add(Severity::error, s.step(), "game_detail", "app_id \"" + detail->detail->appId + "\" is not the game asked for (" +
                   known.gameId + "): the UI ignores it", "game-detail");
  }
}

void stepGuess(Session& s, Known& known) {
  if (known.gameId.empty()) return;
  const Millis since = s.now();
  s.send(protocol::outbound::guessRequest(known.gameId));
  const auto reply = s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_DETAIL_GUESS, since, kReplyLimit);
  if (const auto guess = decoded(protocol::decodeGuess, reply); guess && guess->appId != known.gameId) {
    s.report().add(Severity::error, s.step(), "guess_game", "app_id \"" + guess->appId + "\" is not the game asked for (" + known.gameId +
                   "): the UI ignores it", "guess");
  }
}

void stepSearch(Session& s, Known& known) {
  // A keyword the host knows: the first word of a game's name.
  std::string keyword = known.gameName.substr(0, known.gameName.find(' '));
  if (keyword.empty() || !protocol::isSafeValue(keyword)) keyword = "a";
  const Millis since = s.now();
  s.send(protocol::outbound::searchResultPage(keyword, 1));
  const auto reply = s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_RESULT, since, kReplyLimit);
  if (const auto result = decoded(protocol::decodeSearchResult, reply)) {
    if (result->keyword != keyword) {
      s.report().add(Severity::error, s.step(), "search_result", "keyword \"" + result->keyword + "\" is not the one asked for (\"" +
                     keyword + "\"): the UI ignores it", "search-result");
    }
    if (result->outcome == protocol::SearchOutcome::networkFailure) {
      s.report().add(Severity::warning, s.step(), "search_result", "NETWORK_FAILURE: the results could not be checked", "search-result");
    }
  }
  if (known.searchTopicId.empty()) return;
  const Millis albumSince = s.now();
  s.send(protocol::outbound::searchAlbum(known.searchTopicId));
  const auto album = s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_ALBUM_RESULT, albumSince, kReplyLimit);
  if (const auto topic = decoded(protocol::decodeTopicResult, album); topic && topic->structId != known.searchTopicId) {
    s.report().add(Severity::error, s.step(), "search_album_result", "struct_id \"" + topic->structId + "\" is not the topic asked for (" +
                   known.searchTopicId + ")", "topic-games");
  }
}

void stepCatalogue(Session& s, Known& known) {
  Millis since = s.now();
  s.reportPage(C::PAGE_WORK_PAGE);
  s.send(protocol::outbound::platformList());
  if (const auto platforms = decoded(protocol::decodePlatforms, s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_GAMEPAD_MORE, since, kReplyLimit));
      platforms && !platforms->empty()) {
    known.platformId = platforms->front().onClick;  // struct_id, which platform requests carry
  }
  if (!known.platformId.empty()) {
    since = s.now();
    s.send(protocol::outbound::platformGames(known.platformId));
    const auto page = decoded(protocol::decodeCategoryPage,
                              s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_PLATFORMCATEGORY, since, kReplyLimit));
    if (page && page->platformId && *page->platformId != known.platformId) {
      s.report().add(Severity::error, s.step(), "platform_category", "platform_id \"" + *page->platformId +
                     "\" is not the platform asked for (" + known.platformId + "): the UI ignores it", "category-page");
    }
  }
  since = s.now();
  s.send(protocol::outbound::remoteFirstPage());
  s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_REMOTE_MORE, since, kReplyLimit);
  since = s.now();
  s.send(protocol::outbound::topListPage(2));
  s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_ALL_THE_PEOPLE_DATA, since, kReplyLimit);
  if (!known.topicId.empty()) {
    since = s.now();
    s.send(protocol::outbound::topicGames(known.topicId));
    const auto topic = decoded(protocol::decodeTopicResult, s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_TOPIC, since, kReplyLimit));
    if (topic && topic->structId != known.topicId) {
      s.report().add(Severity::error, s.step(), "topic_games", "struct_id \"" + topic->structId + "\" is not the topic asked for (" +
                     known.topicId + ")", "topic-games");
    }
  }
  since = s.now();
  s.send(protocol::outbound::userCentre());
  s.awaitMessage(C::J_STATUS_USER_CENTER, C::J_STATUS_USER_INFO, since, kReplyLimit);
}

void stepMyGames(Session& s, Known&) {
  const Millis since = s.now();
  s.send(protocol::outbound::installedGames());
  s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_MYGAMES, since, kReplyLimit);
}

void stepManagement(Session& s, Known&) {
  const Millis since = s.now();
  s.reportPage(C::PAGE_GAME_MANAGEMENT);
  s.send(protocol::outbound::gameManagement());
  s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_GAME_MANAGEMENT, since, kReplyLimit);
}

// A status of `appId` passing `also`, from `since` on.
std::optional<Received> awaitStatus(Session& s, const std::string& appId, Millis since, const std::function<bool(const protocol::DownloadStatus&)>& also) {
  return s.awaitMessage(C::GAME_DOWNLOAD_STATUS_ACTION, "", since, kReplyLimit, [&](const Received& r) {
    if (!r.valid) return false;
    std::string reason;
    const auto status = decode(protocol::decodeDownloadStatus, r.data, reason);
    return status && status->appId == appId && (!also || also(*status));
  });
}

void stepDownloads(Session& s, Known& known) {
  if (known.gameId.empty()) return;
  const std::string id = known.gameId;
  const auto stateIs = [](int code) {
    return [code](const protocol::DownloadStatus& status) { return status.stateCode && status.stateCode->value == code; };
  };
  Millis since = s.now();
  s.send(protocol::outbound::gameAction(protocol::GameAction::download, id));
  if (!awaitStatus(s, id, since, {})) return;
  since = s.now();
  s.send(protocol::outbound::gameAction(protocol::GameAction::pause, id));
  const auto paused = awaitStatus(s, id, since, stateIs(4));
  since = s.now();
  s.send(protocol::outbound::gameAction(protocol::GameAction::cancelDownload, id));
  awaitStatus(s, id, since, stateIs(0));
  (void)paused;

  // An installed game is started (no answer is due: its state stays) and uninstalled.
  since = s.now();
  s.send(protocol::outbound::installedGames());
  const auto mine = decoded(protocol::decodeMyGames, s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_MYGAMES, since, kReplyLimit));
  if (!mine || mine->installed.empty()) {
    s.report().add(Severity::warning, s.step(), "my_games", "no game installed: starting and uninstalling were not checked", "game-actions");
    return;
  }
  const std::string installed = mine->installed.front().appId;
  s.send(protocol::outbound::gameAction(protocol::GameAction::play, installed));
  since = s.now();
  s.send(protocol::outbound::gameAction(protocol::GameAction::uninstall, installed));
  awaitStatus(s, installed, since, stateIs(0));
}

void stepDevice(Session& s, Known&) {
  Millis since = s.now();
  s.reportPage(C::PAGE_DEVICE_MANAGEMENT);
  const auto first = decoded(protocol::decodeDeviceStatus, s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_MANAGEMENT_STATE, since, kReplyLimit));
  // A toggle is answered by a status showing the switch turned; a second toggle puts it back.
  for (int round = 0; round < 2 && first; ++round) {
    since = s.now();
    s.send(protocol::outbound::switchSetting(protocol::DeviceSwitch::autoSetting));
    const bool wanted = round == 0 ? !first->autoSetting : first->autoSetting;
    const auto status = s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_MANAGEMENT_STATE, since, kReplyLimit, [&](const Received& r) {
      std::string reason;
      const auto decodedStatus = r.valid ? decode(protocol::decodeDeviceStatus, r.data, reason) : std::nullopt;
      return decodedStatus && decodedStatus->autoSetting == wanted;
    });
    if (!status) {
      s.report().add(Severity::error, s.step(), "management_state", "no status shows auto_setting turned after its switch request", "device-status");
      break;
    }
  }
  since = s.now();
  s.send(protocol::outbound::takeover());
  s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_MANAGEMENT_STATE, since, kReplyLimit);
  s.send(protocol::outbound::takeover());  // back as it was; its status is not awaited
  // Sent to the input method setting, the user comes back to the answer whether it is set up.
  since = s.now();
  s.reportPage(C::PAGE_SET_IME);
  s.awaitMessage(C::J_ACTION_APP_STATUS, C::J_STATUS_TOLVANE_IME, since, kReplyLimit);
  since = s.now();
  s.send(protocol::outbound::checkUpdate());
  const auto isLoading = [](std::string_view text) { return [text](const Received& r) { return r.data == text; }; };
  if (const auto shown = s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_LOADING, since, kReplyLimit, isLoading("show_loading"))) {
    s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_LOADING, shown->at, kUpdateCheckLimit, isLoading("dismiss_loading"));
  }
}

void stepStorages(Session& s, Known&) {
  Millis since = s.now();
  s.reportPage(C::PAGE_DOWNLOAD_STORAGE);
  const auto storages = decoded(protocol::decodeStorages, s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DOWNLOAD_STORAGE, since, kReplyLimit));
  if (!storages) return;
  if (storages->empty()) {
    s.report().add(Severity::error, s.step(), "download_storage", "an empty list: there is no storage to choose", "storages");
    return;
  }
  const auto inUse = std::count_if(storages->begin(), storages->end(), [](const auto& storage) { return storage.selectState == "1"; });
  if (inUse != 1) {
    s.report().add(Severity::warning, s.step(), "download_storage", std::to_string(inUse) + " storages have select_state \"1\"; one is in use",
                   "storages");
  }
  const auto chosen = std::find_if(storages->begin(), storages->end(), [](const auto& storage) { return storage.selectState == "1"; });
  const std::string id = (chosen == storages->end() ? storages->front() : *chosen).storageId;
  since = s.now();
  s.send(protocol::outbound::setStorage(id));
  s.awaitMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_MANAGEMENT_STATE, since, kReplyLimit);
}

// The state of gamepad `id` in a scan list, when the list holds it.
std::optional<int> scannedState(const Received& r, std::int64_t id) {
  if (r.action != C::J_ACTION_APP_STATUS || r.key != C::J_ACTION_GAMEPAD_SCANNED || !r.valid) return std::nullopt;
  std::string reason;
  const auto pads = decode(protocol::decodeGamepadList, r.data, reason);
  if (!pads) return std::nullopt;
  for (const auto& pad : *pads) {
    if (pad.id == id) return pad.state;
  }
  return std::nullopt;
}

void stepGamepads(Session& s, Known&) {
  Millis since = s.now();
  s.reportPage(C::PAGE_SEARCH_GAME_PAD);
  s.send(protocol::outbound::startGamepadSearch());
  s.awaitMessage(C::J_ACTION_APP_STATUS, C::J_ACTION_GAMEPAD_SCANNED, since, kReplyLimit);
  // A gamepad the search finds is connected, and once connected disconnected again. A box with
  // no gamepad in reach finds none, which is no fault.
  std::int64_t padId = 0;
  const auto found = s.awaitIfAny(
      [&](const Received& r) {
        if (r.action != C::J_ACTION_APP_STATUS || r.key != C::J_ACTION_GAMEPAD_SCANNED || !r.valid) return false;
        std::string reason;
        const auto pads = decode(protocol::decodeGamepadList, r.data, reason);
        for (const auto& pad : pads.value_or(std::vector<protocol::GamepadInfo>())) {
          if (pad.id && pad.state == 20) {
            padId = *pad.id;
            return true;
          }
        }
        return false;
      },
      since, kReplyLimit);
  if (!found) {
    s.report().add(Severity::warning, s.step(), "game_controller_scanned_device", "no gamepad found: connecting was not checked", "gamepads");
  } else {
    since = s.now();
    s.send(protocol::outbound::connectGamepad(padId));
    const std::string what = "game_controller_scanned_device after connect_gamepad " + std::to_string(padId);
    s.await(what, [&](const Received& r) { const auto state = scannedState(r, padId); return state && *state != 20; }, since,
            kReplyLimit, "gamepads", "the gamepad with gamepad_state 21 (connecting), 23 (pairing), 22 (connected) or 24 (failed)");
    const auto settled = s.awaitIfAny([&](const Received& r) {
      const auto state = scannedState(r, padId);
      return state && (*state == 22 || *state == 24);
    }, since, kReplyLimit * 2);
    if (settled && scannedState(*settled, padId) == 22) {
      since = s.now();
      s.send(protocol::outbound::disconnectGamepad(padId));
      s.await("game_controller_scanned_device after disconnect_gamepad " + std::to_string(padId),
              [&](const Received& r) { const auto state = scannedState(r, padId); return state && *state != 22; }, since, kReplyLimit,
              "gamepads", "the gamepad no longer with gamepad_state 22");
    }
  }
  s.send(protocol::outbound::cancelGamepadSearch());
  s.reportPage(C::PAGE_DEVICE_MANAGEMENT);
}

struct Step {
  const char* name;
  void (*run)(Session&, Known&);
  bool always;  // every other step needs it
};

const std::vector<Step>& steps() {
  static const std::vector<Step> all = {
      {"startup", stepStartup, true},       {"layouts", stepLayouts, true},         {"images", stepImages, false},
      {"detail", stepDetail, false},        {"guess", stepGuess, false},            {"search", stepSearch, false},
      {"catalogue", stepCatalogue, false},  {"my-games", stepMyGames, false},       {"management", stepManagement, false},
      {"downloads", stepDownloads, false},  {"device", stepDevice, false},          {"storages", stepStorages, false},
      {"gamepads", stepGamepads, false},
  };
  return all;
}

}  // namespace

const std::vector<std::string>& stepNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Step& step : steps()) out.emplace_back(step.name);
    return out;
  }();
  return names;
}

int runCheck(const std::vector<std::string>& hostCommand, const CheckOptions& options, std::ostream& out) {
  installLogSink(options.verbose);
  Report report(out);
  std::unique_ptr<HostProcess> host;
  try {
    host = std::make_unique<HostProcess>(hostCommand);
  } catch (const std::exception& error) {
    out << "hostcheck: " << error.what() << "\n";
    return 2;
  }
  Session session(*host, report, options);
  Known known;
  std::vector<std::pair<std::string, int>> ran;
  for (const Step& step : steps()) {
    if (!step.always && options.only && *options.only != step.name) continue;
    session.setStep(step.name);
    const int before = report.errors();
    step.run(session, known);
    // Whatever arrives soon after a step still belongs to it (a status after the last answer).
    session.drain(session.now() + session.scaled(100));
    ran.emplace_back(step.name, report.errors() - before);
    if (host->ended()) break;
  }
  out << "\n";
  report.noteRepeats();
  int failed = 0;
  for (const auto& [name, errors] : ran) {
    out << (errors == 0 ? "  ok    " : "  FAIL  ") << name;
    if (errors > 0) out << " (" << errors << (errors == 1 ? " error)" : " errors)");
    out << "\n";
    failed += errors > 0 ? 1 : 0;
  }
  out << "hostcheck: " << ran.size() << " steps, " << failed << " failed, " << report.errors() << " errors, " << report.warnings()
      << " warnings\n";
  return report.errors() == 0 ? 0 : 1;
}

}  // namespace hostcheck
